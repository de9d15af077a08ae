/*
 * Checks the stack of sketch windows, the counted lock on a window's data, the accessors that work
 * on the current window, and the clearing of valence marks. The accessors act on the top of one
 * shared stack, so a test's outcome depends on which window was built or pushed last. Several
 * tests empty that stack at the end, to keep their windows from becoming current in a later one.
 * Lock tests use a fixture that starts them at a count of 0, and each of them must return to 0.
 */
#include "sketch/view/window_stack.h"

#include "core/framework/window_ops.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/chem/perception/valence_check.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_data_access.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Reads the count straight from the window's slot, so looking at it takes no lock of its own.
int32_t Locks(TestSketchWindow& w) { return QELGetWindowData(w.record(), kSketchWindowSlotLocks); }

// The window's event lock taken away, so each test sees the count from 0.
class WindowData : public ::testing::Test {
 protected:
  void SetUp() override {
    sketch_ = NewSketch(4);
    AddChain(sketch_, 2);
    window_ = std::make_unique<TestSketchWindow>(sketch_);
    // A new window holds one lock on its data; releasing it brings the count to 0, which the
    // assertion confirms before a test starts.
    UnlockSketchWindowData();
    ASSERT_EQ(Locks(*window_), 0);
  }
  void TearDown() override {
    // The lock taken off in SetUp is put back before the window is destroyed, so the window finds
    // the count it was built with. The stack is freed after it.
    LockSketchWindowData();  // the window's own lock again
    window_.reset();
    FreeSketchWindowStack();
  }
  Sketch* sketch_ = nullptr;
  std::unique_ptr<TestSketchWindow> window_;
};

// The count runs 1, 2, 1, 0. Both locks return the same record, and the sketch stays reachable
// until the last unlock; after that only its handle remains in the record.
TEST_F(WindowData, NestedLocksShareTheRecordAndKeepTheSketchLocked) {
  SketchWindowData* a = LockSketchWindowData();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->sketch, nullptr);
  Sketch* s = a->sketch;
  SketchWindowData* b = LockSketchWindowData();
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->sketch, s);
  UnlockSketchWindowData();
  EXPECT_EQ(Locks(*window_), 1);
  EXPECT_EQ(a->sketch, s);
  EXPECT_NE(s->items, nullptr);  // still locked
  UnlockSketchWindowData();
  EXPECT_EQ(Locks(*window_), 0);
  // The record is unlocked now; lock again to look at it.
  SketchWindowData* c = LockSketchWindowDataNoSketch();
  EXPECT_EQ(c->sketch, nullptr);
  EXPECT_NE(c->sketchHandle, 0u);
  UnlockSketchWindowData();
}

// The inner lock fills in the sketch pointer of the record that the outer one already holds. The
// inner unlock only lowers the count from 2 to 1, so the pointer survives it, and code holding the
// outer lock may still use the sketch.
TEST_F(WindowData, SketchLockedInsideANoSketchLockLastsUntilTheOuterUnlock) {
  SketchWindowData* outer = LockSketchWindowDataNoSketch();
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->sketch, nullptr);
  SketchWindowData* inner = LockSketchWindowData();
  ASSERT_NE(inner->sketch, nullptr);
  UnlockSketchWindowData();
  EXPECT_NE(outer->sketch, nullptr);
  EXPECT_EQ(Locks(*window_), 1);
  UnlockSketchWindowData();
  EXPECT_EQ(Locks(*window_), 0);
}

// Surplus unlocks stop at 0. If the count went to -2 instead, the next lock would leave it at -1
// and not at 1.
TEST_F(WindowData, UnlockWithoutLockIsHarmless) {
  UnlockSketchWindowData();
  UnlockSketchWindowData();
  EXPECT_EQ(Locks(*window_), 0);
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Locks(*window_), 1);
  UnlockSketchWindowData();
}

TEST_F(WindowData, FreeingATemplateThatIsNotHeldLeavesTheCountAlone) {
  // This outer lock makes a wrong release visible: freeing a template, held or not, must leave the
  // count at 1.
  LockSketchWindowDataNoSketch();
  FreeToolTemplate();
  EXPECT_EQ(Locks(*window_), 1);
  // The number is -1 while no template was ever set, but 0 after one has been set and freed.
  EXPECT_EQ(GetToolTemplateNumber(), -1);
  Sketch* t = NewSketch(2);
  AddChain(t, 2);
  SetToolTemplate(t, 7);
  EXPECT_EQ(GetToolTemplateNumber(), 7);
  Sketch* locked = LockToolTemplateSketch();
  ASSERT_NE(locked, nullptr);
  // Two atoms and the bond between them.
  EXPECT_EQ(locked->itemCount, 3);
  UnlockToolTemplateSketch();
  FreeToolTemplate();
  EXPECT_EQ(GetToolTemplateNumber(), 0);
  EXPECT_EQ(LockToolTemplateSketch(), nullptr);
  EXPECT_EQ(Locks(*window_), 1);
  UnlockSketchWindowData();
}

// The 129th push still returns 1 but pushes out the oldest entry, records[0]. Popping therefore
// yields records 128 down to 1 and then null. Only the addresses matter here; the records are left
// empty.
TEST(WindowStack, KeepsTheNewest128) {
  std::vector<QELWindowRecord> records(129);
  for (auto& r : records) ASSERT_EQ(PushSketchWindow(&r), 1);
  EXPECT_EQ(GetSketchWindow(), &records[128]);
  for (int i = 128; i >= 1; --i) EXPECT_EQ(PopSketchWindow(), &records[i]) << i;
  EXPECT_EQ(PopSketchWindow(), nullptr);
  EXPECT_EQ(GetSketchWindow(), nullptr);
  FreeSketchWindowStack();
}

TEST(WindowStack, PopLeavesTheWindowBelowCurrentAndOnTheStack) {
  QELWindowRecord a{}, b{};
  PushSketchWindow(&a);
  PushSketchWindow(&b);
  EXPECT_EQ(PopSketchWindow(), &b);
  EXPECT_EQ(GetSketchWindow(), &a);
  EXPECT_EQ(PopSketchWindow(), &a);
  EXPECT_EQ(GetSketchWindow(), nullptr);
  // A null entry that comes to the top is dropped.
  PushSketchWindow(nullptr);
  PushSketchWindow(&a);
  EXPECT_EQ(PopSketchWindow(), &a);
  EXPECT_EQ(GetSketchWindow(), nullptr);
  EXPECT_EQ(PopSketchWindow(), nullptr);
  FreeSketchWindowStack();
}

TEST(WindowAccessors, DefaultsWithoutACurrentWindow) {
  // Windows left by earlier tests must go first, or one of them would answer as the current
  // window.
  FreeSketchWindowStack();
  EXPECT_EQ(LockSketchWindowData(), nullptr);
  EXPECT_EQ(GetZoomIndex(), 1);
  EXPECT_EQ(GetCurrentTool(), 1012);
  EXPECT_EQ(GetEffectiveTool(), 1012);
  EXPECT_EQ(GetToolTemplateNumber(), -1);
  EXPECT_EQ(GetResidueEditOwner(), nullptr);
  EXPECT_EQ(GetBracketUpdateFlag(), 0);
  // Without a window the setter has nowhere to store the flag, so the getter still gives 0.
  SetBracketUpdateFlag(1);
  EXPECT_EQ(GetBracketUpdateFlag(), 0);
  // The two getters differ when there is no window: the rectangle is overwritten with zeros, while
  // the grid settings are left alone. The values set beforehand show which happened.
  SkRect r{1, 2, 3, 4};
  GetVisibleSketchRect(&r);
  EXPECT_TRUE(SkRectIsZero(r));
  GridSettings g{};
  g.gridKind = 9;
  GetGridSettings(&g);
  EXPECT_EQ(g.gridKind, 9);
}

// Tool 1001 acts as 1004 while rotate3D is on, 1012 acts as 1003 with or without it, and 1020 is
// unaffected. GetCurrentTool reports the stored tool in each case.
TEST(WindowAccessors, EffectiveToolFollowsTheRotateSwitch) {
  TestSketchWindow w;
  struct Case {
    int32_t tool;
    int32_t rotate3D;
    int32_t current;
    int32_t effective;
  } cases[] = {{1001, 1, 1001, 1004}, {1001, 0, 1001, 1001}, {1012, 0, 1012, 1003}, {1012, 1, 1012, 1003},
               {1020, 1, 1020, 1020}};
  for (const auto& c : cases) {
    w.data()->toolId = c.tool;
    w.data()->rotate3D = c.rotate3D;
    EXPECT_EQ(GetCurrentTool(), c.current) << c.tool;
    EXPECT_EQ(GetEffectiveTool(), c.effective) << c.tool << " " << c.rotate3D;
  }
  FreeSketchWindowStack();
}

TEST(WindowAccessors, SettersReachTheCurrentWindowOnly) {
  // The window built last is current, so the setters below reach b and leave a at its defaults.
  TestSketchWindow a, b;
  SetWindowShowAtomMaps(1);
  SetWindowRxnCenterDisplay(2);
  SetBracketUpdateFlag(1);
  std::string longName(300, 'n');
  SetSketchWindowFileName(longName.c_str());
  EXPECT_EQ(b.data()->showAtomMaps, 1);
  // The 300 letters are cut to 260.
  EXPECT_EQ(std::string(b.data()->filePath), std::string(260, 'n'));
  EXPECT_EQ(GetWindowRxnCenterDisplay(), 2);
  EXPECT_EQ(a.data()->showAtomMaps, 0);
  // With a on top the getters answer for it, and its own flags are still 0.
  PushSketchWindow(a.record());
  EXPECT_EQ(GetWindowShowAtomMaps(), 0);
  EXPECT_EQ(GetBracketUpdateFlag(), 0);
  // The owner is kept for the window that is current when it is set, here a. After the pop b is
  // current again, with no owner but with the bracket flag it was given earlier.
  SetResidueEditOwner(b.record());
  EXPECT_EQ(IsResidueEditWindow(), 1);
  PopSketchWindow();
  EXPECT_EQ(IsResidueEditWindow(), 0);
  EXPECT_EQ(GetBracketUpdateFlag(), 1);
}

TEST(WindowAccessors, VisibleRectIsTheDrawingAreaInVirtualUnitsCutToThePage) {
  TestSketchWindow w;
  w.record()->local_rect = {0, 0, 500, 400};
  w.record()->virtual_rect = {0, 0, 500, 400};
  w.data()->clientRect = {0, 0, 500, 400};
  // The page is narrower than the drawing area but taller, so the right edge comes from the page
  // and the bottom edge from the window.
  w.data()->pageVirtualRect = {0, 0, 300, 600};
  SkRect r;
  GetVisibleSketchRect(&r);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 301);
  EXPECT_NEAR(r.bottom, 400, 1);  // the mapping of the inclusive bottom edge
  EXPECT_EQ(IsVirtualDrawing(), 0);  // its own drawing bracket is closed
}

TEST(WindowAccessors, WindowSketchSwapsUnderTheEventLock) {
  Sketch* first = NewSketch(2);
  TestSketchWindow w(first);
  EXPECT_EQ(GetWindowSketch(w.record()), first);
  Sketch* second = NewSketch(2);
  // The first sketch is unlocked before the swap, and its handle is kept because the window no
  // longer leads to it. The test then locks it again to dispose of it; the second stays with the
  // window.
  QELGlobalHandle firstHandle = UnlockSketch(first);
  SetWindowSketch(w.record(), second);
  EXPECT_EQ(GetWindowSketch(w.record()), second);
  DisposeSketch(LockSketch(firstHandle));
}

// The valence marks go whatever the answer; without the warning setting no
// dialog runs.
TEST(ValenceCheck, MarksAreClearedAndTheFlagDropped) {
  Sketch* s = NewSketch(4);
  auto atoms = AddChain(s, 2);
  TestSketchWindow w(s);
  // The bit comes from a shared pool. Once it is registered as the valence mark,
  // CheckValenceAfterEdit has to give it back; the test does not free it itself. Receiving the
  // same bit from the next allocation proves that it did.
  uint32_t bit = AllocTempFlagBit();
  ASSERT_NE(bit, 0u);
  s->items[atoms[0]].flags |= bit;
  SetValenceMarkBit(bit);
  s->flags |= kSketchValenceExceeded;
  CheckValenceAfterEdit(s);
  EXPECT_EQ(s->flags & kSketchValenceExceeded, 0u);
  EXPECT_EQ(s->items[atoms[0]].flags & bit, 0u);
  EXPECT_EQ(GetValenceMarkBit(), 0u);
  // The bit went back to the pool.
  uint32_t again = AllocTempFlagBit();
  EXPECT_EQ(again, bit);
  FreeTempFlagBit(again);
}

}  // namespace
