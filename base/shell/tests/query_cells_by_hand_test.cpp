// Query cells of a table box as the user meets them, on the browsing
// fixture (a LOTS table of 25 query rows, more than its box shows): the
// in-place edit of a cell stays inside the table box wherever the cell
// lies, zoomed and scrolled; a query entered by typing enables Save Query
// at once.
#include "base/browse/tests/browse_database.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/shell/tests/form_window_driver.h"
#include "base/browse/cell_entry.h"
#include "core/styledtext/edit_text.h"
#include "core/textedit/in_place_edit.h"
#include "vokalib/ds/ds_session.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kQuerySet = 1;

class QueryCellsByHand : public FormWindowDriver {
 protected:
  void SetUp() override {
    FormWindowDriver::SetUp();
    DSInit(10, nullptr);
    std::string error;
    std::string path = MakeBrowseDatabase(docs_, &error);
    DSEnd();
    ASSERT_FALSE(path.empty()) << error;
    ASSERT_EQ(Start(path), 1);
    ASSERT_FALSE(Windows().empty());
    window_ = Windows()[0];
    VokaTestAgentEnable(true);
  }

  RECT RowsRect() {
    RECT rows{};
    WithForm([&](FormRecord* form) { GetTableRowsRect(FormObjAt(form, kTableLots), &rows); });
    return rows;
  }
  RECT CellRect(int32_t row, int32_t column) {
    RECT cell{};
    WithForm([&](FormRecord* form) { GetTableCellRect(FormObjAt(form, kTableLots), kQuerySet, row, column, &cell); });
    return cell;
  }
  int32_t FirstRow() {
    int32_t first = -1;
    WithForm([&](FormRecord* form) { first = GetTableFirstRow(FormObjAt(form, kTableLots), kQuerySet); });
    return first;
  }
  int32_t CurrentRow() {
    int32_t row = -1;
    WithForm([&](FormRecord* form) { row = GetTableCurRow(FormObjAt(form, kTableLots), kQuerySet); });
    return row;
  }
  // The last query row whose top the rows area shows.
  int32_t LastShownRow() {
    RECT rows = RowsRect();
    int32_t last = -1;
    for (int32_t r = FirstRow(); r >= 0 && r < 25; ++r) {
      if (CellRect(r, 0).top >= rows.bottom) break;
      last = r;
    }
    return last;
  }
  // The edit window's outer edges in the form window's client pixels.
  RECT EditRect() {
    HWND edit = qelInPlaceEditWindow();
    RECT r{};
    if (edit == 0) return r;
    GetWindowRect(edit, &r);
    POINT origin{0, 0};
    ClientToScreen(window_->window, &origin);
    OffsetRect(&r, -origin.x, -origin.y);
    return r;
  }
  // The form scrolled until the table's rows lie within the window.
  void ShowTable() {
    RECT client{};
    GetClientRect(window_->window, &client);
    for (int i = 0; i < 200 && DeviceRect(RowsRect()).bottom > client.bottom - 40; ++i) ScrollLines(false, 1);
  }
  // A click into a cell of the row, at the middle of its shown part.
  void ClickCell(int32_t row, int32_t column) {
    RECT cell = CellRect(row, column);
    RECT rows = RowsRect();
    int32_t bottom = cell.bottom < rows.bottom ? cell.bottom : rows.bottom;
    Click(Device((cell.left + cell.right) / 2, (cell.top + bottom) / 2));
  }
  // The text the open in-place edit holds.
  std::string EditText() {
    char buffer[256] = {};
    EditTextHandle text = QELEditTextBuffer();
    if (text != 0) QELEditTextToStr(text, buffer, sizeof buffer);
    return buffer;
  }
  // The query text the current cell of the table shows.
  std::string CurrentCellText() {
    std::string text;
    WithForm([&](FormRecord* form) {
      QELGlobalHandle shown = CopyCurrentCellData(FormObjAt(form, kTableLots), kQuerySet, 0);
      if (shown == 0) return;
      text = static_cast<const char*>(QELGlobalLock(shown));
      QELGlobalUnlock(shown);
      qelGlobalFree(shown);
    });
    return text;
  }
  void Type(const std::string& text) {
    for (char c : text) {
      VokaAgentTypeText(std::string(1, c).c_str());
      Pump();
    }
  }
};

// A long entry typed into a query cell of the last row the table shows:
// the editor never reaches past the table box's rows, at 100 % and
// zoomed, with the table's rows scrolled or not. The query rows keep what
// the cases before typed, so later cases also open a cell that already
// holds more lines than the table shows.
TEST_F(QueryCellsByHand, TheEditOfAQueryCellStaysInsideTheTableBox) {
  struct Case {
    const char* name;
    int32_t zoom;     // View > Zoom item, 0 none
    int32_t scrolled;  // Down presses before the click
  };
  const Case cases[] = {{"at 100 %", 0, 0}, {"zoomed to 200 %", 6, 0}, {"rows scrolled", 0, 6},
                        {"zoomed to 133 % and scrolled", 5, 6}};
  const std::string text(40, 'w');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mode(kModeBrowse);
    Mode(kModeQuery);
    if (c.zoom != 0) {
      ASSERT_TRUE(Zoom(c.zoom));
    }
    ShowTable();
    ClickCell(0, 0);
    for (int32_t i = 0; i < c.scrolled; ++i) Key(VK_DOWN);
    Key(VK_ESCAPE);
    int32_t row = LastShownRow();
    ASSERT_GT(row, 0);
    if (c.scrolled != 0) {
      EXPECT_GT(FirstRow(), 0) << "the rows scrolled";
    }
    ClickCell(row, 0);
    ASSERT_EQ(CurrentRow(), row);
    Type("a " + text + " " + text);
    ASSERT_TRUE(QELEditTextActive());
    RECT edit = EditRect();
    RECT rows = DeviceRect(RowsRect());
    EXPECT_LE(edit.bottom, rows.bottom + 1) << "edit " << edit.top << ".." << edit.bottom << ", rows " << rows.top
                                            << ".." << rows.bottom;
    EXPECT_GE(edit.top, rows.top - 1);
    EXPECT_LE(edit.right, rows.right + 1);
    Key(VK_TAB);
    if (c.zoom != 0) {
      ASSERT_TRUE(Zoom(1));
    }
  }
}

// A key typed into a query cell or box that already holds a query, with
// no edit open, starts a new entry: the typed key replaces the text, and
// what follows is typed after it ("w" then "x" into "q" gives "wx"), not
// in front of the old text.
TEST_F(QueryCellsByHand, AKeyTypedIntoAFilledEntryReplacesItsText) {
  struct Case {
    const char* name;
    bool cell;  // a query cell of the table, else the SMILES box
  };
  const Case cases[] = {{"a query cell", true}, {"a query box", false}};
  Mode(kModeQuery);
  ShowTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto open = [&] {
      if (c.cell) {
        ClickCell(0, 0);
      } else {
        RECT box = Coords(kObjBox, kBoxSmiles);
        Click(Device((box.left + box.right) / 2, (box.top + box.bottom) / 2));
      }
    };
    auto stored = [&] {
      if (c.cell) return CurrentCellText();
      std::string text;
      WithForm([&](FormRecord* form) { text = BoxTextOf(form, kBoxSmiles, kQuerySet); });
      return text;
    };
    open();
    ASSERT_TRUE(QELEditTextActive());
    Type("q");
    Key(VK_ESCAPE);  // the focus back in the form ends the edit
    ASSERT_FALSE(QELEditTextActive());
    ASSERT_EQ(stored(), "q");
    Type("w");
    ASSERT_TRUE(QELEditTextActive()) << "the typed key opens the entry";
    EXPECT_EQ(EditText(), "w");
    Type("x");
    EXPECT_EQ(EditText(), "wx");
    Key(VK_ESCAPE);
    EXPECT_EQ(stored(), "wx");
    // Keys typed faster than the focus moves into the new edit reach the
    // form window, and go on after the first.
    VokaAgentTypeText("yz");
    Pump();
    EXPECT_EQ(EditText(), "yz");
    Key(VK_ESCAPE);
    EXPECT_EQ(stored(), "yz");
  }
}

// Query rows typed at 200 % and then seen at 100 % are as high as a row
// typed at 100 %: a text row's height does not follow the zoom it was
// typed at, so its text is not cut after zooming back.
TEST_F(QueryCellsByHand, QueryRowsTypedZoomedKeepTheirHeightAtAnotherZoom) {
  auto height = [&](int32_t row) {
    int32_t h = 0;
    WithForm([&](FormRecord* form) { h = GetTableRowHeight(FormObjAt(form, kTableLots), kQuerySet, row); });
    return h;
  };
  Mode(kModeQuery);
  ASSERT_TRUE(Zoom(6)) << "View > Zoom > 200 %";
  ShowTable();
  ClickCell(0, 0);
  Type("L1");
  ClickCell(1, 0);
  Type("L2");
  Key(VK_ESCAPE);
  ASSERT_TRUE(Zoom(1)) << "View > Zoom > 100 %";
  ShowTable();
  ClickCell(2, 0);
  Type("L3");
  Key(VK_ESCAPE);
  // Heights are kept rounded to whole pixels of the zoom they were laid
  // out at: equal within one pixel of 100 %.
  const int32_t pixel = (UnitsPerThousandPixels() + 999) / 1000;
  EXPECT_GT(height(2), 0);
  for (int32_t row = 0; row < 2; ++row) EXPECT_NEAR(height(row), height(2), pixel) << "row " << row;
  ASSERT_TRUE(Zoom(6));
  ShowTable();
  ClickCell(3, 0);
  Type("L4");
  Key(VK_ESCAPE);
  for (int32_t row = 0; row < 3; ++row) EXPECT_NEAR(height(row), height(3), pixel) << "row " << row << " at 200 %";
}

// After typing into query cells at 200 % and zooming back to 100 %, the
// window shows what a fresh repaint of it draws: no frame of a current
// cell is left behind in either table, the branched one included.
TEST_F(QueryCellsByHand, ZoomingBackLeavesNoStrayCellFrame) {
  Mode(kModeQuery);
  ASSERT_TRUE(Zoom(6)) << "View > Zoom > 200 %";
  ShowTable();
  // A cell of the branched table made current first, then the other.
  RECT branched{};
  WithForm([&](FormRecord* form) { GetTableCellRect(FormObjAt(form, kTableBranched), kQuerySet, 0, 0, &branched); });
  Click(Device((branched.left + branched.right) / 2, (branched.top + branched.bottom) / 2));
  Type("L9");
  ClickCell(0, 0);
  Type("L1");
  ClickCell(1, 0);
  Type("L2");
  Key(VK_ESCAPE);
  ASSERT_TRUE(Zoom(1)) << "View > Zoom > 100 %";
  RECT client{};
  GetClientRect(window_->window, &client);
  for (int32_t table : {kTableLots, kTableBranched}) {
    SCOPED_TRACE(table == kTableLots ? "the table typed into" : "the branched table");
    RECT coords{};
    WithForm([&](FormRecord* form) { coords = FormObjAt(form, table)->coords; });
    RECT area = DeviceRect(coords);
    IntersectRect(&area, &area, &client);
    ASSERT_FALSE(IsRectEmpty(&area)) << "the table lies in the window";
    std::vector<COLORREF> shown = Pixels(area);
    InvalidateRect(window_->window, nullptr, TRUE);
    std::vector<COLORREF> fresh = Pixels(area);
    size_t differ = 0;
    for (size_t i = 0; i < shown.size() && i < fresh.size(); ++i) differ += shown[i] != fresh[i] ? 1 : 0;
    EXPECT_EQ(differ, 0u) << "pixels that differ from a fresh repaint";
  }
}

}  // namespace

// Search > Save Query as the user opens the menu in Query mode after
// typing a query: Tab has opened the next entry by then (or the typed
// entry is still open), and Save Query is enabled all the same; with an
// empty entry open and no query it stays greyed. Each case starts from
// Edit > Clear Data > Form, which empties the query of boxes and tables.
TEST_F(QueryCellsByHand, SaveQueryIsEnabledOnceAQueryIsTyped) {
  struct Case {
    const char* name;
    bool cell;  // typed into a query cell of the table, else the SMILES box
    const char* typed;
    bool tab;
    bool enabled;
  };
  const Case cases[] = {
      {"an empty entry open", false, "", false, false},
      {"a box's query, then Tab", false, "c1ccccc1", true, true},
      {"a box's query still open", false, "CCO", false, true},
      {"a query cell, then Tab", true, "L1", true, true},
  };
  Mode(kModeQuery);
  ShowTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Menu(5377)) << "Edit > Clear Data > Form";
    std::string left;
    WithForm([&](FormRecord* form) { left = BoxTextOf(form, kBoxSmiles, kQuerySet); });
    EXPECT_EQ(left, "") << "Clear Data > Form empties the boxes' query";
    ASSERT_FALSE(MenuEnabled(1808)) << "an empty form has no query to save";
    if (c.cell) {
      ClickCell(0, 0);
    } else {
      RECT box = Coords(kObjBox, kBoxSmiles);
      Click(Device((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    }
    ASSERT_TRUE(QELEditTextActive());
    Type(c.typed);
    if (c.tab) Key(VK_TAB);
    EXPECT_TRUE(QELEditTextActive()) << "an entry is open as the menu is pulled down";
    for (int pull = 0; pull < 3; ++pull) EXPECT_EQ(MenuEnabled(1808), c.enabled) << "pull " << pull;
    Key(VK_ESCAPE);
  }
}
