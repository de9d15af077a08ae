/*
 * Checks the single undo snapshot: saving it, swapping it with the edited sketch, finding the
 * window it belongs to, and using it to put geometry back. A test registers its window under a PL
 * window id, saves and edits, then restores and counts items; the starting chain has 3 and an edit
 * makes 4. Snapshot and window slots are shared between tests, so both fixtures clear them on
 * teardown.
 */
#include "sketch/model/undo.h"

#include "core/styledtext/edit_text.h"
#include "core/textedit/in_place_edit.h"
#include "sketch/model/obj_ops.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/framework/startup.h"

#include <gtest/gtest.h>

namespace {

// The current sketch window, registered under a PL window id by each test.
class Undo : public ::testing::Test {
 protected:
  static Sketch* Chain() {
    Sketch* s = NewSketch(0);
    AddChain(s, 2);
    return s;
  }
  // Declared before the record pointer below, which is initialised from it; members are
  // initialised in declaration order.
  TestSketchWindow win{Chain()};
  QELWindowRecord* window = win.record();
  // Runs before the window member is destroyed, so no slot is left pointing at its record.
  void TearDown() override {
    FreeUndoSnapshot();
    for (int32_t id = kPLFirstWindowID; id < kPLFirstWindowID + 10; ++id) SetPLWindowSlotForTest(id, nullptr);
  }
  // Looked up at each use, because a restore may put another sketch into the window and leave an
  // earlier pointer stale.
  Sketch* Current() { return GetWindowSketch(window); }
  // The edit: one more atom.
  void Edit() {
    SaveUndoSnapshot();
    AddAtomObj(Current(), {999, 999});
  }
};

TEST_F(Undo, TwoUndosRestoreTheEditedState) {
  SetPLWindowSlotForTest(31010, window);
  Edit();
  ASSERT_EQ(Current()->itemCount, 4);
  ASSERT_EQ(HasUndoSnapshot(), 1);
  RestoreUndoSnapshot();
  EXPECT_EQ(Current()->itemCount, 3);
  // A restore swaps the states instead of using up the snapshot, so the second one acts as a redo:
  // 4, 3, then 4 items again.
  RestoreUndoSnapshot();
  EXPECT_EQ(Current()->itemCount, 4);
  EXPECT_EQ(AtomRec(Current(), 3)->xInt, 999);
}

// Undo first ends what the tool left pending: the Align dialog's pick on
// the canvas is over.
TEST_F(Undo, UndoEndsTheToolsPendingPick) {
  SetPLWindowSlotForTest(31010, window);
  Edit();
  SetModalTool(1130);
  RestoreUndoSnapshot();
  EXPECT_EQ(Current()->itemCount, 3);
  EXPECT_EQ(GetModalTool(), 0);
}

TEST_F(Undo, OnlyTheFirstSixWindowIdsCount) {
  // Under 31016 the window is not found and the drawing keeps its 4 items. The snapshot survives
  // that attempt, so the restore works once the window is also at 31015.
  SetPLWindowSlotForTest(31016, window);
  Edit();
  RestoreUndoSnapshot();
  EXPECT_EQ(Current()->itemCount, 4);
  SetPLWindowSlotForTest(31015, window);
  RestoreUndoSnapshot();
  EXPECT_EQ(Current()->itemCount, 3);
}

TEST_F(Undo, NothingWithoutASnapshotOrAfterTheWindowClosed) {
  SetPLWindowSlotForTest(31010, window);
  RestoreUndoSnapshot();
  EXPECT_EQ(Current()->itemCount, 3);
  Edit();
  // With its slot emptied the edited window can no longer be found, and the snapshot is not
  // applied to the sketch.
  SetPLWindowSlotForTest(31010, nullptr);
  RestoreUndoSnapshot();
  EXPECT_EQ(Current()->itemCount, 4);
}

TEST_F(Undo, UndoGoesBackToTheEditedWindow) {
  SetPLWindowSlotForTest(31010, window);
  Sketch* b = NewSketch(0);
  // The edit comes before the second window opens, so the snapshot belongs to the first although
  // the other one is current at the undo.
  Edit();
  TestSketchWindow other(b);
  SetPLWindowSlotForTest(31011, other.record());
  ASSERT_EQ(GetSketchWindow(), other.record());
  RestoreUndoSnapshot();
  EXPECT_EQ(GetSketchWindow(), window);
  EXPECT_EQ(Current()->itemCount, 3);
  EXPECT_EQ(GetWindowSketch(other.record()), b);
}

TEST_F(Undo, CancelledDragGoesBack) {
  SetPLWindowSlotForTest(31010, window);
  SaveUndoSnapshot();
  Sketch* s = Current();
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  s->items[0].flags |= kItemSelected;
  SkPoint d = {50, 70};
  // Filter 0 moves both atoms by 50, the unselected one from 240 to 290. The restore is limited to
  // selected items, so atom 0 returns to 0 and atom 1 stays at 290.
  SketchObjOp(s, kOpMove, 0, reinterpret_cast<intptr_t>(&d), 1, 0);
  EXPECT_EQ(AtomRec(s, 0)->xInt, 50);
  EXPECT_EQ(RestoreGeometryFromUndo(s, kItemSelected), 1);
  EXPECT_EQ(AtomRec(s, 0)->xInt, 0);
  EXPECT_EQ(AtomRec(s, 1)->xInt, 290);
}

// The in-place editor is a window of the running framework.
class UndoInPlaceText : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
  }
  void TearDown() override {
    // Snapshot and slots are dropped while the framework still runs, in the reverse of the order
    // they were set up.
    FreeUndoSnapshot();
    for (int32_t id = kPLFirstWindowID; id < kPLFirstWindowID + 10; ++id) SetPLWindowSlotForTest(id, nullptr);
    FrameworkTest::TearDown();
  }
};

TEST_F(UndoInPlaceText, ATextBeingEditedInPlaceTakesTheUndo) {
  Sketch* chain = NewSketch(0);
  AddChain(chain, 2);
  TestSketchWindow win{chain};
  QELWindowRecord* window = win.record();
  auto Current = [window]() { return GetWindowSketch(window); };
  auto Edit = [&]() {
    SaveUndoSnapshot();
    AddAtomObj(Current(), {999, 999});
  };
  SetPLWindowSlotForTest(31010, window);
  Edit();
  RECT box{100, 100, 2000, 400};
  ASSERT_NE(CreateInPlaceTextEdit(window, &box, 0, 0x11, 0), HWND(0));
  ASSERT_TRUE(QELEditTextIsEmpty(QELEditTextBuffer()));
  QELEditTextInsStr("CH3");
  ASSERT_FALSE(QELEditTextIsEmpty(QELEditTextBuffer()));
  RestoreUndoSnapshot();
  // The typing went, the drawing stayed as it was.
  EXPECT_TRUE(QELEditTextIsEmpty(QELEditTextBuffer()));
  EXPECT_EQ(Current()->itemCount, 4);
  // The first undo was spent on the typed text and left the snapshot alone; with the editor
  // closed, the next one reaches the drawing.
  EndInPlaceTextEdit();
  RestoreUndoSnapshot();
  EXPECT_EQ(Current()->itemCount, 3);
}

}  // namespace
