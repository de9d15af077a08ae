// The Object menu's geometry commands on the form model: Partition,
// Multiply, Bring to Front, Send to Back, Group, Ungroup and Align.
#include "base/formedit/object_commands.h"
#include "base/formedit/tests/formedit_fixture.h"
#include "base/forms/box_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"

#include <vector>

namespace {

// Callers pair each Lock with a QELGlobalUnlock on the same handle.
FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

class ObjectCommands : public FormEditTest {};

// The partition arithmetic in plain virtual units: no window is the
// drawing target, so the pixel grid is the unit grid.
TEST_F(ObjectCommands, PartitionFourByTwoCutsEightBoxesTwentyFiveAndTwentyApart) {
  QELGlobalHandle form = FreshForm(10);
  Add(form, kObjBox, {1000, 2000, 1099, 2039}, kObjSelected);  // 100 x 40, both edges counted
  FormRecord* f = Lock(form);
  // Four across and two down: 100 / 4 = 25 and 40 / 2 = 20 units a piece, eight pieces with the
  // source reused as the first.
  ASSERT_EQ(PartitionBox(f, 0, 4, 2), 1);
  ASSERT_EQ(f->count, 8);
  std::vector<RECT> pieces;
  for (int32_t i = 0; i < f->count; ++i) pieces.push_back(FormObjAt(f, i)->coords);
  EXPECT_EQ(pieces[0].left, 1000);
  EXPECT_EQ(pieces[0].top, 2000);
  // Neighbours share an edge: piece 0 ends at 1025, which is also where piece 1 starts.
  EXPECT_EQ(pieces[0].right, 1025);
  EXPECT_EQ(pieces[0].bottom, 2020);
  // Row by row after the source: (1,0) (2,0) (3,0) (0,1) ...
  for (int32_t n = 1; n < 8; ++n) {
    // Column and row come from the index: n = 5 gives i = 1 and j = 1, so that piece must start at
    // 1025, 2020.
    int32_t i = n % 4;
    int32_t j = n / 4;
    EXPECT_EQ(pieces[n].left, 1000 + 25 * i) << n;
    EXPECT_EQ(pieces[n].top, 2000 + 20 * j) << n;
    EXPECT_TRUE(FormObjAt(f, n)->flags & kObjSelected) << "a new piece is selected";
    EXPECT_EQ(FormObjAt(f, n)->sequence, n) << "pieces follow the source in the tab order";
  }
  // The selection passes from the source to the new pieces; only piece 0 loses its flag.
  EXPECT_FALSE(FormObjAt(f, 0)->flags & kObjSelected);
  QELGlobalUnlock(form);
}

// Thirty pieces across 100 units would be 100 / 30 = 3 units wide, so the box must stay as it was.
// The form has room for 40 objects, which rules out a full form as the reason for the unchanged
// count.
TEST_F(ObjectCommands, PartitionIntoPiecesOfThreeUnitsDoesNothing) {
  QELGlobalHandle form = FreshForm(40);
  Add(form, kObjBox, {1000, 2000, 1099, 2039}, kObjSelected);
  FormRecord* f = Lock(form);
  PartitionBox(f, 0, 30, 1);
  EXPECT_EQ(f->count, 1);
  EXPECT_EQ(FormObjAt(f, 0)->coords.right, 1099);
  QELGlobalUnlock(form);
}

TEST_F(ObjectCommands, PiecesTakeTheSourcesLookButNotItsField) {
  QELGlobalHandle form = FreshForm(4);
  Add(form, kObjBox, {0, 0, 199, 99}, kObjSelected);
  FormRecord* f = Lock(form);
  FormObject* box = FormObjAt(f, 0);
  box->penWidth = 7;
  box->penColor = RGB(255, 0, 0);
  // The field is set along with the pen and the alignment, so that the checks below can tell what
  // is copied to a piece (pen width, pen colour, data alignment) from what is not.
  SetBoxField(box, 2);
  SetBoxDataAlign(box, 0x240);
  PartitionBox(f, 0, 2, 1);
  ASSERT_EQ(f->count, 2);
  FormObject* piece = FormObjAt(f, 1);
  EXPECT_EQ(piece->penWidth, 7);
  EXPECT_EQ(piece->penColor, RGB(255, 0, 0));
  EXPECT_EQ(GetBoxDataAlign(piece), 0x240);
  EXPECT_NE(GetBoxField(piece), 2);
  QELGlobalUnlock(form);
}

TEST_F(ObjectCommands, MultiplyWithNoSpacingPlacesCopiesEdgeToEdge) {
  QELGlobalHandle form = FreshForm(6);
  Add(form, kObjBox, {100, 100, 200, 150}, kObjSelected);
  FormRecord* f = Lock(form);
  // Copies are laid out column by column, unlike the pieces of a partition: index 1 is the second
  // row of column 0, index 2 the top of column 1. Index 5 is column 2, row 1: left 100 + 2 * 100 =
  // 300, top 100 + 50 = 150.
  ASSERT_EQ(MultiplyBox(f, 0, 3, 2, 0, 0), 1);
  ASSERT_EQ(f->count, 6);
  // Column 1 starts at column 0's right edge; row 1 at row 0's bottom.
  EXPECT_EQ(FormObjAt(f, 1)->coords.top, 150);
  EXPECT_EQ(FormObjAt(f, 1)->coords.left, 100);
  EXPECT_EQ(FormObjAt(f, 2)->coords.left, 200);
  EXPECT_EQ(FormObjAt(f, 2)->coords.top, 100);
  EXPECT_EQ(FormObjAt(f, 5)->coords.left, 300);
  EXPECT_EQ(FormObjAt(f, 5)->coords.top, 150);
  QELGlobalUnlock(form);
}

// Lists the ids in array order. An id moves with its object, so two lists taken before and after a
// command show how the objects were rearranged.
std::vector<int32_t> Order(QELGlobalHandle form) {
  std::vector<int32_t> ids;
  FormRecord* f = Lock(form);
  for (int32_t i = 0; i < f->count; ++i) ids.push_back(FormObjAt(f, i)->id);
  QELGlobalUnlock(form);
  return ids;
}

TEST_F(ObjectCommands, BringToFrontAndSendToBackKeepTheSelectionsOrder) {
  QELGlobalHandle form = FreshForm(5);
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < 5; ++i) {
    Add(form, kObjLine, {i * 100, 0, i * 100 + 50, 50}, (i == 1 || i == 3) ? kObjSelected : 0);
  }
  ids = Order(form);
  BringToFront(form);
  // The front is the end of the array: the selected objects 1 and 3 move behind 0, 2 and 4, and
  // both parts keep their inner order.
  EXPECT_EQ(Order(form), (std::vector<int32_t>{ids[0], ids[2], ids[4], ids[1], ids[3]}));
  SendToBack(form);
  // Starts from the order BringToFront left (0, 2, 4, 1, 3), and takes 1 and 3 together to the
  // beginning.
  EXPECT_EQ(Order(form), (std::vector<int32_t>{ids[1], ids[3], ids[0], ids[2], ids[4]}));
  FormRecord* f = Lock(form);
  // The object now at index 0 was added second and still carries sequence 1, so moving objects in
  // the array must leave their sequence alone.
  EXPECT_EQ(FormObjAt(f, 0)->sequence, 1) << "the tab order stays";
  QELGlobalUnlock(form);
}

TEST_F(ObjectCommands, UngroupingAGroupThatHoldsAGroupKeepsTheInnerGroup) {
  QELGlobalHandle form = FreshForm(4);
  Add(form, kObjLine, {0, 0, 50, 50}, kObjSelected);
  Add(form, kObjLine, {100, 0, 150, 50}, kObjSelected);
  // Both selected lines go into one group object, so the line added next makes the count 2, not 3.
  GroupCommand(form, 0);
  Add(form, kObjLine, {300, 0, 350, 50}, 0);
  {
    FormRecord* f = Lock(form);
    ASSERT_EQ(f->count, 2);
    EXPECT_EQ(FormObjAt(f, 0)->kind, kObjGroup);
    EXPECT_GE(FormObjAt(f, 0)->coords.right, 150) << "the union of the lines' outer rectangles";
    // The line was added unselected and is selected only now; the group and the line are then both
    // selected for the second grouping.
    FormObjAt(f, 1)->flags |= kObjSelected;
    QELGlobalUnlock(form);
  }
  GroupCommand(form, 0);  // the outer group holds the inner one and the line
  FormRecord* f = Lock(form);
  ASSERT_EQ(f->count, 1);
  QELGlobalUnlock(form);
  // The command answers with a form handle. The test reads on through that one rather than the
  // old, and SetForm at the end makes it the window's form.
  QELGlobalHandle after = UngroupCommand(form, 0);
  f = Lock(after);
  ASSERT_EQ(f->count, 2);
  int32_t groups = 0;
  for (int32_t i = 0; i < f->count; ++i) {
    EXPECT_TRUE(FormObjAt(f, i)->flags & kObjSelected);
    if (FormObjAt(f, i)->kind == kObjGroup) ++groups;
  }
  // Only the outer level is dissolved: one group and one line remain, both selected. Two loose
  // levels would give three lines and no group.
  EXPECT_EQ(groups, 1);
  QELGlobalUnlock(after);
  SetForm(after);
}

// A table grouped while only one of its columns was selected comes out of
// the group selected whole, like every other object of the group, so that
// a pen or a deletion then takes the whole table.
TEST_F(ObjectCommands, UngroupSelectsATableWhole) {
  QELGlobalHandle form = FreshForm(4);
  Add(form, kObjTable, {0, 0, 400, 200}, kObjTablePartSelected);
  Add(form, kObjBox, {500, 0, 600, 100}, kObjSelected);
  {
    FormRecord* f = Lock(form);
    FormObject* table = FormObjAt(f, 0);
    // The object's kObjTablePartSelected flag alone does not mean the whole table; that is a
    // separate flag in the table's own data, still clear here.
    ASSERT_EQ(TestTableFlags(table, kTableWholeSelected), 0u);
    SetColumnFlagBits(table, 0, kColumnDataSelected | kColumnPartSelected);
    QELGlobalUnlock(form);
  }
  GroupCommand(form, 0);
  QELGlobalHandle after = UngroupCommand(form, 0);
  FormRecord* f = Lock(after);
  ASSERT_EQ(f->count, 2);
  // Objects are told apart by kind, so the check does not depend on the order in which ungrouping
  // puts them back.
  for (int32_t i = 0; i < f->count; ++i) {
    FormObject* o = FormObjAt(f, i);
    if (o->kind == kObjTable) {
      EXPECT_TRUE(o->flags & kObjTablePartSelected);
      EXPECT_NE(TestTableFlags(o, kTableWholeSelected), 0u) << "the table is selected whole";
    } else {
      EXPECT_TRUE(o->flags & kObjSelected);
    }
  }
  QELGlobalUnlock(after);
  SetForm(after);
}

TEST_F(ObjectCommands, AlignWithBothChoicesNoneMovesNothingAndLeftSidesLineUp) {
  QELGlobalHandle form = FreshForm(3);
  Add(form, kObjLine, {100, 0, 150, 50}, kObjSelected);
  Add(form, kObjLine, {300, 70, 350, 90}, kObjSelected);
  FormRecord* f = Lock(form);
  RECT target{100, 0, 350, 90};
  // 7 and 11 are the None choices of the two groups in the Alignment Options dialog. With both set
  // the object keeps its left side at 300, although the target's is at 100.
  SetAlignChoicesForTest(7, 11);
  AlignFormObj(FormObjAt(f, 1), &target);
  EXPECT_EQ(FormObjAt(f, 1)->coords.left, 300);
  // The choices outlive a single command, so the test leaves them at None for whichever test runs
  // next.
  SetAlignChoicesForTest(7, 11);
  QELGlobalUnlock(form);
}

}  // namespace
