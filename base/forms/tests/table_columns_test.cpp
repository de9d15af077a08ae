// Table columns: default widths, splitting, moving, accessors without a
// block, and the table kind from the columns' fields.
#include "base/forms/tests/forms_fixture.h"

namespace {

// The form stays locked for the whole test, because record_ is the pointer its lock gave. TearDown
// unlocks it before the base fixture takes its own state down.
class TableColumnsTest : public FormsTest {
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
  // Widths given to the table's columns, the first one already there.
  void Widths(std::initializer_list<int32_t> widths) {
    // Column 0 comes with the table, so Widths({100, 200, 300}) appends two columns but sets three
    // widths.
    int32_t c = 0;
    for (int32_t w : widths) {
      if (c > 0) {
        ASSERT_EQ(AppendTableColumn(table_, -1, w), 1);
      }
      SetColumnWidth(table_, c++, w);
    }
  }

  QELGlobalHandle form_ = 0;
  FormRecord* record_ = nullptr;
  FormObject* table_ = nullptr;
};

TEST_F(TableColumnsTest, AColumnOfWidthZeroTakesTheOthersAverage) {
  Widths({100, 200, 300});
  ASSERT_EQ(AppendTableColumn(table_, -1, 0), 1);
  EXPECT_EQ(GetTableColumnCount(table_), 4);
  // The average is taken over the columns already there: (100 + 200 + 300) / 3 = 200.
  EXPECT_EQ(GetColumnWidth(table_, 3), 200);
  // Before the last column the rule is the same.
  ASSERT_EQ(InsertTableColumn(table_, 0, -1, 0), 1);
  // The column appended above now counts as well: 800 / 4 is 200 again.
  EXPECT_EQ(GetColumnWidth(table_, 1), (100 + 200 + 300 + 200) / 4);
}

// Each column's extent keeps clear of the divider pens on both sides; laid
// out with the stored widths the table takes their total width.
TEST_F(TableColumnsTest, ColumnsAreLaidOutBetweenTheirDividers) {
  Widths({100, 200, 300});
  table_->penWidth = 5;
  SetColumnPenWidth(table_, 0, 3);
  SetColumnPenWidth(table_, 1, 0);
  UpdateTableGeometry(table_);
  RECT inner{};
  GetObjInnerRect(table_, &inner);
  // The stored widths add up to 600, and the table's own pen of 5 follows on the right.
  EXPECT_EQ(table_->coords.right, inner.left + 600 + 5);
  RECT e[3];
  for (int32_t c = 0; c < 3; ++c) GetColumnExtent(table_, c, &e[c]);
  // With p = 1 a pen of 3 takes (3 - 1) / 2 + 1 = 2 units from each neighbour, so column 0 ends at
  // 98 and column 1 starts at 102, counted from inner.left. A pen of 0 still takes 1 unit on
  // either side, giving 299 and 301. The last column meets the table's pen of 5 instead and ends 3
  // units short, at 597.
  const int32_t p = 1;
  EXPECT_EQ(e[0].left, inner.left);
  EXPECT_EQ(e[0].right, inner.left + 100 - ((3 - p) / 2 + p));
  EXPECT_EQ(e[1].left, inner.left + 100 + (3 - p) / 2 + p);
  EXPECT_EQ(e[1].right, inner.left + 300 - p);
  EXPECT_EQ(e[2].left, inner.left + 300 + p);
  EXPECT_EQ(e[2].right, inner.left + 600 - ((5 - p) / 2 + p));
  // The edge itself is the plain sum of the widths before it, 100 + 200, with no room taken off
  // for the pen.
  EXPECT_EQ(ColumnEdgeX(table_, 2), inner.left + 300);

  // Scaled, the widths fill the table's inner width in proportion.
  table_->coords.right = table_->coords.left + 1210;
  // The widths were 100, 200 and 300 of 600, so the first column gets a sixth of the inner width
  // and the last one half. The inner rectangle has to be read again, since the right side of the
  // table has moved.
  UpdateTableGeometryScaled(table_);
  GetObjInnerRect(table_, &inner);
  EXPECT_EQ(GetColumnWidth(table_, 0), (inner.right - inner.left) / 6);
  EXPECT_EQ(GetColumnWidth(table_, 2), (inner.right - inner.left) / 2);
}

TEST_F(TableColumnsTest, SplittingAColumnOf1000InThreeGives333Each) {
  Widths({1000});
  SplitTableColumn(table_, 0, 3);
  ASSERT_EQ(GetTableColumnCount(table_), 3);
  // 1000 / 3 is cut to 333, and the odd unit is given to no column, so the three together are 999
  // wide.
  for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(GetColumnWidth(table_, c), 333) << c;
}

// The last argument of MoveTableColumn is a distance, not a target: column 2 moved by 1 would
// leave the table, and a distance of 0 also answers 0. Column 0 moved by 2 turns 10, 20, 30 into
// 20, 30, 10.
TEST_F(TableColumnsTest, MovingPastEitherEndDoesNothing) {
  Widths({10, 20, 30});
  EXPECT_EQ(MoveTableColumn(table_, 0, -1), 0);
  EXPECT_EQ(MoveTableColumn(table_, 2, 1), 0);
  EXPECT_EQ(MoveTableColumn(table_, 1, 0), 0);
  EXPECT_EQ(MoveTableColumn(table_, 0, 2), 1);
  EXPECT_EQ(GetColumnWidth(table_, 0), 20);
  EXPECT_EQ(GetColumnWidth(table_, 1), 30);
  EXPECT_EQ(GetColumnWidth(table_, 2), 10);
}

TEST_F(TableColumnsTest, ANewColumnWithoutAFieldIsLabelledNoField) {
  ASSERT_EQ(AppendTableColumn(table_, -1, 100), 1);
  EditTextHandle label = GetColumnLabel(table_, 1);
  ASSERT_NE(label, 0u);
  char text[32] = {};
  QELEditTextToStr(label, text, sizeof text);
  EXPECT_STREQ(text, "(no field)");
}

// CalcColumnDividerState answers 1 while every column but the last has its divider. Clearing
// column 2 therefore changes nothing; clearing column 0 as well leaves only column 1 set, and the
// mixed state is 2.
TEST_F(TableColumnsTest, DividersOfAllColumnsAndTheStateOfAllButTheLast) {
  Widths({10, 20, 30});
  SetAllColumnDividers(table_, 1);
  for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(TestColumnFlags(table_, c, kColumnDivider), kColumnDivider) << c;
  MaskColumnFlags(table_, 2, ~kColumnDivider);
  EXPECT_EQ(CalcColumnDividerState(table_), 1);
  MaskColumnFlags(table_, 0, ~kColumnDivider);
  EXPECT_EQ(CalcColumnDividerState(table_), 2);
}

// Without a block nothing is set: answering the mask would make every
// tested flag read as set.
TEST(TableFlags, WithoutABlockNoFlagIsSet) {
  // Zeroed apart from its kind, this table has no block to lock. The flag readers then answer 0,
  // while width, kind and context field answer -1, which cannot be mistaken for a width of 0 or
  // for field 0.
  FormObject table{};
  table.kind = kObjTable;
  EXPECT_EQ(TestTableFlags(&table, 0xFFFFFFFFu), 0u);
  EXPECT_EQ(TestColumnFlags(&table, 0, kColumnDivider), 0u);
  EXPECT_EQ(GetColumnWidth(&table, 0), -1);
  EXPECT_EQ(GetTableKind(&table), -1);
  EXPECT_EQ(GetTableContextField(&table), -1);
}

TEST_F(TableColumnsTest, TheKindFollowsTheColumnsFields) {
  OpenTreeDatabase();
  struct Case {
    std::initializer_list<int32_t> fields;
    int32_t kind;
    int32_t context;
  };
  // Under one parent; a chain of parents; two sibling parents.
  const Case cases[] = {{{3}, kTableSimple, 2}, {{3, 5}, kTableLayered, 4}, {{3, 7}, kTableUncoupled, 2}};
  // Each case starts from a single column, whose field is replaced; the other fields of the case
  // are appended.
  for (const Case& c : cases) {
    while (GetTableColumnCount(table_) > 1) DeleteTableColumn(table_, 1);
    int32_t k = 0;
    for (int32_t field : c.fields) {
      if (k++ == 0) SetColumnField(table_, 0, field);
      else AppendTableColumn(table_, field, 100);
    }
    CalcTableKind(table_);
    EXPECT_EQ(GetTableKind(table_), c.kind) << *c.fields.begin();
    // The context for {3} is 2. Adding field 5 moves it to 4, while adding field 7 leaves it at 2.
    EXPECT_EQ(GetTableContextField(table_), c.context) << *c.fields.begin();
    // The flag on the object and the map of set 0 must agree with the kind: both are present for
    // an uncoupled table and absent for the other two.
    EXPECT_EQ((table_->flags & kObjUncoupled) != 0, c.kind == kTableUncoupled);
    EXPECT_EQ(GetTableMapSize(table_, 0) > 0, c.kind == kTableUncoupled);
  }
  // The columns are still those of the last case, fields 3 and 7.
  EXPECT_EQ(CalcObjParentField(table_), 2);
}

TEST_F(FormsTest, AReactionColumnGetsFloatingBoxes) {
  OpenTreeDatabase();
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* table = AddTable(record);
  ASSERT_EQ(AppendTableColumn(table, 8, 100), 1);
  ASSERT_EQ(LockFormObj(table), 1);
  // Only the column bound to the reaction field 8 was given a block; the one without a field has
  // none.
  EXPECT_EQ(TableColumn(table->table, 0)->floatBlock, 0u);
  EXPECT_NE(TableColumn(table->table, 1)->floatBlock, 0u);
  EXPECT_EQ(TableColumn(table->table, 1)->display.displayClass, kDisplayStructure);
  {
    // A fresh entry shows four decimals, without scientific notation.
    auto* floats = static_cast<RxnFloatBlock*>(QELGlobalLock(TableColumn(table->table, 1)->floatBlock));
    ASSERT_NE(floats, nullptr);
    for (const FieldDisplay& entry : floats->entries) {
      EXPECT_EQ(entry.decimals, 4);
      EXPECT_EQ(entry.scientific, 0);
    }
    QELGlobalUnlock(TableColumn(table->table, 1)->floatBlock);
  }
  UnlockFormObj(table);
  int32_t field = 0;
  char face[kFaceNameMax + 1];
  int32_t size = 0;
  // Null outputs are values the test does not ask for. A box not yet set up answers field -1 and
  // the default font, Arial of size 120.
  GetFormFloatingBox(record, kFloatBelowArrow, &field, nullptr, 0, nullptr, 0, face, sizeof face, &size, nullptr);
  EXPECT_EQ(field, -1);
  EXPECT_STREQ(face, "Arial");
  EXPECT_EQ(size, 120);
  QELGlobalUnlock(form);
}

// Every reaction box and reaction column of a form shares one setting of
// a floating box; reading answers from the first in object order.
TEST_F(FormsTest, FloatingBoxesOfAFormChangeTogether) {
  OpenTreeDatabase();
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* boxes[2];
  for (int k = 0; k < 2; ++k) {
    boxes[k] = AddBox(record);
    FieldDisplay display{};
    GetBoxFieldDisplay(boxes[k], &display);
    ASSERT_EQ(SetDisplayFieldInfo(&display, 8), 1);
    SetBoxFieldDisplay(boxes[k], &display);
    // The boxes are handed their blocks here, whereas the table column gets its own when it is
    // appended with field 8.
    SetBoxFloatBlock(boxes[k], NewFloatingBlock());
  }
  FormObject* table = AddTable(record);
  ASSERT_EQ(AppendTableColumn(table, 8, 100), 1);

  int32_t field = 7;
  SetFormFloatingBoxes(record, kFloatAboveProducts, &field, "yield", nullptr, nullptr, nullptr, nullptr);
  QELGlobalHandle blocks[3] = {GetBoxFloatBlock(boxes[0]), GetBoxFloatBlock(boxes[1]), 0};
  ASSERT_EQ(LockFormObj(table), 1);
  // The column can be reached only while the table is locked, but its block handle is kept for use
  // after the unlock.
  blocks[2] = TableColumn(table->table, 1)->floatBlock;
  UnlockFormObj(table);
  for (QELGlobalHandle block : blocks) {
    int32_t got = 0;
    char label[kDefaultStrMax + 1];
    GetFloatingBox(block, kFloatAboveProducts, &got, label, sizeof label, nullptr, 0, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(got, 7);
    EXPECT_STREQ(label, "yield");
  }
  int32_t first = 3;
  // This goes past the form and changes the first box alone, so the blocks now differ and the 3
  // read below shows that boxes[0] gave the answer.
  SetFloatingBox(blocks[0], kFloatAboveArrow, &first, nullptr, nullptr, nullptr, nullptr, nullptr);
  int32_t got = 0;
  GetFormFloatingBox(record, kFloatAboveArrow, &got, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(got, 3);
  EXPECT_EQ(BoxFloatsUseParent(boxes[0], 2), 1);  // field 3 lies under A
  // The second box has only field 7, set through the form, and that does not lie under field 4.
  EXPECT_EQ(BoxFloatsUseParent(boxes[1], 4), 0);
  QELGlobalUnlock(form);
}

}  // namespace
