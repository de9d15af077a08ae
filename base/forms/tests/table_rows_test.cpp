// Row stores of table boxes: inserting and deleting rows, cells, and the
// limit on the lines of a variable-text cell.
#include "base/forms/tests/forms_fixture.h"

#include <cstring>
#include <string>

namespace {

QELGlobalHandle TextHandle(const std::string& text) {
  // The extra byte holds the terminating zero, which TextOf relies on to find the end. The handle
  // belongs to the caller.
  QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(text.size()) + 1);
  std::memcpy(QELGlobalLock(handle), text.c_str(), text.size() + 1);
  QELGlobalUnlock(handle);
  return handle;
}

std::string TextOf(QELGlobalHandle handle) {
  std::string text(static_cast<const char*>(QELGlobalLock(handle)));
  QELGlobalUnlock(handle);
  return text;
}

class TableRowsTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    form_ = NewForm();
    record_ = Lock(form_);
    table_ = AddTable(record_);
    ASSERT_NE(table_, nullptr);
  }
  void TearDown() override {
    QELGlobalUnlock(form_);
    FormsTest::TearDown();
  }
  // Rows numbered by their height, so a row's place shows where it went.
  void AddRows(int n) {
    for (int r = 0; r < n; ++r) {
      // Inserting at r, the number of rows so far, appends each row, so AddRows(3) gives heights
      // 100, 101, 102.
      ASSERT_EQ(InsertTableRow(table_, 0, r), 1);
      auto* head = static_cast<TableRowHead*>(GetTableRowPtr(table_, 0, r));
      head->height = 100 + r;
    }
  }
  int32_t HeightAt(int32_t row) { return static_cast<TableRowHead*>(GetTableRowPtr(table_, 0, row))->height; }

  QELGlobalHandle form_ = 0;
  FormRecord* record_ = nullptr;
  FormObject* table_ = nullptr;
};

// An inserted row has height 0, which tells it from the numbered ones. Row -5 becomes row 0,
// giving 0, 100, 101, 102, and row 99 is placed after the last, at index 4.
TEST_F(TableRowsTest, RowsOutsideTheStoreAreInsertedAtItsEnds) {
  AddRows(3);
  ASSERT_EQ(InsertTableRow(table_, 0, -5), 1);
  EXPECT_EQ(HeightAt(0), 0);
  EXPECT_EQ(HeightAt(1), 100);
  ASSERT_EQ(InsertTableRow(table_, 0, 99), 1);
  EXPECT_EQ(GetTableRowCount(table_, 0), 5);
  EXPECT_EQ(HeightAt(4), 0);
  EXPECT_EQ(HeightAt(3), 102);
}

TEST_F(TableRowsTest, DeletingARowMovesTheLaterRowsAndTheCurrentRowUp) {
  AddRows(5);
  SetTableCurRow(table_, 0, 4);
  DeleteTableRow(table_, 0, 2);
  EXPECT_EQ(GetTableRowCount(table_, 0), 4);
  EXPECT_EQ(HeightAt(2), 103);
  EXPECT_EQ(HeightAt(3), 104);
  // The current row follows its content: the row of height 104 was at 4 and is at 3 once row 2 is
  // gone.
  EXPECT_EQ(GetTableCurRow(table_, 0), 3);

  // The last row leaves an empty store of capacity 0.
  for (int k = 0; k < 4; ++k) DeleteTableRow(table_, 0, 0);
  EXPECT_EQ(GetTableRowCount(table_, 0), 0);
  ASSERT_EQ(LockFormObj(table_), 1);
  EXPECT_EQ(table_->table->sets[0].rowCapacity, 0);
  // The emptied store keeps a handle even at capacity 0, so having no rows is not the same as
  // having no store.
  EXPECT_NE(table_->table->sets[0].rowStore, 0u);
  UnlockFormObj(table_);
}

TEST_F(TableRowsTest, CellTextsGoToTheStringCacheAndRowsOwnTheirPaths) {
  AddRows(2);
  DataEntry entry{};
  entry.data = TextHandle("alpha");
  RECT rect{0, 0, 300, 200};
  SetColumnWidth(table_, 0, 500);
  // After this succeeds the test no longer frees entry.data. The text is kept in the string cache
  // and the cell holds only its index, with data 0.
  SetTableCell(table_, 0, 1, 0, &entry, &rect);
  DataEntry stored{};
  ASSERT_EQ(GetTableCell(table_, 0, 1, 0, &stored), 1);
  EXPECT_EQ(stored.data, 0u);
  EXPECT_GT(stored.stringIndex, 0);
  EXPECT_EQ(stored.reserved, -1);
  // The store has rows 0 and 1, so row 2 is refused.
  EXPECT_EQ(GetTableCell(table_, 0, 2, 0, &stored), 0);
  EXPECT_EQ(formtest::State().triggersFired, 2);  // before and after display

  FieldDisplay display{};
  GetColumnFieldDisplay(table_, 0, &display);
  ASSERT_EQ(GetTableCell(table_, 0, 1, 0, &stored), 1);
  ASSERT_EQ(LockFormObj(table_), 1);
  // The stored entry has no text of its own; it is looked up by index in the cache of set 0, which
  // is why the table is locked around the call. The copy is the caller's to free.
  QELGlobalHandle copy = CopyDisplayedData(&stored, &display, table_->table->sets[0].cache, 0);
  UnlockFormObj(table_);
  EXPECT_EQ(TextOf(copy), "alpha");
  qelGlobalFree(copy);

  // A refused display keeps the old value.
  formtest::State().triggerResults[6] = 1;
  DataEntry other{};
  other.data = TextHandle("beta");
  SetTableCell(table_, 0, 1, 0, &other, &rect);
  // A refused value stays with the caller, so it is freed here, unlike the accepted one above.
  qelGlobalFree(other.data);
  DataEntry kept{};
  GetTableCell(table_, 0, 1, 0, &kept);
  EXPECT_EQ(kept.stringIndex, stored.stringIndex);
}

TEST_F(TableRowsTest, ACopiedDataSetOwnsItsRows) {
  AddRows(3);
  DataEntry entry{};
  entry.data = TextHandle("query");
  RECT rect{0, 0, 300, 200};
  SetTableCell(table_, 1, 0, 0, &entry, &rect);  // no rows in set 1: refused softly
  qelGlobalFree(entry.data);
  CopyTableDataSet(table_, 2, 0);
  EXPECT_EQ(GetTableRowCount(table_, 2), 3);
  // Set 0 was the source of the copy; emptying it must leave the three rows of set 2 in place.
  ClearTableRows(table_, 0);
  EXPECT_EQ(GetTableRowCount(table_, 0), 0);
  EXPECT_EQ(GetTableRowCount(table_, 2), 3);
}

TEST(LimitTextLines, SixHundredLinesKeepTheFirst499) {
  std::string text;
  for (int k = 0; k < 600; ++k) text += "line\n";
  QELGlobalHandle handle = TextHandle(text);
  RECT rect{0, 0, 1000, 6000};
  LimitTextLines(handle, &rect);
  std::string kept = TextOf(handle);
  int breaks = 0;
  for (char c : kept) breaks += c == '\n';
  EXPECT_EQ(breaks, 498);  // the 499th break ends the text
  // Each line is 5 bytes with its break, and the last one kept loses its break: 499 * 5 - 1 =
  // 2494.
  EXPECT_EQ(kept.size(), 499u * 5 - 1);
  // The height goes down by whole line heights: 6000 / 600 is 10 a line, and 500 of them make
  // 5000.
  EXPECT_EQ(rect.bottom, 6000 / 600 * 500);
  qelGlobalFree(handle);
}

// The limit on bytes works apart from the limit on lines. Only a cut in lines lowers the
// rectangle, so its bottom stays at 700 here.
TEST(LimitTextLines, ALongTextWithoutBreaksKeeps32751BytesAndItsRectangle) {
  QELGlobalHandle handle = TextHandle(std::string(40000, 'x'));
  RECT rect{0, 0, 1000, 700};
  LimitTextLines(handle, &rect);
  EXPECT_EQ(TextOf(handle).size(), 32751u);
  EXPECT_EQ(rect.bottom, 700);
  qelGlobalFree(handle);
}

TEST(LimitTextLines, ShortTextsStayAsTheyAre) {
  // The literal is split because c is a hex digit and would otherwise be read as part of the \x01
  // escape.
  QELGlobalHandle handle = TextHandle("a\nb\x01" "c");
  RECT rect{0, 0, 10, 30};
  LimitTextLines(handle, &rect);
  EXPECT_EQ(TextOf(handle), "a\nb\x01" "c");
  EXPECT_EQ(rect.bottom, 30);
  qelGlobalFree(handle);
}

}  // namespace
