// The Edit Objects dialog run over a sketch window and answered by the
// test agent: the pages a selection shows, the title, the shared
// thickness and colour fields, the Style and Font pages, OK and Cancel.
#include "sketch/tools/edit_objects_frame.h"

#include "core/controls/spin_fields.h"
#include "core/dialogs/tab_pages.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "core/menus/menu_table.h"
#include "core/menus/popup_control.h"
#include "core/styledtext/edit_text.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/draw_colors.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/tools/length_fields.h"
#include "sketch/tools/style_page.h"
#include "sketch/view/tests/test_sketch_window.h"

#include "sketch/tools/tests/tools_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Chooses item n of a popup control as a click on the list does.
void ChoosePopup(HWND d, int32_t id, int32_t n) { SendMessageA(GetDlgItem(d, id), QELM_POPUPSELECT, n, 0); }

// Sets the text and then sends EN_CHANGE with the control's handle, the form in which a dialog
// hears of typing, so the page has taken in the new text before the caller goes on.
void TypeThickness(HWND d, const char* text) {
  SetDlgItemTextA(d, kThicknessField, text);
  SendMessageA(d, WM_COMMAND, MAKEWPARAM(kThicknessField, EN_CHANGE),
               static_cast<LPARAM>(GetDlgItem(d, kThicknessField)));
}

// The caption is the application name, a space and string resource 261, so it follows the loaded
// resources. The string is static to keep the returned pointer valid after the return; the next
// call overwrites it.
const char* MessageCaption() {
  static std::string caption;
  char word[64] = {};
  QELLoadString(261, word, sizeof word);
  caption = std::string(QELGetAppName()) + " " + word;
  return caption.c_str();
}

// A running framework program (its control classes and popup lists) with
// one sketch window.
class EditObjectsFrame : public FrameworkTest {
 protected:
  // The framework has to be running before the sketch window is created, so the window comes last.
  // The agent is reset and the last shown page set to -1, because both outlive a single test and
  // would otherwise carry over.
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    VokaTestAgentEnable(true);
    VokaAgentReset();
    SetEditObjectsLastPageForTest(-1);
    window_ = std::make_unique<TestSketchWindow>(NewSketch(8));
  }
  // Takes things down in reverse: the sketch window goes while the framework still runs. The undo
  // snapshot does not belong to the window, so it is freed separately, or the next test could find
  // it.
  void TearDown() override {
    window_.reset();
    FreeUndoSnapshot();
    VokaAgentReset();
    VokaTestAgentEnable(false);
    FrameworkTest::TearDown();
  }
  Sketch* s() { return window_->data()->sketch; }
  // Clears the selected flag on every item before setting it on the given ones, so an empty list
  // deselects all. The indices are not checked and must lie below itemCount.
  void SelectOnly(std::vector<int32_t> items) {
    for (int32_t i = 0; i < s()->itemCount; ++i) s()->items[i].flags &= ~kItemSelected;
    for (int32_t i : items) s()->items[i].flags |= kItemSelected;
  }
  // A text in a face the font list offers, at a size in decipoints.
  int32_t Text(const char* str, int32_t size = 120) {
    RECT box{0, 0, 1440, 240};
    EditTextHandle text = QELEditTextFromStr(str, &box, 0, 0);
    QELEditTextRestyleFromHdl(text, "Arial", size, 0xFF, 0);
    return AddTextObj(s(), {0, 0, 1440, 240}, text);
  }
  // Records the messages shown and answers them with OK.
  void CollectMessages() {
    // Has to be called before the step that raises the message, since the box waits for an answer.
    // 0xFFFF is the id of the text control in a standard message box. The handler holds this
    // fixture's pointer; TearDown resets the agent before the fixture goes.
    VokaAgentWhenWindow("#32770", MessageCaption(), [this](HWND box) {
      char text[512] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      messages_.push_back(text);
      VokaAgentCommand(box, IDOK);
    });
  }

  // Held by pointer so that SetUp can create it after the framework starts and TearDown can
  // destroy it before the framework stops.
  std::unique_ptr<TestSketchWindow> window_;
  std::vector<std::string> messages_;
};

// The handler is registered first because the dialog is answered inside OpenEditObjectsDialog; the
// checks after that call see the finished result.
TEST_F(EditObjectsFrame, OneRectangleShowsTheStylePageAloneAndAColourFillsIt) {
  int32_t r = AddRectObj(s(), {0, 0, 720, 720});
  SelectOnly({r});
  // The checks inside the handler count for nothing if it never runs, so this flag proves that it
  // did.
  bool seen = false;
  VokaAgentWhenWindow("#32770", "Edit Rectangle", [&](HWND d) {
    seen = true;
    // The shown pages are a bit mask, one bit for each page number; equality with a single bit
    // means that no other page is there.
    EXPECT_EQ(GetEditObjectsShownPagesForTest(), 1u << kPageStyle);
    EXPECT_EQ(QELGetCurrentTabPage(qelRecordOfWindow(d)), kPageStyle);
    // A rectangle has a line style, a fill and an opacity setting.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kLineStylePopup)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kFillColorPopup)));
    ChoosePopup(d, kFillColorPopup, 3);  // red, while the pattern is "no fill"
    StylePageFill fill;
    GetStylePageFill(&fill);
    EXPECT_EQ(fill.pattern, 1);
    EXPECT_EQ(fill.patternSet, 1);
    EXPECT_EQ(fill.colourSet, 1);
    VokaAgentCommand(d, IDOK);
  });
  // Set before the dialog opens, so the page starts from "no fill". Picking red then has to raise
  // the pattern from 0 to 1 as well, or the colour would not be seen.
  SkHeader(s(), r)->fillStyle = 0;
  OpenEditObjectsDialog();
  EXPECT_TRUE(seen);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(SkHeader(s(), r)->fillStyle, 1);
  EXPECT_EQ(SkHeader(s(), r)->fillColor, RGB(255, 0, 0));
  EXPECT_EQ(HasUndoSnapshot(), 1);
}

TEST_F(EditObjectsFrame, CancelLeavesTheSketchAndTheUndoSnapshot) {
  int32_t r = AddRectObj(s(), {0, 0, 720, 720});
  SelectOnly({r});
  // Drops any snapshot left from building the sketch, so that the final check speaks only of the
  // dialog.
  FreeUndoSnapshot();
  // A copy by value, not a reference, so it keeps the old contents for the comparison of the whole
  // header.
  const SkObjHeader before = *SkHeader(s(), r);
  VokaAgentWhenWindow("#32770", "Edit Rectangle", [](HWND d) {
    ChoosePopup(d, kFillColorPopup, 5);
    ChoosePopup(d, kThicknessColorPopup, 3);
    TypeThickness(d, "5");
    VokaAgentCommand(d, IDCANCEL);
  });
  OpenEditObjectsDialog();
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(std::memcmp(&before, SkHeader(s(), r), sizeof before), 0);
  EXPECT_EQ(HasUndoSnapshot(), 0);
}

TEST_F(EditObjectsFrame, AThicknessOutOfRangeIsRefusedWithItsBoundsAndTheDialogStays) {
  int32_t r = AddRectObj(s(), {0, 0, 720, 720});
  SelectOnly({r});
  // Kept to show below that the rectangle did not start at 20, in which case the final width would
  // prove nothing.
  int32_t widthBefore = SkHeader(s(), r)->penWidth;
  bool stayed = false;
  VokaAgentWhenWindow("#32770", "Edit Rectangle", [&](HWND d) {
    ChoosePopup(d, kThicknessUnitPopup, 3);  // pt
    TypeThickness(d, "100");
    StylePagePen pen;
    GetStylePagePen(&pen);
    // 100 pt at 10 virtual units to the point is 1000. The page holds the value although it is
    // over the limit of 72 pt; the range is enforced only on OK.
    EXPECT_EQ(pen.thickness, 1000.0);
    EXPECT_EQ(ReadDlgFieldText(d, kThicknessField), "100");
    CollectMessages();
    // Pressed at once, so that what follows sees its outcome.
    SendMessageA(d, WM_COMMAND, IDOK, 0);
    // Both parts matter: the window still exists and still has its framework record, so the
    // refused OK has not begun to close it.
    stayed = IsWindow(d) && qelRecordOfWindow(d) != nullptr;
    // Within range it goes through: 2 points is 20 virtual units.
    TypeThickness(d, "2");
    VokaAgentCommand(d, IDOK);
  });
  OpenEditObjectsDialog();
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_TRUE(stayed);
  // Exactly one message: the 100 was refused once and the later 2 passed silently. The assertion
  // also guards the access to the first element.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Thickness must be between 0.0 pt and 72.0 pt.");
  EXPECT_NE(widthBefore, 20);
  EXPECT_EQ(SkHeader(s(), r)->penWidth, 20);
  EXPECT_EQ(SkHeader(s(), r)->penWidthUnit, kUnitPoints);
}

TEST_F(EditObjectsFrame, TheThicknessLimitsFollowTheUnit) {
  int32_t r = AddRectObj(s(), {0, 0, 720, 720});
  SelectOnly({r});
  struct Case {
    int32_t item;
    double max, step;
  } cases[] = {{1, 1.0, 0.02}, {2, 2.5, 0.05}, {3, 72.0, 0.1}};
  VokaAgentWhenWindow("#32770", "Edit Rectangle", [&](HWND d) {
    QELWindowRecord* rec = qelRecordOfWindow(d);
    for (const Case& c : cases) {
      ChoosePopup(d, kThicknessUnitPopup, c.item);
      // Starting values that none of the limits can have, so a getter that fills in nothing fails
      // the comparison.
      double mn = -1, mx = -1, step = -1;
      QELSpinGetMinValue(rec, kThicknessField, 2, &mn);
      QELSpinGetMaxValue(rec, kThicknessField, 2, &mx);
      QELSpinGetIncrementValue(rec, kThicknessField, 2, &step);
      EXPECT_DOUBLE_EQ(mn, 0.0) << c.item;
      EXPECT_DOUBLE_EQ(mx, c.max) << c.item;
      EXPECT_DOUBLE_EQ(step, c.step) << c.item;
      EXPECT_EQ(GetThicknessUnit(), UnitFromPopupItem(c.item));
    }
    // "thin" in any case is a width of 0.
    TypeThickness(d, "THIN");
    StylePagePen pen;
    GetStylePagePen(&pen);
    EXPECT_EQ(pen.thickness, 0.0);
    // The flag is checked along with the value, since 0.0 alone would not show that the field
    // counts as filled in.
    EXPECT_EQ(pen.thicknessSet, 1);
    VokaAgentCommand(d, IDCANCEL);
  });
  OpenEditObjectsDialog();
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(EditObjectsFrame, ATextAndARectangleShowFontAndStyleAndTheFontPageAlignsTheText) {
  int32_t t = Text("label");
  int32_t r = AddRectObj(s(), {0, 1000, 720, 1720});
  SelectOnly({t, r});
  VokaAgentWhenWindow("#32770", "Edit Objects", [&](HWND d) {
    EXPECT_EQ(GetEditObjectsShownPagesForTest(), (1u << kPageFont) | (1u << kPageStyle));
    // A text comes first on the Font page.
    EXPECT_EQ(QELGetCurrentTabPage(qelRecordOfWindow(d)), kPageFont);
    // Paints what is still pending, so that the picture shows the finished page.
    UpdateWindow(d);
    KeepWindowPicture(d, "edit-objects-text-and-rectangle.png");
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(306, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, 306)));
    VokaAgentCommand(d, IDOK);
  });
  OpenEditObjectsDialog();
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(GetTextObjHAlign(s(), t), 4);
}

// Texts of different sizes show an empty size; OK with it empty is no
// error, each text keeps its size and takes the style chosen for all.
TEST_F(EditObjectsFrame, TextsOfDifferentSizesKeepTheirSizesWhenTheSizeIsLeftEmpty) {
  int32_t small = Text("small", 120);
  int32_t large = Text("large", 240);
  SelectOnly({small, large});
  // The count runs on across tests, so only the difference from here tells whether a message box
  // came up.
  int before = VokaMessageBoxHeadlessCount();
  bool shown = false;
  VokaAgentWhenWindow("#32770", "Edit Text", [&](HWND d) {
    shown = true;
    char size[16] = {};
    GetDlgItemTextA(d, 312, size, sizeof size);
    EXPECT_STREQ(size, "");
    // Clicks button 300, which sets style bit 1, checked below as bold on both texts. The size
    // field is left untouched.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, 300)));
    VokaAgentCommand(d, IDOK);
  });
  OpenEditObjectsDialog();
  EXPECT_TRUE(shown);
  EXPECT_EQ(VokaAgentFailures(), 0) << (VokaAgentFailureLog().empty() ? "" : VokaAgentFailureLog().front());
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), before) << "the size was refused";
  FontSpec a{}, b{};
  ASSERT_TRUE(GetObjFontSpec(s(), small, &a));
  ASSERT_TRUE(GetObjFontSpec(s(), large, &b));
  EXPECT_EQ(a.fontSize, 120);
  EXPECT_EQ(b.fontSize, 240);
  EXPECT_TRUE(a.fontStyle & 1) << "bold for both";
  EXPECT_TRUE(b.fontStyle & 1);
}

TEST_F(EditObjectsFrame, ThePageShownLastComesFirstWhenItIsShownAgain) {
  int32_t t = Text("label");
  int32_t r = AddRectObj(s(), {0, 1000, 720, 1720});
  SelectOnly({t, r});
  VokaAgentWhenWindow("#32770", "Edit Objects", [](HWND d) {
    HWND tabs = GetDlgItem(d, 998);
    // The page changes in two steps: the tab control takes the new page, then the dialog gets the
    // notification as if from that control.
    SendMessageA(tabs, 1036, kPageStyle, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(998, 2), static_cast<LPARAM>(tabs));
    VokaAgentCommand(d, IDCANCEL);
  });
  OpenEditObjectsDialog();
  // The page is remembered even though the dialog was cancelled.
  EXPECT_EQ(GetEditObjectsLastPageForTest(), kPageStyle);
  int32_t opened = -1;
  VokaAgentWhenWindow("#32770", "Edit Objects", [&](HWND d) {
    opened = QELGetCurrentTabPage(qelRecordOfWindow(d));
    VokaAgentCommand(d, IDCANCEL);
  });
  OpenEditObjectsDialog();
  EXPECT_EQ(opened, kPageStyle);
  // A chiral flag alone has no Style page (no line style, fill or
  // opacity): its own first page.
  int32_t flag = AddChiralObj(s(), 2000, 0);
  // The remembered page is still Style here, which the flag does not offer, so the dialog has to
  // fall back instead of opening on a page that is not shown.
  SelectOnly({flag});
  VokaAgentWhenWindow("#32770", "Edit Chiral Flag", [&](HWND d) {
    opened = QELGetCurrentTabPage(qelRecordOfWindow(d));
    VokaAgentCommand(d, IDCANCEL);
  });
  OpenEditObjectsDialog();
  EXPECT_EQ(opened, kPageFont);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The rectangle is there but not selected, so no handler is registered for a dialog.
TEST_F(EditObjectsFrame, NothingToEditOpensNothing) {
  AddRectObj(s(), {0, 0, 720, 720});
  SelectOnly({});
  OpenEditObjectsDialog();
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(HasUndoSnapshot(), 0);
}

TEST_F(EditObjectsFrame, CreateNoStructureShowsFontAndItsPageAndAddsOne) {
  VokaAgentWhenWindow("#32770", "Create No-Structure", [](HWND d) {
    EXPECT_EQ(GetEditObjectsShownPagesForTest(), (1u << kPageFont) | (1u << kPageNoStructure));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kThicknessField)));
    SetDlgItemTextA(d, 1692, "123");
    VokaAgentCommand(d, IDOK);
  });
  OpenCreateObjectDialog(kCreateNoStructure);
  EXPECT_EQ(VokaAgentFailures(), 0);
  // Stays -1 if no such object was added; the assertion after the loop then stops the test before
  // the index is used.
  int32_t found = -1;
  for (int32_t i = 0; i < s()->itemCount; ++i)
    if (s()->items[i].type == kObjNoStruct) found = i;
  ASSERT_GE(found, 0);
  EXPECT_EQ(SkRec<SkGraphicRec>(s(), found)->regNumber, 123);
}

TEST_F(EditObjectsFrame, TheEditCommandNamesTheSelectionAndIsOnlyEnabledWhenItCanEdit) {
  // The Object menu is the fourth on the program's menu bar.
  HMENU bar = CreateMenu();
  // Three empty menus serve only to put Object in the fourth place, as the command is looked for
  // by position.
  for (const char* name : {"File", "Edit", "Options"})
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(CreatePopupMenu()), name);
  HMENU object = CreatePopupMenu();
  AppendMenuA(object, MF_STRING, 1281, "&Edit object...");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(object), "Object");
  HMENU residue = CreatePopupMenu();
  AppendMenuA(residue, MF_STRING, 3597, "Edit");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(residue), "Residue");
  // The bar must be complete and attached to the frame before the menu table is built from it. The
  // frame owns it from here on, so the test does not destroy it.
  SetMenu(QELGetFrameHandle(), bar);
  QELInitMenuTable();
  auto text = [](int32_t id) {
    char t[128] = "";
    QELGetMenuString(id, t);
    return std::string(t);
  };
  int32_t r = AddRectObj(s(), {0, 0, 720, 720});
  SelectOnly({r});
  SelectionSummary summary;
  // The summary describes the selection at the time of the call, so it is taken again after each
  // change of selection.
  GetSelectionSummary(s(), &summary);
  // With tool 1000 the Object menu item gets the double-click hint, while the Residue menu item
  // has the name alone.
  UpdateEditObjectsCommand(&summary, 1000);
  EXPECT_EQ(text(1281), "Edit Rectangle...\tDouble-click");
  EXPECT_EQ(text(3597), "Edit Rectangle...");
  EXPECT_FALSE(QELIsMenuItemDisabled(1281));
  // Another tool: no double-click hint.
  UpdateEditObjectsCommand(&summary, 1012);
  EXPECT_EQ(text(1281), "Edit Rectangle...");
  SelectOnly({});
  GetSelectionSummary(s(), &summary);
  UpdateEditObjectsCommand(&summary, 1000);
  EXPECT_TRUE(QELIsMenuItemDisabled(1281));
  EXPECT_TRUE(QELIsMenuItemDisabled(3597));
  EXPECT_EQ(text(3597), "Edit Objects...");
  // A metafile first in the selection cannot be edited here.
  SelectOnly({r});
  GetSelectionSummary(s(), &summary);
  // Filled in by hand with the rectangle's index, which stands in for a metafile without having to
  // create one.
  summary.metaIndex = r;
  UpdateEditObjectsCommand(&summary, 1000);
  EXPECT_TRUE(QELIsMenuItemDisabled(1281));
  // Lines: with heads on all of them the command edits the arrow; a plain
  // line beside an arrow makes a mixed choice.
  int32_t arrow = AddLineObj(s(), {0, 1000, 720, 1000});
  int32_t plain = AddLineObj(s(), {0, 1400, 720, 1400});
  // Bits 8 to 15 of arrowWord hold the heads: they are cleared and then set to 1, leaving the
  // other bits alone. The plain line gets 0 there, whatever the default for new lines is.
  SkHeader(s(), arrow)->arrowWord = (SkHeader(s(), arrow)->arrowWord & ~0xFF00u) | (1u << 8);
  SkHeader(s(), plain)->arrowWord &= ~0xFF00u;
  SelectOnly({arrow});
  GetSelectionSummary(s(), &summary);
  UpdateEditObjectsCommand(&summary, 1012);
  EXPECT_EQ(text(1281), "Edit Arrow...");
  SelectOnly({arrow, plain});
  GetSelectionSummary(s(), &summary);
  UpdateEditObjectsCommand(&summary, 1012);
  EXPECT_EQ(text(1281), "Edit Objects...");
  SelectOnly({plain});
  GetSelectionSummary(s(), &summary);
  UpdateEditObjectsCommand(&summary, 1012);
  EXPECT_EQ(text(1281), "Edit Line...");
}

// Palette numbers start at 1, so 0 from FindPaletteColor means not found. Orange, 255, 165, 0, is
// not in the table and therefore maps to the item for other colours, while black maps to its own
// item, 2.
TEST(DrawColors, TheTableHoldsTheEightColoursInOrder) {
  LoadDrawColorTable();
  EXPECT_EQ(GetPaletteColor(1), RGB(255, 255, 255));
  EXPECT_EQ(GetPaletteColor(4), RGB(0, 128, 0));
  EXPECT_EQ(GetPaletteColor(8), RGB(0, 255, 255));
  EXPECT_EQ(FindPaletteColor(RGB(255, 0, 0)), 3);
  EXPECT_EQ(FindPaletteColor(RGB(255, 165, 0)), 0);
  EXPECT_EQ(ColorPopupItem(RGB(255, 165, 0)), kOtherColorItem);
  EXPECT_EQ(ColorPopupItem(RGB(0, 0, 0)), 2);
}

}  // namespace
