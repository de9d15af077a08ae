// A reaction column's cells show the floating boxes of their row's entry,
// as a reaction box does.
#include "base/browse/record_display.h"
#include "base/browse/table_browse_rows.h"
#include "base/forms/tests/forms_fixture.h"
#include "base/forms/tests/reaction_sketches.h"
#include "vokalib/ds/ds_records.h"

#include <string>

namespace {

// The tree database: RXN 8 at the root, beside the groups A (A_NAME 3)
// and C (C_NAME 7), whose entries stand for the reaction's components.
constexpr int32_t kRxn = 8, kA = 2, kAName = 3, kC = 6, kCName = 7, kNote = 9;

class ReactionCells : public FormsTest {};

TEST_F(ReactionCells, ACellOfAReactionColumnShowsItsFloatingBoxes) {
  OpenTreeDatabase();
  // DSNewEntry works in the context set before it, so the root record is made first and the A and
  // C entries then go under it.
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSNewEntry(), 1);
  int32_t id = 1;
  ASSERT_EQ(DSPutField(1, &id, 4), 1);
  ASSERT_EQ(PutReactionField(kRxn, ReadTestReaction(1, 1)), 1);
  // Texts are stored with -1 in place of a length; the integer ID above passes its size, 4 bytes.
  ASSERT_EQ(DSPutField(kNote, "stirred", -1), 1);
  ASSERT_EQ(DSSetCursorContext(kA), 1);
  ASSERT_EQ(DSNewEntry(), 1);
  ASSERT_EQ(DSPutField(kAName, "alpha", -1), 1);
  ASSERT_EQ(DSSetCursorContext(kC), 1);
  ASSERT_EQ(DSNewEntry(), 1);
  ASSERT_EQ(DSPutField(kCName, "gamma", -1), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  // The cursor was left in C by the last entry. It goes back to the first root record so that the
  // row inserted below is loaded from there.
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSSetCursorIndex(1), 1);

  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* table = AddTable(record);
  SetColumnField(table, 0, kRxn);
  // One block carries all three floating boxes: one field from A, one from the root and one from
  // C, so the cell has to gather values from three contexts for a single row.
  QELGlobalHandle block = NewFloatingBlock();
  const struct {
    int32_t entry;
    int32_t field;
  } floats[] = {{kFloatAboveReactants, kAName}, {kFloatAboveArrow, kNote}, {kFloatBelowProducts, kCName}};
  for (const auto& f : floats) SetFloatingBox(block, f.entry, &f.field, "", nullptr, nullptr, nullptr, nullptr);
  SetColumnRxnFloat(table, 0, block);
  // The order matters: the row store holds the rows, the inserted row gives the cell its entry,
  // and FormatCell then builds the display copy examined below.
  ASSERT_EQ(NewTableRowStore(table, 0), 1);
  ASSERT_EQ(InsertTableRow(table, 0, 0), 1);
  ASSERT_EQ(FormatCell(table, 0, 0, 0), 1);
  DataEntry cell{};
  ASSERT_TRUE(GetTableCell(table, 0, 0, 0, &cell));
  std::vector<PlacedText> texts = SketchTexts(cell.displayCopy);
  // Stops the test before texts[2] is read from a shorter list. The texts come back in a different
  // order from the one in which the floats were set: "gamma" stands before "stirred".
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "alpha");
  EXPECT_EQ(texts[1].text, "gamma");
  EXPECT_EQ(texts[2].text, "stirred");
  // The floating texts belong to displayCopy alone; were they drawn into data, they would become
  // part of the reaction itself.
  EXPECT_TRUE(SketchTexts(cell.data).empty()) << "the stored value stays as it was";
  QELGlobalUnlock(form);
}

// A record move below group A reloads a reaction box whose floating box
// shows A_NAME, though the reaction field itself lies at the root.
TEST_F(ReactionCells, AMoveUnderAFloatingBoxesFieldReloadsTheReactionBox) {
  OpenTreeDatabase();
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSNewEntry(), 1);
  ASSERT_EQ(PutReactionField(kRxn, ReadTestReaction(1, 1)), 1);
  ASSERT_EQ(DSSetCursorContext(kA), 1);
  ASSERT_EQ(DSNewEntry(), 1);
  ASSERT_EQ(DSPutField(kAName, "alpha", -1), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSSetCursorIndex(1), 1);

  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  // Both boxes show the same reaction field. Only the second gets a floating block, so any
  // difference after the fill comes from that block.
  FormObject* plain = AddBox(record);
  FormObject* floating = AddBox(record, RECT{100, 500, 1000, 900});
  for (FormObject* box : {plain, floating}) {
    // The box pointer is used only between LockFormObj and UnlockFormObj, here and in holds below.
    ASSERT_TRUE(LockFormObj(box));
    SetDisplayField(&box->box->display, kRxn);
    box->box->display.fieldType = 10;
    UnlockFormObj(box);
  }
  QELGlobalHandle block = NewFloatingBlock();
  int32_t field = kAName;
  SetFloatingBox(block, kFloatAboveReactants, &field, "", nullptr, nullptr, nullptr, nullptr);
  SetBoxFloatBlock(floating, block);
  record->current = -1;
  QELGlobalHandle path = DSGetPath(kAName);
  ASSERT_NE(path, 0u);
  // The fill is told that the move happened in context A. RXN lies at the root, so by its own
  // field neither box would be reloaded; A_NAME in the floating block brings the second one in.
  FillFormData(record, 0, path, kA, 0, 0, 0, 0);
  // Neither box was filled before, so a data handle here means that FillFormData loaded it.
  auto holds = [](FormObject* box) {
    LockFormObj(box);
    bool data = box->box->sets[0].entry.data != 0;
    UnlockFormObj(box);
    return data;
  };
  EXPECT_FALSE(holds(plain)) << "a reaction box without floating fields under A is left alone";
  EXPECT_TRUE(holds(floating));
  // The path from DSGetPath is this test's to delete, once the fill no longer needs it.
  DSDeletePath(path);
  QELGlobalUnlock(form);
}

}  // namespace
