// Table boxes on screen: the current row scrolls by one row or jumps, and
// the rows of a table are exported as text with structure columns empty.
#include "base/forms/current_object.h"
#include "base/forms/table_screen.h"
#include "base/forms/tests/forms_fixture.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/locale/date_time.h"
#include "platform/draw_recorder.h"
#include "vokalib/ds/ds_records.h"

#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/status_codes.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Holds one table with two columns and, in set 0, twelve rows of height 200. Each test starts with
// row 0 first and row 4 current, and with the area cut through row 5, so rows 0 to 4 show whole.
// The row numbers expected in the tests follow from that layout.
class TableScreenTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    RECT r{0, 0, 399, 399};
    window_ = QELCreateWindow("form", &r, 0, RecordingCallback);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(QELPushWindow(window_), 1);
    form_ = NewEmptyForm(2);
    record_ = static_cast<FormRecord*>(QELGlobalLock(form_));
    // The scratch object only carries the new table block; the form's own object is built from its
    // data handle.
    FormObject scratch{};
    NewTableBlock(&scratch);
    RECT coords{100, 100, 2000, 3000};
    int32_t index = -1;
    table_ = AddFormObj(record_, kObjTable, &coords, &index, scratch.data);
    ASSERT_NE(table_, nullptr);
    AppendTableColumn(table_, -1, 900);
    AppendTableColumn(table_, -1, 900);
    UpdateTableGeometry(table_);
    ASSERT_EQ(NewTableRowStore(table_, 0), 1);
    for (int32_t r = 0; r < 12; ++r) {
      ASSERT_EQ(InsertTableRow(table_, 0, r), 1);
      SetTableRowHeight(table_, 0, r, 200);
    }
    // The rows area ends halfway down row 5.
    RECT row5{};
    GetTableCellRect(table_, 0, 5, 0, &row5);
    RECT rows{};
    GetTableRowsRect(table_, &rows);
    // The bottom edge moves by a difference, so nothing here needs to know how much height the
    // header takes. With row 5 at 1500 and the area ending at 2900, for example, the edge moves by
    // 1600 - 2900 = -1300. The geometry must be updated again afterwards.
    table_->coords.bottom += (row5.top + 100) - rows.bottom;
    UpdateTableGeometry(table_);
    SetTableFirstRow(table_, 0, 0);
    SetTableCurRow(table_, 0, 4);
  }
  void TearDown() override {
    // The lock taken in SetUp is given back before the form is freed, and the window stack is
    // emptied before the base fixture shuts down.
    QELGlobalUnlock(form_);
    FreeForm(form_);
    while (qelTargetDepth() > 0) QELPopWindow();
    FrameworkTest::TearDown();
  }
  QELWindowRecord* window_ = nullptr;
  QELGlobalHandle form_ = 0;
  FormRecord* record_ = nullptr;
  FormObject* table_ = nullptr;
};

TEST_F(TableScreenTest, TheNextRowHalfBelowTheAreaScrollsItIntoView) {
  // Row 5 lacks 100 units at the bottom, and scrolling away row 0 gives 200, so a single row is
  // enough and row 1 becomes first.
  MoveTableCurRow(table_, 0, 5, 1);
  EXPECT_EQ(GetTableCurRow(table_, 0), 5);
  EXPECT_EQ(GetTableFirstRow(table_, 0), 1);
  RECT cell{}, rows{};
  GetTableCellRect(table_, 0, 5, 0, &cell);
  GetTableRowsRect(table_, &rows);
  EXPECT_LE(cell.bottom, rows.bottom);
  RECT current{};
  ASSERT_TRUE(GetTableCurCellRect(table_, 0, &current));
  EXPECT_EQ(current.top, cell.top);
}

TEST_F(TableScreenTest, AFarRowBecomesTheFirstRow) {
  // Row 9 is five rows past the current one and wholly out of view, so the table jumps to it
  // instead of stepping.
  MoveTableCurRow(table_, 0, 9, 1);
  EXPECT_EQ(GetTableCurRow(table_, 0), 9);
  EXPECT_EQ(GetTableFirstRow(table_, 0), 9);
}

TEST_F(TableScreenTest, ARowAlreadyInViewScrollsNothing) {
  MoveTableCurRow(table_, 0, 2, 1);
  EXPECT_EQ(GetTableCurRow(table_, 0), 2);
  EXPECT_EQ(GetTableFirstRow(table_, 0), 0);
}

TEST_F(TableScreenTest, ASetWithoutRowsHasNoCurrentCell) {
  // Set 1 gets a store but no rows, so the requested row 3 cannot exist: the current row becomes
  // -1 and the cell rectangle is filled with -1.
  ASSERT_EQ(NewTableRowStore(table_, 1), 1);
  MoveTableCurRow(table_, 1, 3, 1);
  EXPECT_EQ(GetTableCurRow(table_, 1), -1);
  ASSERT_TRUE(LockFormObj(table_));
  // The rectangle is copied while the object is locked, so the checks can run after the unlock.
  RECT current = table_->table->sets[1].curCellRect;
  UnlockFormObj(table_);
  EXPECT_EQ(current.left, -1);
  EXPECT_EQ(current.bottom, -1);
}

TEST_F(TableScreenTest, RowTopsFollowTheFirstRowAndVisibleRowsAreCounted) {
  int32_t top0 = GetTableRowTop(table_, 0, 0, nullptr);
  int32_t top2 = GetTableRowTop(table_, 0, 2, nullptr);
  // Two rows of 200 lie between the tops; the comparison leaves room for extra pixels between
  // rows.
  EXPECT_GE(top2 - top0, 400);
  // Rows 0 to 4 are whole and row 5 is half shown; a partly visible row counts.
  EXPECT_EQ(CountVisibleTableRows(table_, 0), 6);
  RECT second{};
  GetColumnExtent(table_, 1, &second);
  // The point lies midway across column 1 and 50 units into row 3, clear of the cell edges. The
  // column starts at -2 so that the 1 checked below must have been written by the call.
  POINT inRow3{(second.left + second.right) / 2, GetTableRowTop(table_, 0, 3, nullptr) + 50};
  int32_t column = -2;
  EXPECT_EQ(FindTableCellAt(table_, 0, inRow3, &column), 3);
  EXPECT_EQ(column, 1);
}

TEST_F(FormsTest, TableRowsAreWrittenAsTextWithStructureColumnsEmpty) {
  OpenTreeDatabase();
  for (int32_t id = 1; id <= 2; ++id) {
    ASSERT_EQ(DSSetCursorContext(0), 1);
    ASSERT_EQ(DSNewEntry(), 1);
    ASSERT_EQ(DSPutField(1, &id, 4), 1);
    std::string note = "note " + std::to_string(id);
    ASSERT_EQ(DSPutField(9, note.c_str(), -1), 1);
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  }
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSSetCursorIndex(1), 1);
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* table = AddTable(record);
  ASSERT_EQ(GetTableColumnCount(table), 1);
  SetColumnField(table, 0, 1);
  AppendTableColumn(table, 8, 500);
  AppendTableColumn(table, 9, 500);
  // An unbound column writes its default data: today's date.
  AppendTableColumn(table, -1, 500);
  ASSERT_TRUE(LockFormObj(table));
  TableColumn(table->table, 3)->display.defaultKind = kDefaultDate;
  UnlockFormObj(table);
  CalcTableKind(table);
  // The writer is given the form and not the table, so the table is first made the form's current
  // object.
  table->flags |= kObjCurrent;
  FindCurFormObj(record);
  ASSERT_EQ(record->current, 0);
  // The status display hears the start and each record's index.
  static std::vector<std::pair<int32_t, int32_t>> heard;
  // The list is static so that the callback can reach it without a capture, which a plain function
  // pointer does not allow. It outlives the test, so a repeated run must start by clearing it.
  heard.clear();
  DSStatusProc previous = DSSetStatusCallback([](int32_t code, int32_t value, int32_t) -> int32_t {
    heard.emplace_back(code, value);
    return code == kStatusRecordNumber ? 1 : 0;
  });
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  EXPECT_EQ(WriteTableRowsText(out, record), 1);
  // Closing the stream flushes it and makes the text pointer and size final, so both are read only
  // after this. The buffer then belongs to the test, which frees it.
  std::fclose(out);
  DSSetStatusCallback(previous);
  int32_t today = 0;
  QELGetCurrentDate(&today);
  QELGlobalHandle date = QELDateString(today);
  ASSERT_NE(date, 0u);
  // The expected date comes from the same locale function, so the test does not depend on one date
  // format. The text is copied before its handle is unlocked and freed.
  std::string shown = static_cast<const char*>(QELGlobalLock(date));
  QELGlobalUnlock(date);
  qelGlobalFree(date);
  EXPECT_EQ(std::string(text, size), "1\t\tnote 1\t" + shown + "\n2\t\tnote 2\t" + shown + "\n");
  std::free(text);
  std::vector<std::pair<int32_t, int32_t>> walk;
  // Other status codes may come in between and are ignored. Busy reports are kept although none is
  // expected, so a single one makes the comparison fail.
  for (const auto& h : heard)
    if (h.first == 25 || h.first == kStatusRecordNumber || h.first == kStatusBusy) walk.push_back(h);
  std::vector<std::pair<int32_t, int32_t>> expected{{25, 0}, {kStatusRecordNumber, 1}, {kStatusRecordNumber, 2}};
  EXPECT_EQ(walk, expected);
  QELGlobalUnlock(form);
}

// A row without a height takes the tallest line of its columns' fonts,
// whichever column holds it, and keeps it; a stored height stands.
TEST_F(TableScreenTest, ARowWithoutHeightTakesTheTallestColumnFontAndKeepsIt) {
  // Sets one font size per column and then clears the height of row 0, so the read that follows
  // has to measure it again. Returns -1 if the table cannot be locked.
  auto sized = [&](int32_t first, int32_t second) -> int32_t {
    for (int32_t c = 0; c < 2; ++c) {
      if (!LockFormObj(table_)) return -1;
      SetDisplayFontParts(&TableColumn(table_->table, c)->display, 1, c == 0 ? first : second, 0, 0, 1, "Arial");
      UnlockFormObj(table_);
    }
    SetTableRowHeight(table_, 0, 0, 0);
    return GetTableRowHeight(table_, 0, 0);
  };
  const int32_t small = sized(100, 100);
  const int32_t tall = sized(100, 300);
  EXPECT_GT(tall, small);
  // Swapping the sizes must give the same height, which shows that neither the first nor the last
  // column decides alone.
  EXPECT_EQ(sized(300, 100), tall);
  EXPECT_EQ(GetTableRowHeight(table_, 0, 0), tall) << "kept";
  // A height that is known is not measured again.
  SetTableRowHeight(table_, 0, 1, 200);
  EXPECT_EQ(GetTableRowHeight(table_, 0, 1), 200);
  // A row past the store is measured and nothing is stored.
  EXPECT_EQ(GetTableRowHeight(table_, 0, 99), tall);
  EXPECT_EQ(GetTableRowCount(table_, 0), 12);
}

// The header line under the column labels is drawn only when the header
// is shown and has a height: a shown header of height 0 draws none.
TEST_F(TableScreenTest, AHeaderOfHeightZeroDrawsNoHeaderLine) {
  // Counts the recorded two-point lines whose ends share y but differ in x. Other parts of the
  // table may draw such lines too, so the results are compared with the count for a hidden header
  // of height 0, not with zero.
  auto horizontalLines = [&](int32_t height, int32_t shown) {
    SetTableHeaderHeight(table_, height);
    SetTableShowHeader(table_, shown);
    UpdateTableGeometry(table_);
    VokaDrawRecorderStart(window_->window);
    DrawTableBox(table_, 0, nullptr, 4);
    std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
    VokaDrawRecorderStop();
    int lines = 0;
    for (const VokaDrawRecord& r : log)
      if (r.kind == VOKA_DRAW_LINE && r.device.size() == 2 && r.device[0].y == r.device[1].y &&
          r.device[0].x != r.device[1].x)
        ++lines;
    return lines;
  };
  int none = horizontalLines(0, 0);
  EXPECT_EQ(horizontalLines(0, 1), none) << "shown, height 0";
  EXPECT_EQ(horizontalLines(300, 0), none) << "hidden, height 300";
  EXPECT_EQ(horizontalLines(300, 1), none + 1) << "shown, height 300";
}

// One row down moves the current cell up by the row's height and one
// device pixel more, or two with row dividers (the divider's own pixel).
TEST_F(TableScreenTest, OneRowDownScrollsByTheRowAndItsDividerPixels) {
  int32_t shift[2] = {0, 0};
  // The divider setting also serves as the index into shift. Each pass goes back to first row 0
  // and current row 2, so both measure the same single step.
  for (int32_t dividers : {0, 1}) {
    SetTableRowDividers(table_, dividers);
    SetTableFirstRow(table_, 0, 0);
    MoveTableCurRow(table_, 0, 2, 0);
    ASSERT_TRUE(LockFormObj(table_));
    int32_t before = table_->table->sets[0].curCellRect.top;
    UnlockFormObj(table_);
    ScrollTableOneRow(table_, 0, 1);
    EXPECT_EQ(GetTableFirstRow(table_, 0), 1) << dividers;
    ASSERT_TRUE(LockFormObj(table_));
    shift[dividers] = before - table_->table->sets[0].curCellRect.top;
    UnlockFormObj(table_);
  }
  // This window draws one unit to the pixel.
  ASSERT_EQ(QELYVirtual(1), 1);
  EXPECT_EQ(shift[0], 201);
  EXPECT_EQ(shift[1], 202);
}
