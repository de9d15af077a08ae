// Sketch windows by PL window id, through the automation path and an
// assembled program.
#include "pl/host/tests/host_intrinsic_test.h"
#include "pl/host/window_intrinsics.h"
#include "sketch/chem/perception/inspector_checks.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/view/pl_window_table.h"
#include "sketch/model/tests/sketch_fixtures.h"

namespace pl {
namespace {

// Calls the window built-ins by number and compares what the caller gets, a value and an error
// code, with the sketch the shell holds for the window and with the sketches kept under PL ids.
// Window ids start at 31010 and follow the slots, so tests can name an id before the window
// exists. A sketch locked to look inside is unlocked before the next built-in is called. Two tests
// load assembled programs instead, which call the built-ins by name.
class WindowIntrinsicsTest : public HostIntrinsicTest {
 protected:
  int32_t NewWindow(int* error = nullptr) {
    char title[] = "PL";
    return CallInt(1000, {title}, error);
  }
  // A new PL sketch holding n lines.
  int32_t NewSketchWithLines(int n) {
    int32_t id = PLNewSketchID(100);
    Sketch* s = PLLockSketch(id);
    // Each line gets its own stretch of 5 units, the second from 10 to 15, so no two overlap.
    for (int i = 0; i < n; ++i) AddLineObj(s, SkRect{10 * i, 0, 10 * i + 5, 5});
    UnlockSketch(s);
    return id;
  }
};

TEST_F(WindowIntrinsicsTest, NewWindowTakesTheFirstFreeIdAndClosingFreesIt) {
  int error = 0;
  int32_t first = NewWindow(&error);
  EXPECT_EQ(first, 31010);
  // -1 is the code for no error. The variable starts at 0, so the call must have written it.
  EXPECT_EQ(error, -1);
  int32_t second = NewWindow();
  EXPECT_EQ(second, 31011);
  EXPECT_TRUE(CallBool(1002, {&first}));

  EXPECT_TRUE(CallBool(1001, {&first}, &error));
  EXPECT_EQ(error, -1);
  EXPECT_FALSE(CallBool(1002, {&first}, &error));
  EXPECT_EQ(error, -1);  // the validity test reports nothing
  // Ids are reused in slot order.
  EXPECT_EQ(NewWindow(), 31010);
}

TEST_F(WindowIntrinsicsTest, IdsOutsideTheTableAreInvalid) {
  NewWindow();
  // Only 31010 is open here. 31009 lies just below the first id, while 31015 is an id a sixth
  // window would get, so it stands for a slot without a window.
  for (int32_t id : {31009, 31020, 0, -1, 31015}) {
    EXPECT_FALSE(CallBool(1002, {&id})) << id;
    int error = 0;
    EXPECT_EQ(CallInt(1003, {&id}, &error), 0) << id;
    EXPECT_EQ(error, kArgErrWindowId) << id;
    EXPECT_FALSE(CallBool(1014, {&id}, &error)) << id;
    EXPECT_EQ(error, kArgErrWindowId) << id;
  }
}

TEST_F(WindowIntrinsicsTest, CancelledCloseKeepsTheWindow) {
  int32_t id = NewWindow();
  // With 0 the shell declines to close. The built-in must then answer false and leave the id
  // valid.
  shell_.closeAnswer = 0;
  EXPECT_FALSE(CallBool(1001, {&id}));
  EXPECT_TRUE(CallBool(1002, {&id}));
}

TEST_F(WindowIntrinsicsTest, NoWindowWithoutAShellFails) {
  PLSetShellServices(nullptr);
  int error = 0;
  EXPECT_EQ(NewWindow(&error), 0);
  EXPECT_EQ(error, kArgErrFailed);
}

TEST_F(WindowIntrinsicsTest, SeventhFileWindowIsRefusedWithMessage1087) {
  // Takes the ids 31010 to 31015, which is the limit for opening a file in a new window.
  for (int i = 0; i < 6; ++i) ASSERT_NE(NewWindow(), 0);
  char name[] = "x.skc";
  int error = 0;
  EXPECT_EQ(CallInt(1011, {name}, &error), 0);
  EXPECT_EQ(error, kArgErrFailed);
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(shell_.messages[0], 1087);
  // The refusal comes before the shell is asked to open anything.
  EXPECT_TRUE(shell_.lastOpenedFile.empty());
  // Below six, the file opens in a new window.
  int32_t sixth = 31015;
  ASSERT_TRUE(CallBool(1001, {&sixth}));
  // The other five windows are still open, so the file gets the slot just freed.
  EXPECT_EQ(CallInt(1011, {name}), 31015);
  EXPECT_EQ(shell_.lastOpenedFile, "x.skc");
}

TEST_F(WindowIntrinsicsTest, WindowSketchIdIsStableAndNotDeletable) {
  int32_t w = NewWindow();
  int32_t sk = CallInt(1003, {&w});
  ASSERT_GT(sk, 0);
  // Asking again must give the id already handed out, not register the sketch a second time.
  EXPECT_EQ(CallInt(1003, {&w}), sk);
  // The window still holds its sketch: freeing it by id is refused.
  EXPECT_FALSE(PLDeleteSketch(sk));
  Sketch* s = PLLockSketch(sk);
  ASSERT_NE(s, nullptr);
  UnlockSketch(s);
}

TEST_F(WindowIntrinsicsTest, SketchCopyIsIndependent) {
  int32_t w = NewWindow();
  int32_t pl = NewSketchWithLines(2);
  // Gives the window two lines first, so that the copy has contents to count.
  CallInt(1007, {&w, &pl});
  int32_t copy = CallInt(1005, {&w});
  int32_t own = CallInt(1003, {&w});
  ASSERT_GT(copy, 0);
  EXPECT_NE(copy, own);
  Sketch* c = PLLockSketch(copy);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->itemCount, 2);
  // The copy belongs to no window and, unlike the window's own sketch, can be deleted by its id.
  EXPECT_EQ(c->ownerWindow, nullptr);
  UnlockSketch(c);
  EXPECT_TRUE(PLDeleteSketch(copy));
  EXPECT_TRUE(PLDeleteSketch(pl));
}

TEST_F(WindowIntrinsicsTest, SetWindowSketchWithItsOwnSketchChangesNothing) {
  int32_t w = NewWindow();
  int32_t own = CallInt(1003, {&w});
  Sketch* s = shell_.LockSketchOf(static_cast<QELWindowRecord*>(PLIDToWindow(w)));
  AddLineObj(s, SkRect{0, 0, 10, 10});
  // A sketch newly shown in a window is expected without this mark, as the next test checks, so
  // finding it still set shows that nothing was replaced.
  s->flags |= kSketchModified;
  // The handle tells the same sketch from an equal copy when it is compared after the call.
  QELGlobalHandle before = s->self;
  shell_.UnlockSketchOf(nullptr);

  EXPECT_EQ(Call(1007, {&w, &own}), -1);
  EXPECT_EQ(CallInt(1003, {&w}), own);
  s = shell_.LockSketchOf(static_cast<QELWindowRecord*>(PLIDToWindow(w)));
  EXPECT_EQ(s->self, before);
  EXPECT_EQ(s->itemCount, 1);
  EXPECT_NE(s->flags & kSketchModified, 0u);
  shell_.UnlockSketchOf(nullptr);
}

TEST_F(WindowIntrinsicsTest, SetWindowSketchShowsACopyAndKeepsThePLSketch) {
  int32_t w = NewWindow();
  int32_t pl = NewSketchWithLines(3);
  EXPECT_EQ(Call(1007, {&w, &pl}), -1);
  QELWindowRecord* rec = static_cast<QELWindowRecord*>(PLIDToWindow(w));
  Sketch* s = shell_.LockSketchOf(rec);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->itemCount, 3);
  EXPECT_EQ(s->ownerWindow, rec);
  EXPECT_EQ(s->flags & kSketchModified, 0u);
  shell_.UnlockSketchOf(rec);
  Sketch* p = PLLockSketch(pl);
  ASSERT_NE(p, nullptr);
  // The three lines are in both places: 1007 copies the PL sketch, where 1006 in the next test
  // empties it.
  EXPECT_EQ(p->itemCount, 3);
  UnlockSketch(p);
  int bad = 99999;
  EXPECT_EQ(Call(1007, {&w, &bad}), kArgErrSketchId);
}

TEST_F(WindowIntrinsicsTest, AddedObjectsBecomeTheSelection) {
  int32_t w = NewWindow();
  QELWindowRecord* rec = static_cast<QELWindowRecord*>(PLIDToWindow(w));
  Sketch* s = shell_.LockSketchOf(rec);
  int32_t old = AddLineObj(s, SkRect{0, 0, 10, 10});
  // Selected beforehand so that the test can see the old selection being dropped.
  s->items[old].flags |= kItemSelected;
  shell_.UnlockSketchOf(rec);
  int32_t pl = NewSketchWithLines(2);

  EXPECT_EQ(Call(1006, {&w, &pl}), -1);
  s = shell_.LockSketchOf(rec);
  // One line was there and two are added behind it, at positions 1 and 2. The assertion stops the
  // test before those items are read if they are missing.
  ASSERT_EQ(s->itemCount, 3);
  EXPECT_EQ(s->items[0].flags & kItemSelected, 0u);
  EXPECT_NE(s->items[1].flags & kItemSelected, 0u);
  EXPECT_NE(s->items[2].flags & kItemSelected, 0u);
  shell_.UnlockSketchOf(rec);
  // The PL sketch is left empty but still exists under its id.
  Sketch* p = PLLockSketch(pl);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->itemCount, 0);
  UnlockSketch(p);
}

TEST_F(WindowIntrinsicsTest, ModifiedMarkTouchesOnlyItsBit) {
  int32_t w = NewWindow();
  QELWindowRecord* rec = static_cast<QELWindowRecord*>(PLIDToWindow(w));
  Sketch* s = shell_.LockSketchOf(rec);
  // Assigns the whole word, so the comparisons below would show any other bit set or lost when the
  // mark goes on and off.
  s->flags = kSketchChiral | kSketchHasSgroups;
  shell_.UnlockSketchOf(rec);
  uint8_t on = 1, off = 0;
  Call(1013, {&w, &on});
  s = shell_.LockSketchOf(rec);
  EXPECT_EQ(s->flags, kSketchChiral | kSketchHasSgroups | kSketchModified);
  shell_.UnlockSketchOf(rec);
  Call(1013, {&w, &off});
  s = shell_.LockSketchOf(rec);
  EXPECT_EQ(s->flags, kSketchChiral | kSketchHasSgroups);
  shell_.UnlockSketchOf(rec);
}

TEST_F(WindowIntrinsicsTest, NoActiveWindowIsReported) {
  int error = 0;
  EXPECT_EQ(CallInt(1004, {}, &error), 0);
  EXPECT_EQ(error, kArgErrNoActiveWindow);
}

TEST_F(WindowIntrinsicsTest, AssembledProgramOpensAWindow) {
  // xres comes before the argument is pushed, and the id the call leaves is stored in the shared
  // WID. The test then looks the window up by the first id, 31010, since no other window is open.
  ASSERT_EQ(Load("win.epl",
                 "stack 512\nshared WID int 4\nproc MAIN 0 0\n"
                 "  xres NewSketchWindow\n  pushs \"Title\"\n"
                 "  xcall NewSketchWindow\n  useshared 0\n  storei 0 0\n  ret 0\n"),
            1);
  EXPECT_EQ(PLIDToWindow(31010) != nullptr, true);
}

// A program that masks out an error rule stops the inspector from
// reporting it; all bits set bring it back.
TEST_F(WindowIntrinsicsTest, InspectorMaskSkipsTheMaskedErrorRule) {
  SketchHolder s(NewSketch(8));
  auto chain = AddChain(s, 3);
  // This element on one atom of the chain is what makes the rule with error bit 0x20 report.
  SkRec<SkAtom>(s, chain[1])->element = kElemQ;
  auto queryError = [&]() {
    // The settings are made anew for each run, so the bits found belong to that run and to the
    // mask in force at the time.
    InspectorSettings* settings = NewInspectorSettingsFor(s);
    EXPECT_EQ(RunInspectorChecks(settings, kTargetLocalMolRegister, 0), 1);
    uint32_t found = settings->masks.error & 0x20u;
    FreeInspectorSettings(settings);
    return found;
  };
  // Without this first run the 0 after masking would prove nothing, since the rule might not have
  // fired at all.
  ASSERT_EQ(queryError(), 0x20u);
  // -33 is 0xFFFFFFDF, every bit set except 0x20, so this one rule is masked out and the others
  // stay on.
  ASSERT_EQ(Load("mask.epl",
                 "stack 512\nproc MAIN 0 0\n"
                 "  pushi -33\n  xcall SetChemInspectorMask\n  ret 0\n"),
            1);
  EXPECT_EQ(queryError(), 0u);
  // -1 has all bits set, which also leaves no rule masked for the tests that follow.
  int32_t all = -1;
  Call(1012, {&all});
  EXPECT_EQ(queryError(), 0x20u);
}

}  // namespace
}  // namespace pl
