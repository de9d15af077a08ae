/*
 * Follows change flags from single items to the sketch's modified flag, its repaint area and the
 * document served by its window. The fixture opens a drawing context around every test, because
 * without one the flags stay pending. Tests usually run one update first to absorb the flags of
 * newly added items, then clear the modified flag, so that only the change under test can set it
 * again. The last tests cover deletion and locking.
 */
#include "sketch/model/change_tracking.h"

#include "sketch/model/obj_ops.h"
#include "core/ole/ole1_link_data.h"
#include "core/ole/ole1_server.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

namespace {

// Changes are tracked inside a drawing context of a sketch window.
class ChangeTracking : public ::testing::Test {
 protected:
  void SetUp() override { BeginSketchDrawing(); }
  void TearDown() override { EndSketchDrawing(); }
  TestSketchWindow window_;
};

TEST_F(ChangeTracking, NothingWithoutADrawingContext) {
  SketchHolder s(NewSketch(0));
  int32_t a = AddAtomObj(s, {10, 10});
  EndSketchDrawing();
  UpdateChangedObjs(s);
  // Reopening the context lets the same pending flags be processed, and gives TearDown a context
  // to close.
  BeginSketchDrawing();
  EXPECT_EQ(s->items[a].flags & kItemChanged, kItemChanged);
  UpdateChangedObjs(s);
  EXPECT_EQ(s->items[a].flags & kItemChanged, 0u);
  EXPECT_NE(s->flags & kSketchModified, 0u);
}

TEST_F(ChangeTracking, ChangeInsideAGroupReachesTheRoot) {
  SketchHolder s(NewSketch(0));
  Sketch* c = NewSketch(0);
  int32_t a = AddAtomObj(c, {100, 200});
  int32_t g = AddChildSketchObj(s, c);
  UpdateChangedObjs(s);
  s->flags &= ~kSketchModified;
  // The change is marked on the child sketch, but the update runs on the root. Only the root gets
  // the modified flag; the child's stays clear while the group's bounds are refreshed.
  MarkObjChanged(c, a);
  UpdateChangedObjs(s);
  EXPECT_NE(s->flags & kSketchModified, 0u);
  EXPECT_EQ(c->flags & kSketchModified, 0u);
  // The new atom is selected and shows nothing: its box is the small
  // selection handle square around its position.
  SkRect box = SkHeader(s, g)->bounds;
  EXPECT_LE(box.left, 100);
  EXPECT_GE(box.right, 100);
  EXPECT_LE(box.right - box.left, 20);
  EXPECT_EQ(UpdateChangedObjsModified(s), 1);
}

TEST_F(ChangeTracking, RepaintOnlyItemDoesNotModify) {
  SketchHolder s(NewSketch(0));
  int32_t r = AddRectObj(s, {0, 0, 10, 10});
  UpdateChangedObjs(s);
  s->flags &= ~kSketchModified;
  // Dropping the old area first means that the rectangle found below can only come from this
  // update.
  ClearRepaintRect(s);
  // Repaint is set without kItemBoundsDirty, so the item is redrawn but the sketch does not count
  // as modified.
  s->items[r].flags |= kItemRepaint;
  UpdateChangedObjs(s);
  EXPECT_EQ(s->flags & kSketchModified, 0u);
  SkRect area;
  EXPECT_EQ(GetRepaintRect(s, &area), 1);
}

TEST_F(ChangeTracking, RefreshWithNothingToRepaintSendsNothing) {
  // The window serves a document; a change report marks it changed.
  ASSERT_EQ(QELRegisterOle1Server("VokaChangeTest", [](int32_t, Ole1DocRequest*) { return 0; }, 1), 1);
  ASSERT_EQ(NotifyOle1ServerDoc(window_.record(), 1, "/tmp/changes.skc"), 1);
  Ole1ServerDoc* doc = Ole1ServerDocOf(window_.record());
  ASSERT_NE(doc, nullptr);
  SketchHolder s(NewSketch(0));
  // The modified flag alone must not trigger a report: with no item to repaint, refresh returns 0
  // and the document stays unchanged.
  s->flags |= kSketchModified;
  EXPECT_EQ(RefreshSketch(s), 0);
  EXPECT_EQ(doc->changed, 0);
  AddRectObj(s, {0, 0, 10, 10});
  // Emptying the window's update region first makes the later GetUpdateRect check meaningful: any
  // dirty area must come from RefreshSketch.
  ValidateRect(window_.record()->window, nullptr);
  EXPECT_NE(RefreshSketch(s), 0);
  EXPECT_EQ(doc->changed, 1);
  NotifyOle1ServerDoc(window_.record(), 4);
  QELOle1Shutdown();
  SetOle1ServerClassName("VOKAServer");  // the clipboard's owner links name the program's class
  RECT dirty;
  EXPECT_NE(GetUpdateRect(window_.record()->window, &dirty, FALSE), 0);
  SkRect r;
  EXPECT_EQ(GetRepaintRect(s, &r), 0);
}

TEST_F(ChangeTracking, DeleteKeepsTheSlotUntilCompaction) {
  SketchHolder s(NewSketch(0));
  AddRectObj(s, {0, 0, 1, 1});
  // Deletion only flags the item, so indices stay valid and the sketch does not count as empty
  // until CompactSketch drops the slot. A null sketch counts as empty.
  DeleteObj(s, 0);
  EXPECT_EQ(s->itemCount, 1);
  EXPECT_EQ(IsSketchEmpty(s), 0);
  CompactSketch(s, 1);
  EXPECT_EQ(IsSketchEmpty(s), 1);
  EXPECT_EQ(IsSketchEmpty(nullptr), 1);
}

TEST_F(ChangeTracking, LockSelectedReachesInsideSelectedGroups) {
  SketchHolder s(NewSketch(0));
  Sketch* c = NewSketch(0);
  AddChain(c, 2);
  // With its items deselected, the child can only be reached through the selected group.
  for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= ~kItemSelected;
  int32_t g = AddChildSketchObj(s, c);
  s->items[g].flags |= kItemSelected | kItemCropMode;
  LockSelectedObjs(s);
  EXPECT_NE(c->items[1].flags & kItemLocked, 0u);
  EXPECT_EQ(s->items[g].flags & kItemCropMode, 0u);
  UnlockSelectedObjs(s);
  EXPECT_EQ(c->items[1].flags & kItemLocked, 0u);
}

}  // namespace
