// A form laid out with the mouse through the form window's messages, with
// the view scrolled and zoomed: boxes and tables drawn with their tools
// land where the mouse went, a press selects what is under it, a drag
// moves or resizes the selection, a press on nothing drags a selection
// band, a table's column divider sets the column widths, the cursor shows
// what a drag would do, and the Object menu offers what the selection
// allows. The data modes read presses at the same place.
#include "base/forms/form_defaults.h"
#include "base/forms/table_record.h"
#include "base/settings/settings_ids.h"
#include "base/forms/table_rows.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/table_editing.h"
#include "base/properties/box_parts.h"
#include "base/forms/data_entry.h"
#include "base/shell/tests/form_window_driver.h"
#include "platform/common_dialogs.h"
#include "base/browse/selection_handles.h"
#include "base/settings/pen_tables.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class FormMouseRun : public FormWindowDriver {
 protected:
  void SetUp() override {
    FormWindowDriver::SetUp();
    ASSERT_NE(OpenSample(), nullptr);
    EmptyFormInFormsMode();
    ASSERT_EQ(Objects(), 0);
    // Snapping off, so that a point lands where the mouse put it.
    if (GetMenuState(GetMenu(QELGetFrameHandle()), 1029, MF_BYCOMMAND) & MF_CHECKED) Menu(1029);
  }
  // Scrolled down and right, then zoomed.
  void ScrollAndZoom(int32_t zoomItem) {
    ScrollLines(false, 2);
    ScrollLines(true, 1);
    if (zoomItem != 1) {
      ASSERT_TRUE(Zoom(zoomItem));
    }
    ASSERT_EQ(Record().zoomIndex, zoomItem);
  }
  // A box drawn with the box tool between two form points.
  void DrawWithTool(int32_t tool, POINT from, POINT to) {
    Tool(tool);
    Drag(Device(from), Device(to));
  }
  // How far a form point may be from where the mouse put it: a device
  // pixel at the window's zoom, and one for rounding.
  int32_t Slack() { return UnitsPerThousandPixels() * 2 / 1000 + 1; }
  void ExpectNear(const RECT& r, const RECT& want, const std::string& what) {
    int32_t s = Slack();
    EXPECT_NEAR(r.left, want.left, s) << what;
    EXPECT_NEAR(r.top, want.top, s) << what;
    EXPECT_NEAR(r.right, want.right, s) << what;
    EXPECT_NEAR(r.bottom, want.bottom, s) << what;
  }
  // A table drawn with the tool between two form points and given the
  // root's fields in its Table Properties; the columns of SOURCE and MOL.
  void TableOfTheRootsFields(POINT a, POINT b, int32_t* source, int32_t* mol) {
    DrawWithTool(2, a, b);
    Tool(0);
    bool answered = false;
    VokaAgentAddStep([&answered] {
      HWND d = VokaAgentFindWindow(nullptr, "Table Properties");
      ASSERT_NE(d, HWND(0));
      // The field tree: the root is the top item after "(no field)".
      HWND fields = GetDlgItem(d, 110);
      auto item = reinterpret_cast<HTREEITEM>(SendMessageA(fields, TVM_GETNEXTITEM, TVGN_ROOT, 0));
      item = reinterpret_cast<HTREEITEM>(SendMessageA(fields, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
      ASSERT_NE(item, nullptr);
      SendMessageA(fields, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
      SendMessageA(d, WM_COMMAND, 113, 0);  // Add: every field of the root
      SendMessageA(d, WM_COMMAND, IDOK, 0);
      answered = true;
    });
    DoubleClick(Device(POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}));
    ASSERT_TRUE(answered);
    *source = *mol = -1;
    WithForm([&](FormRecord* form) {
      FormObject* table = FormObjAt(form, 0);
      for (int32_t c = 0; c < GetTableColumnCount(table); ++c) {
        EXPECT_GT(GetColumnWidth(table, c), 0) << "column " << c;
        int32_t field = GetColumnField(table, c);
        if (field == DSGetFieldNumber("SOURCE")) *source = c;
        if (field == DSGetFieldNumber("MOL")) *mol = c;
      }
    });
  }
  // The same table drawn from the form's top-left corner, w x h pixels.
  void RootTableAtCorner(int32_t w, int32_t h, int32_t* source, int32_t* mol) {
    POINT at = Corner();
    TableOfTheRootsFields(FormPoint(at), FormPoint(POINT{at.x + w, at.y + h}), source, mol);
  }
  // A device point a little inside the form area's top-left corner.
  POINT Corner() {
    FormWindowRecord r = Record();
    return POINT{r.toolPaletteRect.right + 60, r.modeButtonRect.bottom + 60};
  }
  int32_t CurrentIndex() {
    int32_t current = -2;
    WithForm([&](FormRecord* form) { current = form->current; });
    return current;
  }
};

// Drawn, selected, moved and resized at three zooms with the view scrolled.
TEST_F(FormMouseRun, ABoxIsDrawnSelectedMovedAndResizedWhereTheMouseGoes) {
  for (int32_t zoom : {6, 5, 3, 1}) {
    SCOPED_TRACE("zoom item " + std::to_string(zoom));
    EmptyFormInFormsMode();
    ScrollAndZoom(zoom);
    FormWindowRecord r = Record();
    ASSERT_GT(r.scrollY, 0);
    // A box of 200 by 80 pixels well inside the view.
    POINT at = Corner();
    POINT a = FormPoint(at);
    POINT b = FormPoint(POINT{at.x + 200, at.y + 80});
    DrawWithTool(1, a, b);
    ASSERT_EQ(Objects(kObjBox), 1);
    ExpectNear(Coords(kObjBox), RECT{a.x, a.y, b.x, b.y}, "drawn");

    // A click inside it with the select arrow selects it; a click on
    // nothing deselects it.
    Tool(0);
    POINT nothing = POINT{at.x + 260, at.y + 160};
    Click(nothing);
    EXPECT_FALSE(Selected(kObjBox));
    POINT middle = Device(POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
    Click(middle);
    EXPECT_TRUE(Selected(kObjBox));

    // Dragged from its middle by 40 and 30 pixels.
    RECT before = Coords(kObjBox);
    Drag(middle, POINT{middle.x + 40, middle.y + 30});
    POINT moved = FormPoint(POINT{middle.x + 40, middle.y + 30});
    POINT from = FormPoint(middle);
    int32_t dx = moved.x - from.x, dy = moved.y - from.y;
    ExpectNear(Coords(kObjBox), RECT{before.left + dx, before.top + dy, before.right + dx, before.bottom + dy},
               "moved");

    // Its bottom-right handle dragged out by 50 and 20 pixels.
    before = Coords(kObjBox);
    POINT corner = Device(POINT{before.right, before.bottom});
    Drag(corner, POINT{corner.x + 50, corner.y + 20});
    POINT to = FormPoint(POINT{corner.x + 50, corner.y + 20});
    ExpectNear(Coords(kObjBox), RECT{before.left, before.top, to.x, to.y}, "resized");
    ScrollLines(false, 0);
    ASSERT_TRUE(Zoom(1));
    SendMessageA(window_->window, WM_VSCROLL, SB_TOP, 0);
    SendMessageA(window_->window, WM_HSCROLL, SB_TOP, 0);
    Pump();
  }
}

TEST_F(FormMouseRun, APressOnNothingDragsABandThatSelectsTheObjectsInsideIt) {
  ScrollAndZoom(5);
  FormWindowRecord r = Record();
  POINT a = FormPoint(POINT{r.toolPaletteRect.right + 60, r.modeButtonRect.bottom + 60});
  DrawWithTool(1, a, POINT{a.x + 1000, a.y + 400});
  DrawWithTool(1, POINT{a.x, a.y + 800}, POINT{a.x + 1000, a.y + 1200});
  DrawWithTool(1, POINT{a.x + 3000, a.y}, POINT{a.x + 4000, a.y + 400});
  ASSERT_EQ(Objects(kObjBox), 3);
  Tool(0);
  // The band around the first two boxes, started on nothing.
  Drag(Device(POINT{a.x - 150, a.y - 150}), Device(POINT{a.x + 1200, a.y + 1300}));
  EXPECT_TRUE(Selected(kObjBox, 0));
  EXPECT_TRUE(Selected(kObjBox, 1));
  EXPECT_FALSE(Selected(kObjBox, 2));
  // Two boxes selected: Align and Group; the selection moves together.
  EXPECT_TRUE(MenuEnabled(1293));
  EXPECT_TRUE(MenuEnabled(1295));
  RECT first = Coords(kObjBox, 0), second = Coords(kObjBox, 1), third = Coords(kObjBox, 2);
  POINT press = Device(POINT{(first.left + first.right) / 2, (first.top + first.bottom) / 2});
  Drag(press, POINT{press.x + 30, press.y});
  int32_t dx = Coords(kObjBox, 0).left - first.left;
  EXPECT_GT(dx, 0);
  EXPECT_EQ(Coords(kObjBox, 1).left - second.left, dx);
  EXPECT_EQ(Coords(kObjBox, 2).left, third.left) << "the unselected box stays";
}

TEST_F(FormMouseRun, WithABoxSelectedTheObjectMenuOffersPartitionAndMultiply) {
  ScrollAndZoom(6);
  FormWindowRecord r = Record();
  POINT a = FormPoint(POINT{r.toolPaletteRect.right + 60, r.modeButtonRect.bottom + 60});
  DrawWithTool(1, a, POINT{a.x + 1440, a.y + 720});
  Tool(0);
  Click(Device(POINT{a.x + 700, a.y + 300}));
  ASSERT_TRUE(Selected(kObjBox));
  EXPECT_TRUE(MenuEnabled(1291));
  EXPECT_EQ(MenuText(1291), "&Partition Box...");
  EXPECT_TRUE(MenuEnabled(1292));
  EXPECT_EQ(MenuText(1292), "&Multiply Box...");
  EXPECT_FALSE(MenuEnabled(1293)) << "Align needs two objects";
  EXPECT_EQ(MenuText(1281), "Box Properties...");
  // Partition Box cuts it into two pieces across.
  bool answered = false;
  VokaAgentAddStep([&answered] {
    HWND dialog = VokaAgentFindWindow(nullptr, "Partition Form Box");
    ASSERT_NE(dialog, HWND(0));
    // It opens in Vertical partitions, its count selected for typing over.
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 10));
    DWORD from = 0, to = 0;
    SendDlgItemMessageA(dialog, 10, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, static_cast<DWORD>(GetWindowTextLengthA(GetDlgItem(dialog, 10))));
    EXPECT_GT(to, 0u);
    SetDlgItemTextA(dialog, 11, "2");
    SetDlgItemTextA(dialog, 10, "1");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    answered = true;
  });
  ASSERT_TRUE(Menu(1291));
  EXPECT_TRUE(answered);
  EXPECT_EQ(Objects(kObjBox), 2);
}

TEST_F(FormMouseRun, ATableDrawnWithTheTableToolSpansTheDragAndItsLinesAndHandlesResizeIt) {
  ScrollAndZoom(6);
  POINT at = Corner();
  POINT a = FormPoint(at);
  POINT b = FormPoint(POINT{at.x + 300, at.y + 150});
  DrawWithTool(2, a, b);
  ASSERT_EQ(Objects(kObjTable), 1);
  ExpectNear(Coords(kObjTable), RECT{a.x, a.y, b.x, b.y}, "drawn");
  int32_t width = 0;
  WithForm([&](FormRecord* form) { width = GetColumnWidth(FormObjAt(form, 0), 0); });
  EXPECT_GT(width, (b.x - a.x) * 9 / 10) << "its one column fills it";

  // With a second column, the divider between them dragged right widens
  // the first and narrows the second.
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, 0);
    SplitTableColumn(table, 0, 2);
  });
  Tool(0);
  int32_t w0 = 0, edge = 0;
  RECT inner{};
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, 0);
    ASSERT_EQ(GetTableColumnCount(table), 2);
    w0 = GetColumnWidth(table, 0);
    edge = ColumnEdgeX(table, 0) + w0;
    GetObjInnerRect(table, &inner);
  });
  POINT divider = Device(POINT{edge, inner.top + (inner.bottom - inner.top) * 2 / 3});
  // The cursor over the divider is the column-resize cursor.
  Move(divider);
  EXPECT_EQ(GetCursor(), LoadCursorA(QELGetInstance(), MAKEINTRESOURCE(130)));
  RECT before = Coords(kObjTable);
  Drag(divider, POINT{divider.x + 40, divider.y});
  int32_t w0After = 0, w1After = 0;
  WithForm([&](FormRecord* form) {
    w0After = GetColumnWidth(FormObjAt(form, 0), 0);
    w1After = GetColumnWidth(FormObjAt(form, 0), 1);
  });
  POINT moved = FormPoint(POINT{divider.x + 40, divider.y});
  EXPECT_NEAR(w0After, w0 + (moved.x - edge), Slack());
  EXPECT_GT(w1After, 0);
  EXPECT_EQ(Coords(kObjTable).right, before.right) << "the pair keeps its total";

  // Its bottom-right handle resizes the table; the cursor there is the
  // cross.
  Click(Device(POINT{before.left + 200, before.bottom - 200}));
  before = Coords(kObjTable);
  POINT corner = Device(POINT{before.right, before.bottom});
  Move(corner);
  EXPECT_EQ(GetCursor(), LoadCursorA(0, IDC_CROSS));
  Drag(corner, POINT{corner.x + 60, corner.y + 30});
  POINT to = FormPoint(POINT{corner.x + 60, corner.y + 30});
  EXPECT_NEAR(Coords(kObjTable).right, to.x, Slack() + 2);
  EXPECT_NEAR(Coords(kObjTable).bottom, to.y, Slack());
  EXPECT_EQ(Coords(kObjTable).left, before.left);
}

// While a table or a group is resized by its bottom-right handle, its
// outline follows the mouse: the table's frame, the group's boxes.
TEST_F(FormMouseRun, AResizedTableOrGroupShowsItsOutlineDuringTheDrag) {
  ScrollAndZoom(5);
  POINT at = Corner();
  // Pixels of the window as they stand, without waiting for a paint (one
  // is pending for the resized object's old place during the drag).
  auto screen = [&](const RECT& r) {
    HDC dc = GetDC(window_->window);
    std::vector<COLORREF> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(window_->window, dc);
    return out;
  };
  // Resizes the selected object whose bottom-right corner is at `corner`
  // (device) by (80, 60) pixels; answers how many pixels of a strip along
  // the new right edge, below the old bottom, the outline changed half way.
  auto outlinePixels = [&](POINT corner) {
    POINT to{corner.x + 80, corner.y + 60};
    RECT strip{to.x - 4, corner.y + 12, to.x + 5, to.y - 12};
    std::vector<COLORREF> before = Pixels(strip);
    HWND w = window_->window;
    int32_t changed = -1;
    VokaAgentAdvanceClock(2000);
    VokaAgentMouseDown(w, corner.x, corner.y, VOKA_BUTTON_LEFT);
    for (int k = 1; k <= 4; ++k) VokaAgentMouseMove(w, corner.x + 20 * k, corner.y + 15 * k);
    VokaAgentAddStep(
        [&] {
          std::vector<COLORREF> mid = screen(strip);
          changed = 0;
          for (size_t i = 0; i < mid.size(); ++i) changed += mid[i] != before[i] ? 1 : 0;
          VokaAgentMouseUp(w, to.x, to.y, VOKA_BUTTON_LEFT);
        },
        "look half way, then release");
    Pump();
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    return std::pair<int32_t, int32_t>{changed, strip.bottom - strip.top};
  };

  // A table of two columns.
  POINT a = FormPoint(at);
  POINT b = FormPoint(POINT{at.x + 200, at.y + 100});
  DrawWithTool(2, a, b);
  ASSERT_EQ(Objects(kObjTable), 1);
  WithForm([&](FormRecord* form) { SplitTableColumn(FormObjAt(form, 0), 0, 2); });
  Tool(0);
  ASSERT_TRUE(Selected(kObjTable));
  RECT table = Coords(kObjTable);
  auto [tableChanged, tableRows] = outlinePixels(Device(POINT{table.right, table.bottom}));
  EXPECT_GE(tableChanged, tableRows) << "the table's outline frame crosses the strip";
  RECT grown = Coords(kObjTable);
  EXPECT_GT(grown.right, table.right);
  EXPECT_GT(grown.bottom, table.bottom);

  // Two boxes grouped.
  EmptyFormInFormsMode();
  ASSERT_EQ(Objects(), 0);
  DrawWithTool(1, FormPoint(at), FormPoint(POINT{at.x + 90, at.y + 100}));
  DrawWithTool(1, FormPoint(POINT{at.x + 110, at.y}), FormPoint(POINT{at.x + 200, at.y + 100}));
  ASSERT_EQ(Objects(kObjBox), 2);
  Tool(0);
  ASSERT_TRUE(Menu(776));
  ASSERT_TRUE(Menu(1295));
  ASSERT_EQ(Objects(kObjGroup), 1);
  ASSERT_TRUE(Selected(kObjGroup));
  RECT group = Coords(kObjGroup);
  auto [groupChanged, groupRows] = outlinePixels(Device(POINT{group.right, group.bottom}));
  EXPECT_GE(groupChanged, groupRows) << "the right box's outline crosses the strip";
  EXPECT_GT(Coords(kObjGroup).right, group.right);
}

TEST_F(FormMouseRun, InQueryModeAClickMakesTheBoxUnderItCurrent) {
  // The sample form back, scrolled and zoomed.
  Menu(769);  // Undo the Clear
  ASSERT_EQ(Objects(kObjBox), 2);
  Mode(1);
  ScrollAndZoom(3);
  RECT second = Coords(kObjBox, 1);
  RECT first = Coords(kObjBox, 0);
  Click(Device(POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2}));
  EXPECT_EQ(CurrentIndex(), 1);
  Click(Device(POINT{(first.left + first.right) / 2, first.bottom - 100}));
  EXPECT_EQ(CurrentIndex(), 0);
}

// The object-rectangle query (1215) takes a point of the window and
// answers the rectangle of the object under it in the window's pixels.
TEST_F(FormMouseRun, TheObjectRectangleQueryAnswersInTheWindowsPixels) {
  ScrollAndZoom(5);
  POINT at = Corner();
  DrawWithTool(1, FormPoint(at), FormPoint(POINT{at.x + 150, at.y + 60}));
  ASSERT_EQ(Objects(kObjBox), 1);
  RECT out{};
  POINT inside{at.x + 75, at.y + 30};
  LRESULT hit = SendMessageA(window_->window, 1215, reinterpret_cast<WPARAM>(&out), MAKELPARAM(inside.x, inside.y));
  EXPECT_EQ(hit, 1);
  EXPECT_NEAR(out.left, at.x, 1);
  EXPECT_NEAR(out.top, at.y, 1);
  EXPECT_NEAR(out.right, at.x + 150, 1);
  EXPECT_NEAR(out.bottom, at.y + 60, 1);
  POINT outside{at.x + 200, at.y + 30};
  EXPECT_EQ(SendMessageA(window_->window, 1215, reinterpret_cast<WPARAM>(&out), MAKELPARAM(outside.x, outside.y)), 0);
  EXPECT_EQ(out.left, -999);
}

// A table drawn with the tool and given the root's fields in its Table
// Properties, browsed: each record's row shows its own value inside its
// own row, the structures scaled into their cells.
TEST_F(FormMouseRun, ABrowsedTableDrawsEachRecordInItsOwnRow) {
  int32_t source = -1, mol = -1;
  // Its three columns share the drawn width: a structure's column as wide
  // as the table was drawn before.
  RootTableAtCorner(600, 360, &source, &mol);
  ASSERT_GE(source, 0);
  ASSERT_GE(mol, 0);
  Mode(2);
  KeepPicture("browsed_table");
  std::vector<RECT> rows;
  RECT inner{};
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, 0);
    GetObjInnerRect(table, &inner);
    for (int32_t r = 0; r < GetTableRowCount(table, 0); ++r) {
      RECT cell{};
      GetTableCellRect(table, 0, r, source, &cell);
      rows.push_back(cell);
    }
  });
  ASSERT_GE(rows.size(), 2u);
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].bottom > inner.bottom) break;  // below the table
    RECT band = DeviceRect(rows[r]);
    InflateRect(&band, -2, -2);
    EXPECT_GT(DarkPixels(band), 10) << "the text of row " << r << " lies in its row";
    if (r > 0) {
      EXPECT_GE(rows[r].top, rows[r - 1].bottom) << "rows " << r - 1 << " and " << r;
    }
  }
  // The structure of the first row lies inside its row, grown or shrunk
  // into the cell.
  RECT first{};
  WithForm([&](FormRecord* form) { GetTableCellRect(FormObjAt(form, 0), 0, 0, mol, &first); });
  RECT band = DeviceRect(first);
  RECT above = band, below = band;
  above.bottom = band.top + (band.bottom - band.top) / 2;
  below.top = above.bottom;
  EXPECT_GT(DarkPixels(above), 20);
  EXPECT_GT(DarkPixels(below), 20);
}

// A text laid over a table's rows stays on top while the table draws its
// rows again: stepping through the records in Browse mode, scrolling the
// rows, never paints over the text.
TEST_F(FormMouseRun, ATextOverATablesRowsStaysOnTopWhileTheRowsAreRedrawn) {
  POINT at = Corner();
  POINT a = FormPoint(at);
  POINT b = FormPoint(POINT{at.x + 300, at.y + 200});
  int32_t source = -1, mol = -1;
  TableOfTheRootsFields(a, b, &source, &mol);
  // The text is typed below the table and dragged over its rows.
  Tool(4);
  Click(POINT{at.x + 120, at.y + 330});
  VokaAgentTypeText("OVER");
  Pump();
  Tool(0);
  ASSERT_EQ(Objects(kObjText), 1);
  RECT text = DeviceRect(Coords(kObjText));
  POINT grab{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
  Drag(grab, POINT{grab.x + 270, grab.y - 220});  // over the structures
  text = DeviceRect(Coords(kObjText));
  RECT rows = DeviceRect(Coords(kObjTable));
  ASSERT_GT(text.top, rows.top + 30);
  ASSERT_LT(text.bottom, rows.bottom);
  Click(POINT{at.x + 500, at.y + 380});  // nothing selected
  Mode(2);
  RECT inside{text.left + 2, text.top + 2, text.right - 2, text.bottom - 2};
  std::vector<COLORREF> shown = Pixels(inside);
  KeepPicture("text_over_table_before");
  for (int i = 0; i < 6; ++i) {
    Key(VK_DOWN);
    EXPECT_EQ(Pixels(inside), shown) << "after step " << i + 1;
  }
  KeepPicture("text_over_table_after");
}

}  // namespace

namespace {

class StructureBoxRun : public FormWindowDriver {};

// A structure box of the default options ("Defaults (scaled)") fills its
// box: the drawn structure reaches across most of the box's width or
// height, zoomed or not.
TEST_F(StructureBoxRun, AScaledStructureFillsItsBox) {
  ASSERT_NE(OpenSample(), nullptr);
  Mode(2);
  for (int32_t zoom : {1, 3}) {
    ASSERT_TRUE(Zoom(zoom));
    RECT box = Coords(kObjBox, 0);
    RECT r = DeviceRect(box);
    InflateRect(&r, -3, -3);
    // The label is not the structure.
    RECT label{};
    WithForm([&](FormRecord* form) {
      FormObject* object = FormObjAt(form, 0);
      GetBoxLabelRect(object, &label);
    });
    label = DeviceRect(label);
    InflateRect(&label, 2, 2);
    KeepPicture("structure_box_zoom" + std::to_string(zoom));
    UpdateWindow(window_->window);
    Pump();
    HDC dc = GetDC(window_->window);
    int left = r.right, right = r.left, top = r.bottom, bottom = r.top;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 128) continue;
        if (PtInRect(&label, POINT{x, y})) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    ReleaseDC(window_->window, dc);
    ASSERT_LT(left, right) << "something is drawn";
    double across = double(right - left) / (r.right - r.left);
    double down = double(bottom - top) / (r.bottom - r.top);
    EXPECT_GT(std::max(across, down), 0.8) << "zoom item " << zoom << ": " << across << " x " << down;
  }
}

}  // namespace

namespace {

// The focus frame of a box's data part frames where the data is shown,
// not the whole box: its grey XOR line lies two pixels around the data.
TEST_F(StructureBoxRun, TheFocusFrameOfABoxsDataFramesTheDataArea) {
  ASSERT_NE(OpenSample(), nullptr);
  Mode(2);
  RECT outer = DeviceRect(Object(kObjBox, 1).outer);
  auto pixel = [&](int x, int y) {
    UpdateWindow(window_->window);
    Pump();
    HDC dc = GetDC(window_->window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window_->window, dc);
    return c;
  };
  // Along the top edge of the outer rectangle grown by 2 pixels, and the
  // number of grey pixels inside the box (the frame around the data).
  auto greyInside = [&]() {
    UpdateWindow(window_->window);
    Pump();
    HDC dc = GetDC(window_->window);
    int n = 0;
    for (int y = outer.top + 3; y < outer.bottom - 3; ++y)
      for (int x = outer.left + 3; x < outer.right - 3; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        if (GetRValue(c) > 100 && GetRValue(c) < 160 && GetRValue(c) == GetGValue(c)) ++n;
      }
    ReleaseDC(window_->window, dc);
    return n;
  };
  COLORREF edge = pixel((outer.left + outer.right) / 2, outer.top - 2);
  int before = greyInside();
  FormWindowRecord* record = PushFormWindow(window_);
  auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  EXPECT_EQ(SetFocusFrame(form, 1, 10, 0, 0), 1);
  QELGlobalUnlock(record->form);
  PopFormWindow(record);
  EXPECT_EQ(pixel((outer.left + outer.right) / 2, outer.top - 2), edge) << "nothing at the box's outer edge";
  EXPECT_GT(greyInside(), before + 20) << "a frame around the data inside the box";
  SetFocusFrameEnabled(0);
}

}  // namespace

namespace {

// Dark pixels along a device line segment, a pixel either side.
class RulerRun : public FormMouseRun {
 protected:
  // The share of the ruler's thickness that the tick of two inches on
  // each scale covers (the scales count from the rulers' starts).
  void TwoInchTicks(double* across, double* down) {
    RulerState r = Record().rulers;
    POINT at = Device(POINT{r.horizontalVirtual.left + 1440, r.verticalVirtual.top + 1440});
    int32_t h = 0, v = 0;
    for (int dx = -1; dx <= 1; ++dx)
      h = std::max(h, DarkPixels(RECT{at.x + dx, r.horizontal.top + 1, at.x + dx + 1, r.horizontal.bottom - 1}));
    for (int dy = -1; dy <= 1; ++dy)
      v = std::max(v, DarkPixels(RECT{r.vertical.left + 1, at.y + dy, r.vertical.right - 1, at.y + dy + 1}));
    *across = double(h) / (r.horizontal.bottom - r.horizontal.top - 2);
    *down = double(v) / (r.vertical.right - r.vertical.left - 2);
  }
};

// File > New Form measures the new form's margins in the units the Ruler
// Settings dialog chose: centimetres, then inches.
TEST_F(RulerRun, ANewFormsMarginsAreInTheRulersUnits) {
  struct Case {
    int32_t button, units;
    double scale;
  };
  for (const Case& c : {Case{10, 1, 28346.0}, Case{9, 2, 72000.0}}) {
    bool answered = false;
    VokaAgentWhenWindow("#32770", "Ruler Settings", [&answered, c](HWND d) {
      CheckRadioButton(d, 9, 10, c.button);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, c.button)));
      SendMessageA(d, WM_COMMAND, IDOK, 0);
      answered = true;
    });
    ASSERT_TRUE(Menu(1028));
    ASSERT_TRUE(answered);
    ASSERT_TRUE(Menu(518));
    WithForm([&](FormRecord* form) {
      EXPECT_EQ(form->count, 0);
      EXPECT_EQ(form->marginUnits, c.units);
      EXPECT_DOUBLE_EQ(form->leftMargin, FormDefaultInt(kSetLeftMargin) * 100.0 / c.scale) << c.units;
      EXPECT_DOUBLE_EQ(form->footerMargin, FormDefaultInt(kSetFooterMargin) * 100.0 / c.scale) << c.units;
    });
  }
}

// The rulers lie under the mode strip and beside the palette however the
// form is scrolled and zoomed, their scales move with the form (the long
// tick of two inches where the form's two inches are shown), and drawing
// a box leaves their ticks as they were.
TEST_F(RulerRun, TheRulersStayInPlaceAndTheirScalesFollowTheForm) {
  if (MenuText(1027).find("Show") != std::string::npos) {
    ASSERT_TRUE(Menu(1027));
  }
  struct Step {
    const char* what;
    int down, across, zoom;
  } steps[] = {{"shown", 0, 0, 0}, {"scrolled down", 3, 0, 0}, {"zoomed to 133 %", 0, 0, 5},
               {"scrolled across", 0, 2, 0}, {"zoomed to 50 %", 0, 0, 3}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.down) ScrollLines(false, step.down);
    if (step.across) ScrollLines(true, step.across);
    if (step.zoom) {
      ASSERT_TRUE(Zoom(step.zoom));
    }
    KeepPicture(std::string("rulers_") + step.what);
    FormWindowRecord r = Record();
    EXPECT_GE(r.rulers.horizontal.top, r.modeButtonRect.bottom - 2);
    EXPECT_GE(r.rulers.vertical.left, r.toolPaletteRect.right - 2);
    double across = 0, down = 0;
    TwoInchTicks(&across, &down);
    EXPECT_GT(across, 0.6);
    EXPECT_GT(down, 0.6);
  }
  POINT at = Corner();
  DrawWithTool(1, FormPoint(POINT{at.x + 40, at.y + 40}), FormPoint(POINT{at.x + 240, at.y + 140}));
  ASSERT_EQ(Objects(kObjBox), 1);
  KeepPicture("rulers_after_a_box");
  double across = 0, down = 0;
  TwoInchTicks(&across, &down);
  EXPECT_GT(across, 0.6) << "after a box was drawn";
  EXPECT_GT(down, 0.6) << "after a box was drawn";
}

// With the rulers shown, the pointer over the form is marked on both
// rulers; a box drawn with the box tool takes the marks along and leaves
// one mark where the drag ended.
TEST_F(RulerRun, TheRulersMarkThePointerAndFollowANewBox) {
  if (MenuText(1027).find("Show") != std::string::npos) {
    ASSERT_TRUE(Menu(1027));
  }
  Tool(1);
  FormWindowRecord r = Record();
  std::vector<COLORREF> across = Pixels(r.rulers.horizontal), down = Pixels(r.rulers.vertical);
  POINT at = Corner();
  Move(POINT{at.x + 30, at.y + 30});
  EXPECT_FALSE(Pixels(r.rulers.horizontal) == across) << "the pointer marked on the ruler across";
  EXPECT_FALSE(Pixels(r.rulers.vertical) == down) << "and on the ruler down";
  POINT end{at.x + 150, at.y + 110};
  Drag(POINT{at.x + 30, at.y + 30}, end);
  ASSERT_EQ(Objects(kObjBox), 1);
  r = Record();
  EXPECT_EQ(r.rulers.mark1Drawn, 1);
  EXPECT_NEAR(r.rulers.mark1.x, end.x, 1) << "the mark stays where the drag ended";
  EXPECT_NEAR(r.rulers.mark1.y, end.y, 1);
  EXPECT_EQ(r.rulers.mark2Drawn, 0) << "the drag's second mark is gone";
}

// A box dragged out past the bottom of the view scrolls the form on, and
// the box reaches as far as the form went.
TEST_F(FormMouseRun, ANewBoxDraggedPastTheViewsEdgeScrollsTheForm) {
  Tool(1);
  FormWindowRecord r = Record();
  ASSERT_EQ(r.scrollY, 0);
  POINT at = Corner();
  POINT below{at.x + 100, r.workRect.bottom + 30};
  // At a display the drag holds the mouse from the press on; the moves
  // posted here all at once need that hold before the program runs.
  SetCapture(window_->window);
  Drag(at, below);
  if (GetCapture() == window_->window) ReleaseCapture();
  ASSERT_EQ(Objects(kObjBox), 1);
  FormWindowRecord after = Record();
  EXPECT_GT(after.scrollY, 0) << "the form scrolled";
  EXPECT_GT(Coords(kObjBox).bottom, r.formArea.bottom) << "the box reaches below what was in view";
}

// File > Page Layout lays a page out at 100 % for its preview; closing it
// leaves the window's page where it was, under shown rulers and at the
// window's zoom, so a scroll afterwards moves the form as before.
TEST_F(RulerRun, PageLayoutLeavesThePageUnderTheRulersAtTheWindowsZoom) {
  POINT at = Corner();
  DrawWithTool(1, FormPoint(POINT{at.x + 40, at.y + 40}), FormPoint(POINT{at.x + 240, at.y + 140}));
  ASSERT_EQ(Objects(kObjBox), 1);
  if (MenuText(1027).find("Show") != std::string::npos) {
    ASSERT_TRUE(Menu(1027));
  }
  ASSERT_TRUE(Zoom(6));
  const POINT p{1440, 1440};
  POINT shown = Device(p);
  ScrollLines(false, 2);
  POINT scrolled = Device(p);
  int32_t scrolledY = Record().scrollY;
  SendMessageA(window_->window, WM_VSCROLL, SB_LINEUP, 0);
  SendMessageA(window_->window, WM_VSCROLL, SB_LINEUP, 0);
  Pump();
  ASSERT_EQ(Device(p).y, shown.y);
  FormWindowRecord was = Record();
  RECT page = was.pageRectPixels;
  VokaAgentWhenWindow("#32770", "Page Layout", [](HWND d) { SendMessageA(d, WM_COMMAND, 101, 0); });
  ASSERT_TRUE(Menu(526));
  RECT after = Record().pageRectPixels;
  EXPECT_EQ(after.left, page.left) << "the page keeps the rulers' strips";
  EXPECT_EQ(after.top, page.top);
  EXPECT_EQ(after.right, page.right) << "and the window's zoom";
  EXPECT_EQ(Device(p).y, shown.y) << "shown where it was";
  EXPECT_EQ(Record().visibleHeight, was.visibleHeight) << "the part in view limits scrolling as before";
  ScrollLines(false, 2);
  EXPECT_EQ(Record().scrollY, scrolledY);
  EXPECT_EQ(Device(p).x, scrolled.x);
  EXPECT_EQ(Device(p).y, scrolled.y);
  double across = 0, down = 0;
  TwoInchTicks(&across, &down);
  EXPECT_GT(across, 0.6) << "the scales still follow the form";
  EXPECT_GT(down, 0.6);
}

// The rulers' scales run the page's length: scrolled down and across at
// any zoom, nothing of them is painted over the mode strip or the tool
// palette, which look as they did before the scroll.
TEST_F(RulerRun, ScrolledRulersStayOffTheModeStripAndThePalette) {
  if (MenuText(1027).find("Show") != std::string::npos) {
    ASSERT_TRUE(Menu(1027));
  }
  for (int zoom : {6, 5, 1}) {
    SCOPED_TRACE(zoom);
    ASSERT_TRUE(Zoom(zoom));
    FormWindowRecord r = Record();
    RECT strip{0, r.modeButtonRect.top, r.rulers.horizontal.right, r.modeButtonRect.bottom};
    RECT palette{r.toolPaletteRect.left, r.rulers.vertical.top, r.toolPaletteRect.right, r.rulers.vertical.bottom};
    std::vector<COLORREF> stripBefore = Pixels(strip), paletteBefore = Pixels(palette);
    ScrollLines(false, 2);
    ScrollLines(true, 2);
    KeepPicture("rulers_scrolled_" + std::to_string(zoom));
    EXPECT_TRUE(Pixels(strip) == stripBefore) << "the mode strip";
    EXPECT_TRUE(Pixels(palette) == paletteBefore) << "the palette";
  }
}

// Show Ruler and Hide Ruler, scrolled at 200 %, lay the page out as a new
// zoom would: the part in view (which limits scrolling) follows the
// rulers' strips, and a scroll afterwards reaches as far as before.
TEST_F(RulerRun, ShowAndHideRulerKeepThePartInViewForScrolling) {
  if (MenuText(1027).find("Hide") != std::string::npos) {
    ASSERT_TRUE(Menu(1027));
  }
  ASSERT_TRUE(Zoom(6));
  ScrollLines(false, 3);
  for (const char* step : {"shown", "hidden"}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(Menu(1027));
    FormWindowRecord toggled = Record();
    ASSERT_TRUE(Zoom(6));
    FormWindowRecord fresh = Record();
    EXPECT_EQ(toggled.visibleHeight, fresh.visibleHeight);
    EXPECT_EQ(toggled.visibleWidth, fresh.visibleWidth);
    EXPECT_EQ(toggled.formArea.top, fresh.formArea.top);
    EXPECT_EQ(toggled.formArea.bottom, fresh.formArea.bottom);
    EXPECT_EQ(toggled.pageRectPixels.top, fresh.pageRectPixels.top);
    EXPECT_EQ(toggled.scrollY, fresh.scrollY);
  }
}

// The Edit and pen menus on the sample form in Forms mode, chosen by their
// commands: Duplicate copies the selection 90 units down and right and
// Paste steps on from there; a pen width with nothing selected becomes the
// default and takes the check mark, with a box selected it goes to the
// box; Copy Form to Clipboard leaves a picture there.
class EditMenuRun : public FormWindowDriver {
 protected:
  void SetUp() override {
    FormWindowDriver::SetUp();
    ASSERT_NE(OpenSample(), nullptr);
    Mode(kModeForms);
  }
  // A click with the select tool on the object's middle.
  void SelectOnly(int32_t index) {
    RECT r = CoordsAt(index);
    Click(Device((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  RECT CoordsAt(int32_t index) {
    RECT r{};
    WithForm([&](FormRecord* form) { r = FormObjAt(form, index)->coords; });
    return r;
  }
};

TEST_F(EditMenuRun, DuplicateAndPasteStepNinetyUnitsAndUndoNamesThem) {
  int32_t objects = Objects();
  ASSERT_GE(objects, 1);
  RECT first = CoordsAt(0);
  SelectOnly(0);
  ASSERT_TRUE(Menu(778));
  ASSERT_EQ(Objects(), objects + 1);
  RECT copy = CoordsAt(objects);
  int32_t step = copy.left - first.left;
  EXPECT_NEAR(step, 90, 10) << "the copy steps down and right";
  EXPECT_EQ(copy.top - first.top, step);
  EXPECT_EQ(std::string(Record().undoLabel).find("Duplicate") != std::string::npos, true) << Record().undoLabel;
  ASSERT_TRUE(Menu(773));
  ASSERT_EQ(Objects(), objects + 2);
  EXPECT_NEAR(CoordsAt(objects + 1).left - copy.left, step, 1) << "a paste steps on again";
  EXPECT_NE(std::string(Record().undoLabel).find("Paste"), std::string::npos) << Record().undoLabel;
  ASSERT_TRUE(Menu(769));
  EXPECT_EQ(Objects(), objects + 1) << "Undo takes the paste back";
}

TEST_F(EditMenuRun, APenWidthGoesToTheSelectionOrBecomesTheDefault) {
  Click(Device(10, 10));  // nothing selected
  ASSERT_FALSE(Selected(kObjBox, 0));
  ASSERT_TRUE(Menu(4099));  // width 3
  int32_t width = 0, style = 0;
  COLORREF color = 0;
  GetDefaultPen(&width, &style, &color);
  EXPECT_EQ(width, GetPenWidth(3));
  PullDownMenus();
  EXPECT_TRUE(GetMenuState(GetMenu(QELGetFrameHandle()), 4099, MF_BYCOMMAND) & MF_CHECKED);
  SelectOnly(0);
  int32_t before = 0;
  WithForm([&](FormRecord* form) { before = GetObjPenWidth(FormObjAt(form, 0)); });
  ASSERT_TRUE(Menu(4101));  // width 5 on the selected box
  WithForm([&](FormRecord* form) { EXPECT_EQ(GetObjPenWidth(FormObjAt(form, 0)), GetPenWidth(5)); });
  EXPECT_NE(before, GetPenWidth(5));
  GetDefaultPen(&width, &style, &color);
  EXPECT_EQ(width, GetPenWidth(3)) << "the default stays";
}

// Pen Color > Other... starts from the selected box's colour; the colour
// chosen goes to the box.
TEST_F(EditMenuRun, OtherPenColorStartsFromTheSelectionsColour) {
  WithForm([&](FormRecord* form) {
    COLORREF teal = RGB(0, 128, 128);
    SetObjPenColor(FormObjAt(form, 0), &teal);
  });
  SelectOnly(0);
  ASSERT_TRUE(Selected(kObjBox, 0));
  std::string offered;
  VokaAgentWhenWindow("#32770", "Color", [&offered](HWND dialog) {
    for (int id : {COLOR_RED_FIELD, COLOR_GREEN_FIELD, COLOR_BLUE_FIELD}) {
      char field[8] = "";
      GetDlgItemTextA(dialog, id, field, sizeof field);
      offered += std::string(field) + " ";
    }
    SetDlgItemInt(dialog, COLOR_RED_FIELD, 200, FALSE);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(Menu(4361));
  EXPECT_EQ(offered, "0 128 128 ");
  WithForm([&](FormRecord* form) { EXPECT_EQ(FormObjAt(form, 0)->penColor, RGB(200, 128, 128)); });
}

// A picture on the clipboard wins over the form copy: Paste in Forms mode
// adds it to the form as a picture object.
TEST_F(EditMenuRun, PasteOfAPictureAddsAPictureObject) {
  int32_t objects = Objects();
  ASSERT_TRUE(Menu(784));  // the form as a picture on the clipboard
  ASSERT_TRUE(QELClipboardHasMetafile());
  ASSERT_TRUE(Menu(773));
  ASSERT_EQ(Objects(), objects + 1);
  EXPECT_EQ(Objects(kObjMeta), 1);
  RECT r = Coords(kObjMeta);
  EXPECT_GT(r.right - r.left, 0);
  EXPECT_GT(r.bottom - r.top, 0);
}

TEST_F(EditMenuRun, CopyFormToClipboardLeavesAPicture) {
  OpenClipboard(0);
  EmptyClipboard();
  CloseClipboard();
  ASSERT_TRUE(Menu(784));
  EXPECT_TRUE(QELClipboardHasMetafile());
}

// Object > Font on a selected box: cancelled, the undo copy is dropped and
// Undo cannot be chosen; confirmed, Undo names the font change.
TEST_F(EditMenuRun, ACancelledFontLeavesNothingToUndo) {
  SelectOnly(0);
  bool opened = false;
  VokaAgentWhenWindow(nullptr, "Font", [&opened](HWND d) {
    opened = true;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_TRUE(Menu(1283));
  EXPECT_TRUE(opened) << "the font dialog";
  EXPECT_EQ(MenuText(769), "Can't Undo\tCtrl+Z");
  EXPECT_FALSE(MenuEnabled(769));
  VokaAgentWhenWindow(nullptr, "Font", [](HWND d) { SendMessageA(d, WM_COMMAND, IDOK, 0); });
  ASSERT_TRUE(Menu(1283));
  EXPECT_NE(MenuText(769).find("Font"), std::string::npos) << MenuText(769);
}

// In Browse mode, zoomed in and out and scrolled, the form never paints
// over the mode strip or the record buttons beside it.
TEST_F(EditMenuRun, ZoomedAndScrolledTheFormStaysOffTheModeStripInBrowseMode) {
  Mode(kModeBrowse);
  for (int zoom : {6, 2, 5}) {
    SCOPED_TRACE(zoom);
    ASSERT_TRUE(Zoom(zoom));
    FormWindowRecord r = Record();
    RECT strip{0, r.modeButtonRect.top, r.modeButtonRect.right, r.modeButtonRect.bottom};
    RECT palette{r.toolPaletteRect.left, r.modeButtonRect.bottom, r.toolPaletteRect.right, r.workRect.bottom};
    std::vector<COLORREF> stripBefore = Pixels(strip), paletteBefore = Pixels(palette);
    ScrollLines(false, 3);
    ScrollLines(true, 3);
    EXPECT_TRUE(Pixels(strip) == stripBefore) << "the mode strip";
    EXPECT_TRUE(Pixels(palette) == paletteBefore) << "the record buttons";
  }
}

}  // namespace

// Clear Data > Cell and > Row in Query mode empty the query text of the
// table's current cell and of its current row.
TEST_F(FormMouseRun, ClearDataCellAndRowEmptyTheCurrentQueryCell) {
  int32_t source = -1, mol = -1;
  RootTableAtCorner(300, 300, &source, &mol);
  ASSERT_GE(source, 0);
  Mode(1);
  auto typed = [&](int32_t row) {
    bool text = false;
    WithForm([&](FormRecord* form) {
      DataEntry entry{};
      if (GetTableCell(FormObjAt(form, 0), 1, row, source, &entry)) text = entry.data != 0 || entry.stringIndex > 0;
    });
    return text;
  };
  auto type = [&](int32_t row) {
    RECT cell{};
    WithForm([&](FormRecord* form) { GetTableCellRect(FormObjAt(form, 0), 1, row, source, &cell); });
    Click(Device((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    for (const char* c : {"a", "b", "c"}) {
      VokaAgentTypeText(c);
      Pump();
    }
  };
  for (int32_t id : {5382, 5383}) {
    type(1);
    ASSERT_TRUE(Menu(id));  // the entry ends first, then the cell or row empties
    EXPECT_FALSE(typed(1)) << id;
    type(1);
    type(2);
    ASSERT_TRUE(Menu(id));
    EXPECT_TRUE(typed(1)) << id << ": another row keeps its text";
    EXPECT_FALSE(typed(2)) << id;
    ASSERT_TRUE(Menu(5384));
    EXPECT_FALSE(typed(1));
  }
}

// A column selected by a click on its label cell: Object > Partition
// Column splits it into the pieces the "Number of Columns" prompt asks for,
// Multiply Column adds that many copies of it; Undo names each.
TEST_F(FormMouseRun, PartitionAndMultiplyColumnActOnTheSelectedColumn) {
  struct Case {
    int32_t command;
    const char* text;
    const char* undo;
    int32_t columns;  // after answering 3
    bool split;       // pieces of width / 3, else copies of the full width
  } cases[] = {{1291, "&Partition Column...", "Partition Column", 3, true},
               {1292, "&Multiply Column...", "Multiply Column", 4, false}};
  for (const Case& c : cases) {
    while (Objects() > 0) {
      WithForm([&](FormRecord* form) { FormObjAt(form, 0)->flags |= kObjSelected; });
      ASSERT_TRUE(Menu(774));
    }
    POINT at = Corner();
    POINT a = FormPoint(at);
    POINT b = FormPoint(POINT{at.x + 300, at.y + 150});
    DrawWithTool(2, a, b);
    ASSERT_EQ(Objects(kObjTable), 1);
    RECT label{};
    int32_t width = 0;
    WithForm([&](FormRecord* form) {
      FormObject* table = FormObjAt(form, 0);
      SetTableShowHeader(table, 1);
      if (GetTableHeaderHeight(table) <= 0) SetTableHeaderHeight(table, 300);
      UpdateTableGeometry(table);
      GetColumnLabelRect(table, 0, &label);
      width = GetColumnWidth(table, 0);
    });
    Tool(0);
    Click(Device((label.left + label.right) / 2, (label.top + label.bottom) / 2));
    EXPECT_EQ(MenuText(c.command), c.text);
    // The "Number of Columns" prompt answers 3.
    int prompts = 0;
    VokaAgentWhenWindow("#32770", nullptr, [&prompts](HWND prompt) {
      ++prompts;
      SetDlgItemTextA(prompt, 102, "3");
      SendMessageA(prompt, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(Menu(c.command));
    EXPECT_EQ(prompts, 1) << c.text;
    std::vector<int32_t> widths;
    WithForm([&](FormRecord* form) {
      FormObject* table = FormObjAt(form, 0);
      for (int32_t k = 0; k < GetTableColumnCount(table); ++k) widths.push_back(GetColumnWidth(table, k));
    });
    EXPECT_EQ(widths, std::vector<int32_t>(static_cast<size_t>(c.columns), c.split ? width / 3 : width)) << c.text;
    EXPECT_NE(std::string(Record().undoLabel).find(c.undo), std::string::npos) << Record().undoLabel;
  }
}

namespace {

// The view the query rows of a table are walked in: the zoom item and the
// scroll bars' line steps down and across (they change where the pixel
// grid falls on the form). Where a pixel is not a whole number of form
// units, rows and their text land on the pixel grid with a rounding that
// differs from row to row, so a row's scrolled text may stand a pixel
// off a repainted one: slack lets a pixel match its repainted neighbour
// above or below.
struct RowWalkView {
  int32_t zoom, down, across, slack;
};

class QueryRowsWalk : public FormMouseRun, public ::testing::WithParamInterface<RowWalkView> {};

// The query rows of a table, the view scrolled and zoomed: a click picks
// the cell under the mouse and moves the cell frame there, Down past the
// last row shown scrolls the rows one row at a time (never a jump), Up
// above the first row shown scrolls back, and what the scrolled rows show
// is what a full repaint of them shows: no header line carried along, no
// cell frame left behind.
TEST_P(QueryRowsWalk, DownAndUpScrollOneRowAndShowWhatARepaintShows) {
  const RowWalkView view = GetParam();
  int32_t source = -1, mol = -1;
  RootTableAtCorner(260, 110, &source, &mol);
  ASSERT_GE(source, 0);
  if (view.zoom != 1) {
    ASSERT_TRUE(Zoom(view.zoom));
  }
  ScrollLines(false, view.down);
  ScrollLines(true, view.across);
  Mode(1);
  struct State {
    int32_t first, current, column;
    RECT rows, cell;
  };
  auto state = [&] {
    State s{};
    WithForm([&](FormRecord* form) {
      FormObject* table = FormObjAt(form, 0);
      s.first = GetTableFirstRow(table, 1);
      s.current = GetTableCurRow(table, 1);
      s.column = GetTableCurColumn(table, 1);
      GetTableRowsRect(table, &s.rows);
      GetTableCellRect(table, 1, s.current, s.column, &s.cell);
    });
    return s;
  };
  RECT cell{};
  WithForm([&](FormRecord* form) { GetTableCellRect(FormObjAt(form, 0), 1, 1, source, &cell); });
  RECT client{};
  GetClientRect(window_->window, &client);
  for (int step = 0; step < 50 && Device(cell.right, cell.top).x > client.right - 10; ++step) ScrollLines(true, 1);
  ASSERT_LT(Device(cell.right, cell.top).x, client.right);
  Click(Device((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  State s = state();
  ASSERT_EQ(s.current, 1);
  ASSERT_EQ(s.column, source);
  ASSERT_EQ(s.first, 0);
  // The rows area down to the last row that ends inside it: a row cut by
  // the area's bottom is laid out in what is left of its cell, which
  // scrolled pixels of the whole row cannot show.
  auto shownArea = [&] {
    RECT area = DeviceRect(s.rows);
    WithForm([&](FormRecord* form) {
      FormObject* table = FormObjAt(form, 0);
      RECT c{};
      int32_t bottom = s.rows.top;
      for (int32_t r = GetTableFirstRow(table, 1); r < GetTableRowCount(table, 1); ++r) {
        GetTableCellRect(table, 1, r, 0, &c);
        if (c.bottom > s.rows.bottom) break;
        bottom = c.bottom;
      }
      area.bottom = Device(0, bottom).y;
    });
    return area;
  };
  // Where the rows area differs from a full repaint of it, as a box in
  // device pixels; empty when it does not.
  auto differ = [&]() -> std::string {
    RECT area = shownArea();
    std::vector<COLORREF> a = Pixels(area);
    InvalidateRect(window_->window, nullptr, TRUE);
    std::vector<COLORREF> b = Pixels(area);
    int32_t w = area.right - area.left;
    RECT box{10000, 10000, -1, -1};
    auto matches = [&](size_t i) {
      for (int32_t dy = -view.slack; dy <= view.slack; ++dy) {
        int64_t j = static_cast<int64_t>(i) + static_cast<int64_t>(dy) * w;
        if (j >= 0 && j < static_cast<int64_t>(b.size()) && a[i] == b[static_cast<size_t>(j)]) return true;
      }
      return false;
    };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      if (matches(i)) continue;
      int32_t x = area.left + static_cast<int32_t>(i) % w, y = area.top + static_cast<int32_t>(i) / w;
      box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x), std::max<LONG>(box.bottom, y)};
    }
    if (box.right < 0) return "";
    return std::to_string(box.left) + "," + std::to_string(box.top) + "-" + std::to_string(box.right) + "," +
           std::to_string(box.bottom);
  };
  EXPECT_EQ(differ(), "") << "the frame moved to the clicked cell";
  VokaAgentTypeText("r1");
  Pump();
  int32_t shown = 0;  // rows wholly inside the rows area at the start
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, 0);
    RECT c{};
    while (GetTableCellRect(table, 1, shown, source, &c), c.bottom <= s.rows.bottom) ++shown;
  });
  ASSERT_GE(shown, 2);
  ASSERT_LT(shown + 3, 25);
  const int32_t pixel = UnitsPerThousandPixels() / 1000 + 1;
  for (int32_t row = 2; row < shown + 3; ++row) {
    int32_t before = state().first;
    Key(VK_DOWN);
    s = state();
    ASSERT_EQ(s.current, row);
    EXPECT_LE(s.cell.bottom, s.rows.bottom) << "row " << row << " ends inside the rows area";
    EXPECT_LT(s.first, row) << "row " << row << ": scrolled, not a jump";
    if (s.first > before) {
      // One row fewer scrolled and the row would not have ended inside.
      int32_t above = 0;
      WithForm([&](FormRecord* form) { above = GetTableRowHeight(FormObjAt(form, 0), 1, s.first - 1); });
      EXPECT_GT(s.cell.bottom + above + 2 * pixel, s.rows.bottom) << "row " << row << ": scrolled no further than needed";
    }
    EXPECT_EQ(differ(), "") << "after Down to row " << row;
    VokaAgentTypeText(("r" + std::to_string(row)).c_str());
    Pump();
  }
  int32_t last = shown + 2;
  int32_t firstAtEnd = state().first;
  ASSERT_GT(firstAtEnd, 0);
  for (int32_t row = last - 1; row >= 0; --row) {
    Key(VK_UP);
    s = state();
    ASSERT_EQ(s.current, row);
    EXPECT_EQ(s.first, std::min(firstAtEnd, row)) << "row " << row;
    EXPECT_GE(s.cell.top, s.rows.top) << "row " << row;
    EXPECT_EQ(differ(), "") << "after Up to row " << row;
  }
  // Every typed entry is kept in its own row.
  WithForm([&](FormRecord* form) {
    for (int32_t row = 1; row <= last; ++row) {
      DataEntry entry{};
      ASSERT_TRUE(GetTableCell(FormObjAt(form, 0), 1, row, source, &entry));
      EXPECT_TRUE(entry.data != 0 || entry.stringIndex > 0) << "row " << row;
    }
  });
}

// A window whose bottom edge cuts a table's rows area: Down past the last
// row of the area scrolls the rows, and the part of them the window shows
// is what a full repaint shows: the rows brought up from below the
// window's edge are drawn, not left blank.
TEST_F(FormMouseRun, RowsScrolledUpFromBelowTheWindowsEdgeAreDrawn) {
  int32_t source = -1, mol = -1;
  RootTableAtCorner(260, 230, &source, &mol);
  ASSERT_GE(source, 0);
  Mode(1);
  RECT rows{}, cell{};
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, 0);
    GetTableRowsRect(table, &rows);
    GetTableCellRect(table, 1, 1, source, &cell);
  });
  // The window shortened so that its work area ends halfway down the rows.
  RECT frame{}, client{};
  GetWindowRect(window_->window, &frame);
  MapWindowPoints(HWND_DESKTOP, GetParent(window_->window), reinterpret_cast<POINT*>(&frame), 2);
  GetClientRect(window_->window, &client);
  RECT device = DeviceRect(rows);
  int32_t cut = client.bottom - (device.top + device.bottom) / 2;
  ASSERT_GT(cut, 0);
  MoveWindow(window_->window, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top - cut, TRUE);
  Pump();
  RECT work = Record().workRect;
  ASSERT_LT(work.bottom, device.bottom);
  ASSERT_GT(work.bottom, Device(cell.right, cell.bottom).y);
  Click(Device((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  ASSERT_EQ(Record().mode, 1);
  int32_t first = 0, current = 0;
  auto state = [&] {
    WithForm([&](FormRecord* form) {
      first = GetTableFirstRow(FormObjAt(form, 0), 1);
      current = GetTableCurRow(FormObjAt(form, 0), 1);
    });
  };
  state();
  ASSERT_EQ(current, 1);
  RECT shown{device.left, device.top, device.right, std::min(device.bottom, work.bottom)};
  int32_t scrolls = 0;
  for (int32_t step = 0; step < 20 && scrolls < 3; ++step) {
    int32_t before = first;
    Key(VK_DOWN);
    state();
    if (first == before) continue;
    ++scrolls;
    std::vector<COLORREF> stepped = Pixels(shown);
    InvalidateRect(window_->window, nullptr, TRUE);
    EXPECT_EQ(stepped, Pixels(shown)) << "after Down to row " << current;
  }
  EXPECT_EQ(scrolls, 3);
}

INSTANTIATE_TEST_SUITE_P(Views, QueryRowsWalk,
                         ::testing::Values(RowWalkView{1, 1, 0, 0}, RowWalkView{1, 3, 0, 0},
                                           RowWalkView{1, 2, 1, 0}, RowWalkView{3, 1, 0, 0},
                                           RowWalkView{4, 3, 0, 0}, RowWalkView{5, 1, 0, 1}),
                         [](const ::testing::TestParamInfo<RowWalkView>& info) {
                           const RowWalkView& v = info.param;
                           return "Zoom" + std::to_string(v.zoom) + "Down" + std::to_string(v.down) + "Across" +
                                  std::to_string(v.across);
                         });

}  // namespace

namespace {

// A table drawn with the tool has one column bound to no field. Replacing
// it with MOL and adding SOURCE in Table Properties gives two columns that
// share the drawn width: both lie within the table's frame, and the
// printed page shows both headers.
TEST_F(FormMouseRun, ColumnsChosenForANewTableShareItsWidthOnScreenAndInPrint) {
  POINT at = Corner();
  POINT a = FormPoint(at);
  POINT b = FormPoint(POINT{at.x + 360, at.y + 120});
  DrawWithTool(2, a, b);
  Tool(0);
  ASSERT_EQ(Objects(kObjTable), 1);
  RECT drawn = Coords(kObjTable);
  bool answered = false;
  VokaAgentAddStep([&answered] {
    HWND d = VokaAgentFindWindow(nullptr, "Table Properties");
    ASSERT_NE(d, HWND(0));
    HWND fields = GetDlgItem(d, 110);
    auto next = [fields](HTREEITEM item, WPARAM how) {
      return reinterpret_cast<HTREEITEM>(SendMessageA(fields, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    };
    auto choose = [&](const char* name) {
      // The root follows "(no field)"; its fields are its children.
      HTREEITEM root = next(next(nullptr, TVGN_ROOT), TVGN_NEXT);
      for (HTREEITEM item = next(root, TVGN_CHILD); item != nullptr; item = next(item, TVGN_NEXT)) {
        char text[64] = "";
        TVITEMA tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = sizeof text;
        SendMessageA(fields, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        if (std::string(text).find(name) != std::string::npos) {
          SendMessageA(fields, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
          return true;
        }
      }
      return false;
    };
    ASSERT_TRUE(choose("mol"));
    SendMessageA(d, WM_COMMAND, 115, 0);  // Replace "(no field)"
    ASSERT_TRUE(choose("source"));
    SendMessageA(d, WM_COMMAND, 113, 0);  // Add
    SendMessageA(d, WM_COMMAND, IDOK, 0);
    answered = true;
  });
  DoubleClick(Device(POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}));
  ASSERT_TRUE(answered);
  RECT after = Coords(kObjTable);
  int32_t onePixel = UnitsPerThousandPixels() / 1000 + 1;
  EXPECT_NEAR(after.right, drawn.right, 2 * onePixel) << "the table keeps the width it was drawn with";
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, 0);
    ASSERT_EQ(GetTableColumnCount(table), 2);
    EXPECT_EQ(GetColumnField(table, 0), DSGetFieldNumber("MOL"));
    EXPECT_EQ(GetColumnField(table, 1), DSGetFieldNumber("SOURCE"));
    RECT inner{};
    GetObjInnerRect(table, &inner);
    int32_t w0 = GetColumnWidth(table, 0), w1 = GetColumnWidth(table, 1);
    EXPECT_NEAR(w0, w1, 2 * onePixel) << "the columns share the width";
    EXPECT_LE(ColumnEdgeX(table, 1) + w1, after.right + onePixel) << "the last column ends inside the frame";
  });

  // Printed in Browse mode, both columns are on the page.
  Mode(kModeBrowse);
  std::filesystem::remove_all(home_.path() + "/print");
  VokaAgentWhenWindow(nullptr, "Print", [](HWND print) { SendMessageA(print, WM_COMMAND, IDOK, 0); });
  ASSERT_TRUE(Menu(528));
  std::string pdf;
  if (std::filesystem::exists(home_.path() + "/print"))
    for (const auto& entry : std::filesystem::directory_iterator(home_.path() + "/print"))
      if (entry.path().extension() == ".pdf") pdf = entry.path().string();
  ASSERT_FALSE(pdf.empty()) << "a page was printed";
  std::string text = home_.path() + "/page.txt";
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + text + "'").c_str()), 0);
  std::ifstream in(text);
  std::stringstream page;
  page << in.rdbuf();
  EXPECT_NE(page.str().find("MOL"), std::string::npos) << page.str();
  EXPECT_NE(page.str().find("SOURCE"), std::string::npos) << page.str();
}

}  // namespace
