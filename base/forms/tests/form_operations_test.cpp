// The dispatcher over a form's objects: moving and copying objects between
// forms, searches, flags, and groups passing operations to nested forms.
#include "base/forms/tests/forms_fixture.h"

#include "core/styledtext/edit_text.h"

namespace {

// Tests DoFormObjs, which runs a numbered operation over the objects of a form. The third argument
// narrows the objects taken, with 0 for no narrowing, and the last is a pointer whose type depends
// on the operation: a target form, a value to read, or nullptr. The tests cover moving, copying,
// searching, flags, alignment and recomputing table kinds, and check that groups hand operations
// on to the forms nested in them. AddLines supplies plain objects that need no data.
void AddLines(FormRecord* form, int n) {
  RECT rect{0, 0, 10, 10};
  int32_t index = -1;
  for (int k = 0; k < n; ++k) AddFormObj(form, kObjLine, &rect, &index, 0);
}

TEST_F(FormsTest, MovedObjectsTakeNewIdsAndCopiesKeepTheirs) {
  QELGlobalHandle source = NewForm();
  QELGlobalHandle target = NewForm();
  FormRecord* from = Lock(source);
  FormRecord* to = Lock(target);
  AddLines(from, 3);
  AddLines(to, 1);
  // The last id is set apart from the object count, so the new ids 8 and 9 show that numbering
  // goes on from lastId.
  to->lastId = 7;
  FormObjAt(from, 0)->flags |= kObjSelected;
  FormObjAt(from, 2)->flags |= kObjSelected;
  // Operation 12 moves, and 5 limits it to selected objects, here the first and third. They stay
  // in the source, marked as removed, until it is compacted.
  DoFormObjs(from, 12, 5, to);
  ASSERT_EQ(to->count, 3);
  EXPECT_EQ(FormObjAt(to, 1)->id, 8);
  EXPECT_EQ(FormObjAt(to, 2)->id, 9);
  EXPECT_EQ(FormObjAt(to, 2)->sequence, 2);
  EXPECT_TRUE(FormObjAt(from, 0)->flags & kObjRemoved);
  EXPECT_FALSE(FormObjAt(from, 1)->flags & kObjRemoved);

  // Operation 13 copies. With 0 it takes all three objects, even the two marked as removed, so the
  // target grows from 3 to 6.
  DoFormObjs(from, 13, 0, to);
  ASSERT_EQ(to->count, 6);
  EXPECT_EQ(FormObjAt(to, 3)->id, 1);
  EXPECT_EQ(FormObjAt(to, 5)->id, 3);
  EXPECT_EQ(FormObjAt(to, 5)->sequence, 5);
  CompactForm(from);
  EXPECT_EQ(from->count, 1);
  QELGlobalUnlock(target);
  QELGlobalUnlock(source);
}

// A moved object's data belongs to the form it moved to: freeing the
// source before it was compacted must not free that data too.
TEST_F(FormsTest, FreeingASourceLeavesMovedDataToItsNewForm) {
  // Made without the fixture's NewForm, since the test frees this form itself.
  QELGlobalHandle source = NewEmptyForm(2);
  QELGlobalHandle target = NewForm();
  FormRecord* from = Lock(source);
  AddBox(from);
  AddTable(from);
  FormRecord* to = Lock(target);
  DoFormObjs(from, 12, 0, to);
  QELGlobalUnlock(source);
  EXPECT_EQ(FreeForm(source), 1);
  ASSERT_EQ(to->count, 2);
  // Locking reaches into the data block, so it shows that the block outlived the source.
  EXPECT_EQ(LockFormObj(FormObjAt(to, 0)), 1);
  EXPECT_NE(FormObjAt(to, 0)->box, nullptr);
  UnlockFormObj(FormObjAt(to, 0));
  EXPECT_EQ(GetTableColumnCount(FormObjAt(to, 1)), 1);
  QELGlobalUnlock(target);
}

TEST_F(FormsTest, SearchesStopAtTheFirstMatch) {
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  AddLines(record, 3);
  // The search starts at the index passed in: 3 is past the last of three objects and finds
  // nothing, while 1 matches at once.
  int32_t start = 3;
  EXPECT_EQ(DoFormObjs(record, 20, 0, &start), 0);
  EXPECT_EQ(start, 3);
  start = 1;
  EXPECT_EQ(DoFormObjs(record, 20, 0, &start), 1);
  EXPECT_EQ(start, 1);

  FormObjAt(record, 2)->id = -3;  // its trigger runs
  int32_t id = 3;
  // The id is compared without its sign, so 3 finds the object whose id is -3 and returns its
  // index, 2; an unknown id returns -1.
  EXPECT_EQ(DoFormObjs(record, 48, 0, &id), 2);
  id = 9;
  EXPECT_EQ(DoFormObjs(record, 48, 0, &id), -1);

  for (int op : {23, 39, 40, 41, 42, 54}) EXPECT_EQ(DoFormObjs(record, op, 0, nullptr), 0) << op;
  uint32_t value = 1;
  DoFormObjs(record, 16, 0, &value);
  EXPECT_EQ(FormObjAt(record, 0)->flags & kObjSelected, kObjSelected);
  value = kObjCurrent;
  // The flags are emptied first, so the exact comparison shows that the operation sets the given
  // bit and no other.
  FormObjAt(record, 1)->flags = 0;
  DoFormObjs(record, 16, 0, &value);
  EXPECT_EQ(FormObjAt(record, 1)->flags, kObjCurrent);
  QELGlobalUnlock(form);
}

TEST_F(FormsTest, ModifiedFlagsAreFoundAndCleared) {
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  AddLines(record, 2);
  QELGlobalUnlock(form);
  EXPECT_EQ(IsFormModified(form), 1);
  ClearFormModified(form);
  // Adding the lines had marked the form and each line, so clearing must reach the objects as well
  // as the form.
  EXPECT_EQ(IsFormModified(form), 0);
  record = Lock(form);
  // Only the object is marked this time, which shows that the check also looks at the objects and
  // not just at the form's own flag.
  FormObjAt(record, 1)->flags |= kObjModified;
  QELGlobalUnlock(form);
  EXPECT_EQ(IsFormModified(form), 1);
}

// A group owns a nested form; counting and freeing reach the objects
// inside it.
TEST_F(FormsTest, GroupsPassOperationsToTheirNestedForms) {
  // Made without the fixture's NewForm, because the group will own this form and free it; a second
  // owner would free it twice.
  QELGlobalHandle nested = NewEmptyForm(4);
  FormRecord* inner = Lock(nested);
  AddLines(inner, 2);
  AddBox(inner);
  QELGlobalUnlock(nested);

  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  RECT rect{0, 0, 10, 10};
  int32_t index = -1;
  FormObject* group = AddFormObj(record, kObjGroup, &rect, &index, nested);
  ASSERT_NE(group, nullptr);
  AddBox(record);
  EXPECT_EQ(DoFormObjs(record, 28, 0, nullptr), 3);
  // Two lines and a box make 3; the group itself is not counted.
  EXPECT_EQ(CountGroupObjs(group), 3);

  // Dropping fonts and resetting data reach the nested box too.
  DoFormObjs(record, 45, 0, nullptr);
  int32_t set = 0;
  DoFormObjs(record, 43, 0, &set);

  // A copied group owns a nested copy of its own.
  FormObject copy{};
  ASSERT_EQ(CopyFormObj(&copy, group), 1);
  EXPECT_NE(copy.data, group->data);
  EXPECT_EQ(CountGroupObjs(&copy), 3);
  // The copied group is in no form, so its nested copy must be freed here. The original group goes
  // with its own form.
  FreeFormObjData(&copy);
  QELGlobalUnlock(form);
}

// An outline copy drops what it owns and leaves the source's look alone.
TEST_F(FormsTest, DetachingACopyLeavesTheSourceWhole) {
  QELGlobalHandle form = NewForm();
  QELGlobalHandle outline = NewForm();
  FormRecord* record = Lock(form);
  FormObject* box = AddBox(record);
  RECT rect{0, 0, 300, 100};
  SetBoxLabel(box, QELEditTextFromStr("Box", &rect, 0, 0));
  FormObject* table = AddTable(record);
  ASSERT_EQ(AppendTableColumn(table, -1, 100), 1);
  ASSERT_EQ(InsertTableRow(table, 0, 0), 1);
  FormRecord* copies = Lock(outline);
  // Operation 17 adds copies to the outline form, and operation 24 below then strips them of what
  // they own.
  DoFormObjs(record, 17, 0, copies);
  ASSERT_EQ(copies->count, 2);
  DoFormObjs(copies, 24, 0, nullptr);
  EXPECT_EQ(GetBoxLabel(FormObjAt(copies, 0)), 0u);
  EXPECT_EQ(GetColumnLabel(FormObjAt(copies, 1), 1), 0u);
  // If a copy shared its data block with the source, dropping the label there would have emptied
  // this one too.
  EXPECT_NE(GetBoxLabel(box), 0u);
  EXPECT_NE(GetColumnLabel(table, 1), 0u);
  EXPECT_EQ(GetTableRowCount(table, 0), 1);
  QELGlobalUnlock(outline);
  QELGlobalUnlock(form);
}

// The alignment operations: a box takes the word as its label or data
// alignment, a table only in its selected columns, and a group passes the
// word on to its selected objects.
TEST_F(FormsTest, AlignmentReachesBoxesSelectedColumnsAndGroups) {
  QELGlobalHandle nested = NewEmptyForm(4);
  FormRecord* inner = Lock(nested);
  FormObject* chosen = AddBox(inner);
  // Only one of the two nested boxes is selected, so the test can tell whether the group passes
  // the word to both.
  chosen->flags |= kObjSelected;
  AddBox(inner);
  QELGlobalUnlock(nested);

  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* box = AddBox(record);
  RECT rect{0, 0, 300, 100};
  SetBoxLabel(box, QELEditTextFromStr("Box", &rect, 0, 0));
  FormObject* table = AddTable(record);
  ASSERT_EQ(AppendTableColumn(table, -1, 100), 1);
  // Column 1 is marked in both its parts so that the label and the data operation both reach it;
  // column 0 stays unselected as the counterexample.
  SetColumnFlagBits(table, 1, kColumnPartSelected | kColumnDataSelected);
  RECT area{0, 0, 10, 10};
  int32_t index = -1;
  ASSERT_NE(AddFormObj(record, kObjGroup, &area, &index, nested), nullptr);

  int32_t word = 0x240;
  // Operation 22 sets the data alignment and 21 the label alignment. The outer box takes the word
  // without being selected, since 0 does not narrow the objects.
  DoFormObjs(record, 22, 0, &word);
  EXPECT_EQ(GetBoxDataAlign(box), 0x240);
  EXPECT_EQ(GetColumnDataAlign(table, 1), 0x240);
  EXPECT_NE(GetColumnDataAlign(table, 0), 0x240) << "an unselected column keeps its alignment";
  inner = Lock(nested);
  EXPECT_EQ(GetBoxDataAlign(FormObjAt(inner, 0)), 0x240);
  EXPECT_NE(GetBoxDataAlign(FormObjAt(inner, 1)), 0x240) << "a group passes it to its selected objects";
  QELGlobalUnlock(nested);

  word = 0x140;
  DoFormObjs(record, 21, 0, &word);
  EXPECT_EQ(GetBoxLabelAlign(box), 0x140);
  EXPECT_EQ(GetColumnLabelAlign(table, 1), 0x140);
  EXPECT_EQ(GetBoxDataAlign(box), 0x240) << "the label's word leaves the data's alone";
  QELGlobalUnlock(form);
}

// After the definition changed, finishing every object finds each table's
// kind again.
TEST_F(FormsTest, FinishingTheObjectsRecomputesTableKinds) {
  OpenTreeDatabase();
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* table = AddTable(record);
  SetColumnField(table, 0, 3);
  ASSERT_EQ(AppendTableColumn(table, 7, 100), 1);
  ASSERT_EQ(LockFormObj(table), 1);
  // A wrong kind is written straight into the locked record, so the test passes only if operation
  // 50 really works the kind out again from the columns' fields.
  table->table->kind = kTableSimple;
  UnlockFormObj(table);
  DoFormObjs(record, 50, 0, nullptr);
  EXPECT_EQ(GetTableKind(table), kTableUncoupled);
  QELGlobalUnlock(form);
}

// The pen straddles the coordinates, so both rectangles shift by 1 plus half the pen width,
// rounded down. For a pen of 9 that is 1 + 4 = 5: the outer left is 95, and the inner sides are
// 105 and 195. A pen of 0 still shifts by 1, giving 99 outside and 101 inside.
TEST_F(FormsTest, TheOuterRectangleGrowsForThePen) {
  RECT coords{100, 100, 200, 200};
  RECT outer;
  CalcObjOuterRect(&outer, &coords, 0);
  EXPECT_EQ(outer.left, 99);
  EXPECT_EQ(outer.bottom, 201);
  CalcObjOuterRect(&outer, &coords, 9);
  EXPECT_EQ(outer.left, 100 - (1 + 4));
  FormObject object{};
  object.coords = coords;
  object.penWidth = 9;
  RECT inner;
  GetObjInnerRect(&object, &inner);
  EXPECT_EQ(inner.left, 105);
  EXPECT_EQ(inner.right, 195);
  object.penWidth = 0;
  GetObjInnerRect(&object, &inner);
  EXPECT_EQ(inner.left, 101);
}

}  // namespace
