// A form in Update mode for a person to look at: a structure from the
// NCI sample scaled into its box, a wrapped text, a number and a table with
// rows. The picture is written into VOKA_PNG_DIR when it names a folder
// (else into the test's home) and checked for ink in each box.
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/forms/tests/test_sketches.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/styledtext/edit_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

QELGlobalHandle Text(const std::string& text) {
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(text.size()) + 1);
  std::memcpy(QELGlobalLock(h), text.c_str(), text.size() + 1);
  QELGlobalUnlock(h);
  return h;
}

}  // namespace

class FormPictureTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start("VOKA/Base"), kQELInitOk);
    RECT r{0, 0, 599, 499};
    window_ = QELCreateWindow("Update mode", &r, 0, RecordingCallback);
    ASSERT_NE(window_, nullptr);
    PumpMessages();
    FormServices services;
    services.formMode = [] { return int32_t{kModeUpdate}; };
    SetFormServices(&services);
  }
  void TearDown() override {
    // The mapping is program-wide drawing state: later tests draw 1:1.
    QELSetVirtualOff();
    SetFormServices(nullptr);
    while (qelTargetDepth() > 0) QELPopWindow();
    FrameworkTest::TearDown();
  }
  static FormObject* Box(FormRecord* form, RECT r, int32_t displayClass) {
    FormObject scratch{};
    InitNewBox(&scratch);
    int32_t index = -1;
    FormObject* box = AddFormObj(form, kObjBox, &r, &index, scratch.data);
    box->penWidth = 10;
    LockFormObj(box);
    box->box->display.displayClass = displayClass;
    box->box->display.textFormat = 1;
    box->box->display.dataColor = RGB(0, 0, 128);
    box->box->structure.bondScale = 4;
    box->box->patternIndex = 0;
    UnlockFormObj(box);
    return box;
  }
  QELWindowRecord* window_ = nullptr;
};

TEST_F(FormPictureTest, AFormInUpdateModeShowsAStructureWrappedTextAndTableRows) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  ASSERT_NE(QELSetVirtualOn(), nullptr);
  // Virtual units of 1/720 inch at 96 dots per inch, as a form window at
  // full size maps them.
  RECT local{0, 0, 599, 499};
  RECT virt{0, 0, 4500, 3750};
  QELSetMapping(&local, &virt);
  COLORREF white = RGB(255, 255, 255);
  QELSetBackground(&white);
  RECT all{0, 0, 6000, 5000};
  QELEraseRect(&all);

  QELGlobalHandle handle = NewEmptyForm(4);
  auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  FormObject* structure = Box(form, RECT{150, 150, 2250, 2250}, kDisplayStructure);
  SetBoxDataAlign(structure, 0x20 | 0x200);
  FormObject* text = Box(form, RECT{2400, 150, 4350, 1200}, kDisplayText);
  FormObject* number = Box(form, RECT{2400, 1350, 4350, 1650}, kDisplayText);
  QELGlobalHandle sketch = ReadNciStructure(3);
  ASSERT_NE(sketch, 0u);
  SetBoxData(structure, 0, sketch, 0);
  SetBoxData(text, 0,
             Text("A long note about this compound that wraps at the right edge of its box "
                  "into several lines."),
             0);
  SetBoxData(number, 0, Text("42"), 0);

  FormObject scratch{};
  NewTableBlock(&scratch);
  RECT coords{150, 2400, 4350, 4200};
  int32_t index = -1;
  FormObject* table = AddFormObj(form, kObjTable, &coords, &index, scratch.data);
  SetColumnWidth(table, 0, 1400);
  AppendTableColumn(table, -1, 1400);
  AppendTableColumn(table, -1, 1400);
  SetTableHeaderHeight(table, 300);
  SetTableShowHeader(table, 1);
  SetAllColumnDividers(table, 1);
  ASSERT_TRUE(LockFormObj(table));
  for (int32_t c = 0; c < 3; ++c) {
    ColumnRecord* column = TableColumn(table->table, c);
    column->display.displayClass = kDisplayText;
    column->display.dataColor = RGB(0, 0, 128);
    column->label = QELEditTextFromStr(c == 0 ? "Name" : c == 1 ? "Source" : "Note", nullptr, 0, 0);
  }
  UnlockFormObj(table);
  UpdateTableGeometry(table);
  ASSERT_EQ(NewTableRowStore(table, 0), 1);
  for (int32_t r = 0; r < 12; ++r) {
    ASSERT_EQ(InsertTableRow(table, 0, r), 1);
    for (int32_t c = 0; c < 3; ++c) {
      DataEntry entry{};
      entry.reserved = -1;
      entry.data = Text("row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1));
      SetTableCell(table, 0, r, c, &entry, nullptr);
    }
  }
  CountTableRowCells(table, 0);
  EXPECT_EQ(GetTableRowCount(table, 0), 12);
  EXPECT_GT(GetTableRowHeight(table, 0, 0), 0);
  DataEntry probe{};
  EXPECT_TRUE(GetTableCell(table, 0, 0, 0, &probe));
  EXPECT_GT(probe.stringIndex, 0);
  SetTableRowDividers(table, 1);
  QELGlobalUnlock(handle);

  // Repaints that the set-up asked for happen first, as in the program.
  PumpMessages();
  DrawForm(handle, nullptr, kModeUpdate, 0);

  const char* keep = std::getenv("VOKA_PNG_DIR");
  const char* home = std::getenv("VOKA_HOME");
  std::string folder = keep ? keep : home ? home : ".";
  std::string png = folder + "/forms_update_mode.png";
  EXPECT_TRUE(VokaWriteWindowPng(window_->window, png.c_str()));

  // Ink inside each data area.
  auto inked = [&](RECT r) {
    QELVirtualToLocalRect(&r);
    int dark = 0;
    for (int y = r.top + 3; y < r.bottom - 3; ++y)
      for (int x = r.left + 3; x < r.right - 3; ++x) {
        COLORREF c = GetPixel(QELGetTargetDC(), x, y);
        dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 384;
      }
    return dark;
  };
  EXPECT_GT(inked(RECT{150, 150, 2250, 2250}), 50);
  EXPECT_GT(inked(RECT{2400, 150, 4350, 1200}), 50);
  EXPECT_GT(inked(RECT{150, 2700, 4350, 4200}), 50);
  FreeForm(handle);
}

// A mode change prepares the record with the window's mapping off: the
// structure is still measured, and a centred one is drawn about the box's
// centre, not shifted by the whole alignment offset.
TEST_F(FormPictureTest, AStructurePreparedWithTheMappingOffIsDrawnCentred) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  RECT local{0, 0, 599, 499};
  RECT virt{0, 0, 4500, 3750};
  QELSetVirtualCoords(window_, &local, &virt);
  QELSetVirtualOff();
  QELGlobalHandle handle = NewEmptyForm(4);
  auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  const RECT area{150, 150, 3750, 2850};
  FormObject* structure = Box(form, area, kDisplayStructure);
  SetBoxDataAlign(structure, 0x20 | 0x200);
  QELGlobalHandle sketch = ReadNciStructure(3);
  ASSERT_NE(sketch, 0u);
  SetBoxData(structure, 0, sketch, 0);
  ASSERT_TRUE(LockFormObj(structure));
  RECT measured = structure->box->sets[0].rect;
  UnlockFormObj(structure);
  EXPECT_GT(measured.right - measured.left, 0);
  EXPECT_GT(measured.bottom - measured.top, 0);

  ASSERT_NE(QELSetVirtualOn(), nullptr);
  COLORREF white = RGB(255, 255, 255);
  QELSetBackground(&white);
  RECT all{0, 0, 6000, 5000};
  QELEraseRect(&all);
  DrawFormObj(structure, 0, nullptr, 3);
  QELGlobalUnlock(handle);

  // The ink of the structure inside the box's border, read in pixels.
  RECT box = area;
  QELVirtualToLocalRect(&box);
  QELSetVirtualOff();
  RECT ink{box.right, box.bottom, box.left, box.top};
  for (int y = box.top + 4; y < box.bottom - 4; ++y)
    for (int x = box.left + 4; x < box.right - 4; ++x) {
      COLORREF c = GetPixel(QELGetTargetDC(), x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 384) continue;
      ink.left = std::min<LONG>(ink.left, x);
      ink.top = std::min<LONG>(ink.top, y);
      ink.right = std::max<LONG>(ink.right, x);
      ink.bottom = std::max<LONG>(ink.bottom, y);
    }
  ASSERT_LT(ink.left, ink.right) << "no structure drawn";
  EXPECT_NEAR((ink.left + ink.right) / 2, (box.left + box.right) / 2, 6);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, (box.top + box.bottom) / 2, 6);
  FreeForm(handle);
}
