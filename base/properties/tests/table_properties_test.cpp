// Table properties: the scope of a run, adding the columns of a parent
// field, keeping the query rows when the columns keep their fields, and
// several tables taking only what the user decided.
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/properties/property_differences.h"
#include "base/properties/table_properties.h"
#include "base/shell/tests/base_program.h"
#include "vokalib/ds/ds_fields.h"

#include <cstdlib>
#include <deque>
#include <vector>

namespace {

// The arguments are the column count and the number of selected columns. A lone column gives the
// single-column scope whether selected or not. With more columns, selecting none or all of them
// means the whole table: of three, 0 and 3 agree, while 1 and 2 give narrower scopes.
TEST(TableScope, FollowsTheColumnsAndTheirSelection) {
  EXPECT_EQ(TablePropScope(1, 0), kScopeSingleColumnTable);
  EXPECT_EQ(TablePropScope(1, 1), kScopeSingleColumnTable);
  EXPECT_EQ(TablePropScope(3, 0), kScopeTable);
  EXPECT_EQ(TablePropScope(3, 3), kScopeTable);
  EXPECT_EQ(TablePropScope(3, 1), kScopeOneColumn);
  EXPECT_EQ(TablePropScope(3, 2), kScopeSomeColumns);
}

// Each test runs with the program started on a database and with its own form. AddTable puts live
// tables on that form, while Copy makes detached objects that the fixture owns.
class TableProperties : public BaseProgramTest {
 protected:
  void SetUp() override {
    BaseProgramTest::SetUp();
    ASSERT_EQ(Start(Database("a.db")), 1);
    form_ = NewEmptyForm(4);
    ASSERT_NE(form_, 0u);
  }
  void TearDown() override {
    // The copies belong to no form, so FreeForm would not reach them. They go first, while the
    // program that the base class shuts down is still running.
    for (FormObject& o : scratch_) FreeFormObjData(&o);
    // TearDown also runs after a failed assertion in SetUp, when there may be no form yet.
    if (form_ != 0) FreeForm(form_);
    BaseProgramTest::TearDown();
  }
  // Gives a table with exactly the listed fields, in order; an empty list leaves no columns and a
  // repeated field gets a column each time. The check is an EXPECT because ASSERT cannot be used
  // in a function that returns a value.
  FormObject* AddTable(const std::vector<int32_t>& fields) {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    FormObject scratch{};
    scratch.kind = kObjTable;
    NewTableBlock(&scratch);
    RECT r{0, 0, 4000, 2000};
    FormObject* table = AddFormObj(form, kObjTable, &r, nullptr, scratch.data);
    QELGlobalUnlock(form_);
    EXPECT_NE(table, nullptr);
    while (table != nullptr && GetTableColumnCount(table) > 0) DeleteTableColumn(table, 0);
    for (int32_t f : fields) AppendTableColumn(table, f, 1000);
    return table;
  }
  // Copies the field numbers out under the lock, so the caller can compare them after the block is
  // unlocked.
  std::vector<int32_t> Fields(FormObject* table) {
    std::vector<int32_t> out;
    LockFormObj(table);
    for (int32_t c = 0; c < table->table->columnCount; ++c) out.push_back(TableColumn(table->table, c)->display.field);
    UnlockFormObj(table);
    return out;
  }
  // A deep copy, freed after the test.
  FormObject* Copy(FormObject* table) {
    // The element joins the list before it is filled, so TearDown frees it whatever happens later
    // in the test.
    scratch_.emplace_back();
    EXPECT_EQ(CopyFormObj(&scratch_.back(), table), 1);
    return &scratch_.back();
  }

  QELGlobalHandle form_ = 0;
  // Growing a deque at its end leaves existing elements in place. A vector could move them and
  // break the pointers Copy has already returned.
  std::deque<FormObject> scratch_;  // stable addresses
};

TEST_F(TableProperties, AddingAParentFieldAddsEachDescendantWithoutAColumn) {
  int32_t mol = DSGetFieldNumber("MOL");
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t root = DSGetFieldParent(source);
  FormObject* table = AddTable({source});
  TableEdit edit;
  EXPECT_EQ(AddFieldColumns(edit, table, root), 1);
  // SOURCE already has a column and is skipped, so only MOL is appended, after it.
  EXPECT_EQ(Fields(table), (std::vector<int32_t>{source, mol}));
  EXPECT_EQ(edit.graphicCount, 1);
  EXPECT_EQ(AddFieldColumns(edit, table, mol), 0) << "a field with a column is left out";
  EXPECT_EQ(AddFieldColumns(edit, table, -1), 1);
  EXPECT_EQ(AddFieldColumns(edit, table, -1), 1) << "no field may come again";
  EXPECT_EQ(Fields(table).size(), 4u);
}

TEST_F(TableProperties, ColumnsThatKeepTheirFieldsKeepTheQueryRows) {
  int32_t mol = DSGetFieldNumber("MOL");
  int32_t source = DSGetFieldNumber("SOURCE");
  FormObject* table = AddTable({mol, source});
  FormObject* copy = Copy(table);
  EXPECT_FALSE(ColumnLayoutChanged(copy, table));
  FormObject* aside = Copy(table);
  // Marks for the two data sets; no rows are stored behind them.
  LockFormObj(table);
  // Two different values show that each set returns to its own slot.
  table->table->sets[1].firstRow = 7;
  table->table->sets[2].firstRow = 3;
  UnlockFormObj(table);
  // The sets move from the second argument to the first, leaving the source at 0; the later call
  // with swapped arguments brings them back.
  MoveTableDataSets(aside, table);
  LockFormObj(table);
  EXPECT_EQ(table->table->sets[1].firstRow, 0);
  UnlockFormObj(table);
  MoveTableDataSets(table, aside);
  LockFormObj(table);
  EXPECT_EQ(table->table->sets[1].firstRow, 7);
  EXPECT_EQ(table->table->sets[2].firstRow, 3);
  UnlockFormObj(table);
  // The copy now reads SOURCE, MOL against MOL, SOURCE: same fields, same count, so order alone
  // must count as a change.
  MoveTableColumn(copy, 0, 1);
  EXPECT_TRUE(ColumnLayoutChanged(copy, table)) << "a moved column changes the layout";
  FormObject* shorter = Copy(table);
  DeleteTableColumn(shorter, 1);
  EXPECT_TRUE(ColumnLayoutChanged(shorter, table));
}

TEST_F(TableProperties, SeveralTablesTakeOnlyDecidedSettings) {
  int32_t source = DSGetFieldNumber("SOURCE");
  FormObject* first = AddTable({source});
  FormObject* second = AddTable({source, source});
  LockFormObj(first);
  // The tables disagree on the dividers and agree on the header height, giving one undecided and
  // one decided setting.
  first->table->rowDividers = 1;
  first->table->headerHeight = 300;
  UnlockFormObj(first);
  LockFormObj(second);
  second->table->rowDividers = 0;
  second->table->headerHeight = 300;
  UnlockFormObj(second);
  TableEdit edit;
  edit.scope = kScopeTables;
  FormObject* copy = Copy(first);
  // The lock is held until both tables are updated, because edit.copy takes over the table pointer
  // and is read and written through it.
  ASSERT_EQ(LockFormObj(copy), 1);
  edit.copy = *copy;
  edit.haveCopy = true;
  CompareTableProperties(edit, second);
  EXPECT_TRUE(edit.tableDiff & kTDiffRowDividers);
  EXPECT_FALSE(edit.tableDiff & kTDiffHeaderWidth);
  edit.copy.table->headerHeight = 500;
  // The difference bit is still set, so this 1 must not reach the second table. The height goes
  // from 300 to 500 in both.
  edit.copy.table->rowDividers = 1;
  ApplyTableProperties(edit, first);
  ApplyTableProperties(edit, second);
  UnlockFormObj(copy);
  LockFormObj(first);
  LockFormObj(second);
  EXPECT_EQ(first->table->headerHeight, 500);
  EXPECT_EQ(second->table->headerHeight, 500);
  EXPECT_EQ(first->table->rowDividers, 1);
  EXPECT_EQ(second->table->rowDividers, 0) << "undecided: each keeps its own";
  UnlockFormObj(second);
  UnlockFormObj(first);
}

TEST_F(TableProperties, ColumnsKeepTheirFieldsAndUndecidedAlignments) {
  int32_t mol = DSGetFieldNumber("MOL");
  int32_t source = DSGetFieldNumber("SOURCE");
  FormObject* table = AddTable({mol, source});
  LockFormObj(table);
  TableColumn(table->table, 0)->labelAlign = 0x110;
  TableColumn(table->table, 1)->labelAlign = 0x440;
  TableEdit edit;
  edit.scope = kScopeTable;
  // The column record is duplicated while the table is locked and stays usable afterwards; it has
  // to be released with FreeColumnRecord.
  CopyColumnRecord(&edit.column, TableColumn(table->table, 0));
  UnlockFormObj(table);
  edit.haveColumn = true;
  // The first column is counted by hand, since the comparison below only visits column 1.
  CountColumnField(edit, DSGetFieldType(mol));
  CompareColumnProperties(edit, table, 1);
  EXPECT_TRUE(edit.columnDiff & kDiffLabelAlign);
  EXPECT_TRUE(edit.columnDiff & kDiffField);
  // No difference was set up for this setting, so the value reaches both columns, unlike the label
  // alignment.
  edit.column.patternIndex = 5;
  ApplyColumnProperties(edit, table, 0);
  ApplyColumnProperties(edit, table, 1);
  LockFormObj(table);
  EXPECT_EQ(TableColumn(table->table, 0)->labelAlign, 0x110);
  EXPECT_EQ(TableColumn(table->table, 1)->labelAlign, 0x440);
  EXPECT_EQ(TableColumn(table->table, 1)->patternIndex, 5);
  EXPECT_EQ(TableColumn(table->table, 1)->display.field, source) << "fields change only through the copy";
  UnlockFormObj(table);
  FreeColumnRecord(&edit.column);
}

}  // namespace

namespace {

TEST_F(TableProperties, FirstColumnsOfAnEmptyTableShareItsWidth) {
  FormObject* table = AddTable({});
  ASSERT_EQ(GetTableColumnCount(table), 0);
  RECT rows{};
  // The width is measured while the table is still empty, as the yardstick for the new columns.
  GetTableRowsRect(table, &rows);
  int32_t total = rows.right - rows.left;
  ASSERT_GT(total, 0);
  FormObject* copy = Copy(table);
  TableEdit edit;
  ASSERT_EQ(AddFieldColumns(edit, copy, -1), 1);
  ASSERT_EQ(AddFieldColumns(edit, copy, -1), 1);
  ASSERT_EQ(AddFieldColumns(edit, copy, -1), 1);
  // The columns were added to the copy only; the live table gets them here.
  ReplaceTableFromCopy(table, copy);
  ASSERT_EQ(GetTableColumnCount(table), 3);
  LockFormObj(table);
  int32_t w0 = TableColumn(table->table, 0)->width;
  int32_t w1 = TableColumn(table->table, 1)->width;
  int32_t w2 = TableColumn(table->table, 2)->width;
  UnlockFormObj(table);
  EXPECT_EQ(w0, w1);
  EXPECT_NEAR(w0, total / 3, 8);
  // For a total of 3000, the first width is near 1000 and the last may differ from it by up to
  // 108, yet the sum must stay within 16 of 3000.
  EXPECT_LE(std::abs(w2 - w0), w0 / 10 + 8) << "the last takes the rest, within a tenth";
  EXPECT_NEAR(w0 + w1 + w2, total, 16);
}

}  // namespace
