// Template windows opened from the Templates menu: one window per page,
// its rectangle kept in its page when it goes, a click picking the
// template, a missing file, and activation of the window used last.
#include "core/files/directories.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/framework/framework_messages.h"
#include "core/framework/window_ops.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/template_fuse.h"
#include "sketch/tools/template_pages.h"
#include "sketch/tools/template_windows.h"
#include "sketch/tools/cursors.h"
#include "sketch/view/window_data_access.h"
#include "core/framework/input_and_timers.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Works on real files: a page with one ring is saved to a private directory and entered in the
// menu as page 0, while page 1 names a file that is never written. Each test therefore opens
// windows through the same path as the menu.
class TemplateWindows : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    ResetHandleUnitForTest();
    window_ = std::make_unique<TestSketchWindow>(NewSketch(8));
    // The process id keeps test runs in parallel from sharing, and at the end deleting, one
    // another's directory.
    dir_ = fs::temp_directory_path() / ("voka_tplwin_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    char old[260];
    // The template directory is a setting that outlives the test; it is remembered here and put
    // back in TearDown.
    QELGetDirStr(old, kTemplateDirCode);
    old_ = old;
    ASSERT_TRUE(QELSetDirStr((dir_.string() + "/").c_str(), kTemplateDirCode));
    FreeTemplatePages();
    InitTemplatePages();
    // A page of one benzene ring.
    Sketch* s = NewSketch(16);
    // Atoms stand 60 degrees apart on a circle of radius 240 around (2000, 2000): k = 0 gives
    // (2240, 2000) and k = 3 gives (1760, 2000).
    std::vector<int32_t> a;
    for (int k = 0; k < 6; ++k)
      a.push_back(AddAtomObjXY(s, {2000 + 240 * std::cos(k * M_PI / 3), 2000 + 240 * std::sin(k * M_PI / 3)}));
    // The remainder closes the ring: for k = 5 the bond runs from the last atom back to atom 0.
    for (int k = 0; k < 6; ++k) AddBondObj(s, 1, a[k], a[(k + 1) % 6]);
    SetSketchStructureForm(s, kFormMolecule);
    // Cleared before saving, so that a selection found later in a template window can only come
    // from the click handling.
    ClearFlagsDeep(s, kItemSelected);
    ASSERT_TRUE(SaveSketchFile(s, (dir_ / "RINGS.SKC").string().c_str()));
    DisposeSketch(s);
    // A rectangle without width or height: the page has no saved size, and its window is sized
    // from the sketch.
    RECT empty{21, 21, 21, 21};
    AddTemplatePage("RINGS.SKC", "Rings", -1, &empty);
    AddTemplatePage("MISSING.SKC", "Missing", 0, &empty);
  }
  void TearDown() override {
    while (GetTemplateWindowCount() > 0) QELDestroyWindow(GetTemplateWindowForTest(0));
    // Only after the loop has closed the windows, because a closing window looks up its page to
    // store its rectangle and clear the page's window pointer.
    FreeTemplatePages();
    InitTemplatePages();
    // Drops the template picked by a click, which would otherwise still be there for the next
    // test.
    SetPickedTemplate(nullptr, nullptr);
    QELSetDirStr(old_.c_str(), kTemplateDirCode);
    VokaAgentReset();
    VokaTestAgentEnable(false);
    fs::remove_all(dir_);
    // The sketch window has to go before the framework it was created under is shut down.
    window_.reset();
    FrameworkTest::TearDown();
  }
  std::unique_ptr<TestSketchWindow> window_;
  AgentMouse mouse;
  fs::path dir_;
  std::string old_;
};

TEST_F(TemplateWindows, APageOpensOnceAndKeepsItsRectangleWhenClosed) {
  // Menu commands for pages are numbered on from kTemplatesFirstPage, so this one opens page 0 and
  // adding 1 would open page 1.
  TemplatesMenuCommand(kTemplatesFirstPage);
  ASSERT_EQ(GetTemplateWindowCount(), 1);
  QELWindowRecord* w = GetTemplateWindowForTest(0);
  EXPECT_EQ(GetTemplatePage(0)->window, w);
  char title[64] = "";
  QELGetWindowTitle(w, title, sizeof title);
  EXPECT_STREQ(title, "Rings");
  // The second choice of the page activates the same window.
  TemplatesMenuCommand(kTemplatesFirstPage);
  EXPECT_EQ(GetTemplateWindowCount(), 1);
  EXPECT_EQ(ActivateTemplateWindow(), 1);
  // A page inserted in front while the window is open: the window still
  // stores its rectangle into its own page.
  RECT other{1, 2, 300, 400};
  // Rings moves from index 0 to 1. A window that remembered its index would now write its
  // rectangle into the new page.
  AddTemplatePage("NEW.SKC", "New", -1, &other);
  RECT screen{};
  // Read before the window is destroyed, since w must not be used afterwards.
  GetWindowRect(w->window, &screen);
  QELDestroyWindow(w);
  EXPECT_EQ(GetTemplateWindowCount(), 0);
  TemplatePage* rings = GetTemplatePage(1);
  ASSERT_STREQ(rings->title, "Rings");
  EXPECT_EQ(rings->window, nullptr);
  EXPECT_EQ(rings->left, screen.left);
  EXPECT_EQ(rings->right, screen.right);
  EXPECT_GT(rings->right, rings->left);  // sized from the sketch
  // The inserted page still has the right edge it was given, so the closing window did not write
  // to index 0.
  EXPECT_EQ(GetTemplatePage(0)->right, 300);
  EXPECT_EQ(ActivateTemplateWindow(), 0);
}

// The cursors ask whether the current window is a template window: there
// the cross-hair stands where a sketch window shows the I-beam.
TEST_F(TemplateWindows, TheTemplateWindowIsKnownAsOne) {
  EXPECT_EQ(IsTemplateWindow(), 0);
  TemplatesMenuCommand(kTemplatesFirstPage);
  ASSERT_EQ(GetTemplateWindowCount(), 1);
  // The question is about the window on top of the stack, not about which windows are open: the
  // answer turns to 1 with the push and back to 0 with the pop, while the template window stays
  // open throughout.
  ASSERT_TRUE(PushSketchWindow(GetTemplateWindowForTest(0)));
  EXPECT_EQ(IsTemplateWindow(), 1);
  PopSketchWindow();
  EXPECT_EQ(IsTemplateWindow(), 0);
}

// Over a template page the Text tool's cursor is the framework's
// cross-hair, also where the page holds no text.
TEST_F(TemplateWindows, ATemplateWindowShowsTheCrossHair) {
  // Sets the cross-hair once to learn its handle, then switches to the I-beam. The cross-hair seen
  // at the end must therefore have been set by UpdateToolCursor, and the two handles must differ
  // for that to mean anything.
  QELCrossCursor();
  HCURSOR cross = GetCursor();
  QELIBeamCursor();
  ASSERT_NE(GetCursor(), cross);
  TemplatesMenuCommand(kTemplatesFirstPage);
  ASSERT_EQ(GetTemplateWindowCount(), 1);
  ASSERT_TRUE(PushSketchWindow(GetTemplateWindowForTest(0)));
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->sketch, nullptr);
  UpdateToolCursor(d->sketch, {200, 200}, 1010);
  UnlockSketchWindowData();
  EXPECT_EQ(GetCurrentCursorKind(), kCursorCrossHair);
  EXPECT_EQ(GetCursor(), cross);
  PopSketchWindow();
}

TEST_F(TemplateWindows, AClickOnAnAtomPicksItsMoleculeWithTheAttachmentMark) {
  TemplatesMenuCommand(kTemplatesFirstPage);
  ASSERT_EQ(GetTemplateWindowCount(), 1);
  QELWindowRecord* w = GetTemplateWindowForTest(0);
  ASSERT_TRUE(PushSketchWindow(w));
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  // The atoms are one level down, in the child sketch of the page's first item.
  Sketch* level = GetObjChildSketch(d->sketch, 0);
  ASSERT_NE(level, nullptr);
  int32_t atom = -1;
  // Stops at the first atom, as the loop condition fails once atom is no longer negative.
  for (int32_t i = 0; i < level->itemCount && atom < 0; ++i)
    if (level->items[i].type == kObjAtom) atom = i;
  SkPoint at = SkGetAtomPoint(level, atom);
  BeginSketchDrawing();
  // Pressing and dragging to the same point makes a click without movement.
  mouse.PressAndDrag(at, {at});
  EndSketchDrawing();
  // Drawing is ended and the data unlocked before the event is handled; d must not be used from
  // here on until it is locked again.
  UnlockSketchWindowData();
  // The event carries zeros besides its window and kind; the place of the click was given through
  // the mouse above.
  QELEvent down{w, QELM_MOUSEDOWN, 0, 0};
  TemplateWindowEvent(&down);
  PopSketchWindow();
  mouse.Drain();
  Sketch* picked = GetPickedTemplate();
  ASSERT_NE(picked, nullptr);
  Sketch* ms = nullptr;
  // Besides the index, the search returns in ms the sketch level holding the marked atom. Counting
  // there gives the six atoms of the ring, so the whole molecule was taken and not just the atom
  // that was hit.
  int32_t marked = FindFirstMarked(picked, kObjAtom, kItemScratch20, &ms);
  ASSERT_GE(marked, 0);
  int32_t atoms = 0;
  for (int32_t i = 0; i < ms->itemCount; ++i) atoms += ms->items[i].type == kObjAtom;
  EXPECT_EQ(atoms, 6);
  // The window's own sketch keeps no mark and nothing selected.
  ASSERT_TRUE(PushSketchWindow(w));
  d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  // A negative result means that no item was found.
  EXPECT_LT(FindFirstMarked(d->sketch, 0, kItemScratch20 | kItemSelected, nullptr), 0);
  UnlockSketchWindowData();
  PopSketchWindow();
}

// The shipped Rings page opens in a window that shows all its rings (a
// picture of it goes to VOKA_PNG_DIR when set).
TEST_F(TemplateWindows, TheShippedRingsPageOpensWithAllItsRings) {
  // Replaces the fixture's directory by the one in the source tree; TearDown restores the earlier
  // setting.
  ASSERT_TRUE(QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/tools/templates/", kTemplateDirCode));
  RECT empty{21, 21, 21, 21};
  // Inserted in front, so that the first menu entry now means this page and the fixture's own
  // Rings page becomes page 1.
  int32_t page = AddTemplatePage("RINGS.SKC", "Rings", -1, &empty);
  ASSERT_EQ(page, 0);
  TemplatesMenuCommand(kTemplatesFirstPage);
  ASSERT_EQ(GetTemplateWindowCount(), 1);
  QELWindowRecord* w = GetTemplateWindowForTest(0);
  ASSERT_TRUE(PushSketchWindow(w));
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  int32_t molecules = 0;
  // Counts only molecule groups at the top level, so other items on the page do not disturb the
  // number.
  for (int32_t i = 0; i < d->sketch->itemCount; ++i) molecules += d->sketch->items[i].type == kObjMolGroup;
  EXPECT_EQ(molecules, 7);
  UnlockSketchWindowData();
  PopSketchWindow();
  UpdateWindow(w->window);
  // Painted at once, because the picture is taken from the window right after this.
  RedrawWindow(w->window, nullptr, 0, RDW_INVALIDATE | RDW_UPDATENOW);
  if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
    EXPECT_TRUE(VokaWriteWindowPng(w->window, (std::string(keep) + "/template-window-rings.png").c_str()));
  }
}

TEST_F(TemplateWindows, AMissingFileOffersTheDirectoryChooserAndOpensNothing) {
  VokaTestAgentEnable(true);
  VokaAgentReset();
  // The answer is set up before the command, since the chooser opens and has to be cancelled while
  // the command is still running.
  VokaAgentWhenWindow("#32770", nullptr, [](HWND box) { VokaAgentCommand(box, IDCANCEL); });
  TemplatesMenuCommand(kTemplatesFirstPage + 1);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);  // the chooser was shown
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(GetTemplateWindowCount(), 0);
  EXPECT_EQ(GetTemplatePage(1)->window, nullptr);
}

TEST_F(TemplateWindows, AnOversizedSavedRectangleReopensAtTheCascade) {
  RECT huge{0, 0, 30000, 30000};
  // Inserted after page 1, so it becomes page 2; the returned index then selects its menu command.
  int32_t page = AddTemplatePage("RINGS.SKC", "Big", 1, &huge);
  TemplatesMenuCommand(kTemplatesFirstPage + page);
  ASSERT_EQ(GetTemplateWindowCount(), 1);
  RECT r{};
  GetWindowRect(GetTemplateWindowForTest(0)->window, &r);
  RECT area{};
  QELGetDefaultChildWindowSize(&area);
  // Width and height are compared, not the position: a window opened with the saved 30000 would
  // exceed the default child size.
  EXPECT_LE(r.right - r.left, area.right - area.left);
  EXPECT_LE(r.bottom - r.top, area.bottom - area.top);
}

}  // namespace
