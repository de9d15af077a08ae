// Context menus of windows and menus tracked from a MENU resource.
#include "core/framework/tests/framework_fixture.h"
#include "core/menus/context_menus.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_defs.h"
#include "core/menus/tests/test_menu_resource.h"

#include <vector>

namespace {

struct Seen {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// One log for the whole process, as the window procedure has no test object to write to.
std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}

// Records just the two messages the tests ask about, in order of arrival, so Log()[0] and Log()[1]
// show which came first.
LRESULT CALLBACK LoggingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == QELM_CONTEXTMENU || message == WM_COMMAND) {
    Log().push_back(Seen{message, wparam, lparam});
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

// Gives each test a visible window whose procedure logs, and a window record of which only the
// window is filled in. The agent stands in for the user at the open menu.
class ContextMenusTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    VokaTestAgentEnable(true);
    // The log outlives a test, so entries of the one before would spoil the counts.
    Log().clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = LoggingProc;
    wc.lpszClassName = "ContextMenuTarget";
    // The result is not checked because the class may still be registered from an earlier test;
    // the assertion on the window covers a real failure.
    RegisterClassA(&wc);
    window_ = CreateWindowA("ContextMenuTarget", "", WS_POPUP | WS_VISIBLE, 100, 50, 200, 150, 0,
                            0, 0, nullptr);
    ASSERT_NE(window_, 0u);
    record_.window = window_;
  }
  void TearDown() override {
    DestroyWindow(window_);
    VokaAgentReset();
    VokaTestAgentEnable(false);
    FrameworkTest::TearDown();
  }
  int Count(UINT message) {
    int n = 0;
    for (const Seen& s : Log()) n += s.message == message ? 1 : 0;
    return n;
  }
  HWND window_ = 0;
  QELWindowRecord record_{};
  // Menu number 0x7A00 with two commands, there as long as the test object lives.
  TestMenuResource menu_{0x7A00, {{0x7A01, "First"}, {0x7A02, "Second"}}};
};

TEST_F(ContextMenusTest, ADefinitionsMenuIsAnnouncedThenTracked) {
  int32_t def = QELPopupFindDef(0x0E00);
  // The start-up table must hold this menu, or the lines below would use a null definition.
  ASSERT_GE(def, 0);
  HMENU expected = GetSubMenu(qelPopupDef(def)->items[0].menu, 0);
  bool announced_first = false;
  HMENU tracked = 0;
  // "#32768" is the window class of Windows menus, so this runs when the menu opens. Counting here
  // proves that the announcement came before the tracking.
  VokaAgentWhenWindow("#32768", nullptr, [&](HWND t) {
    announced_first = Count(QELM_CONTEXTMENU) == 1;
    tracked = VokaTrackedMenu(t);
    // 3588 is 0x0E04, a command of menu 0x0E00.
    VokaMenuChoose(t, 3588);
  });
  QELHandleContextMenu(&record_, 0x0E00, POINT{10, 20});
  PumpMessages();
  EXPECT_TRUE(announced_first);
  EXPECT_EQ(tracked, expected);
  ASSERT_EQ(Count(QELM_CONTEXTMENU), 1);
  // A menu from the definition table is announced with no handle, only its number; a menu loaded
  // for the occasion passes its handle here.
  EXPECT_EQ(Log()[0].wparam, 0u);
  EXPECT_EQ(Log()[0].lparam, 0x0E00);
  ASSERT_EQ(Count(WM_COMMAND), 1);
  EXPECT_EQ(LOWORD(Log()[1].wparam), 3588);
}

TEST_F(ContextMenusTest, AStringListIsAnnouncedButNotTracked) {
  bool tracked = false;
  VokaAgentWhenWindow("#32768", nullptr, [&](HWND) { tracked = true; });
  QELHandleContextMenu(&record_, 0x6100, POINT{10, 20});
  PumpMessages();
  EXPECT_EQ(Count(QELM_CONTEXTMENU), 1);
  EXPECT_FALSE(tracked);
}

TEST_F(ContextMenusTest, AResourceMenuIsLoadedAnnouncedTrackedAndDestroyed) {
  POINT expected_at{10, 20};
  // The point is given in client coordinates and the menu opens in screen coordinates: with the
  // window at (100, 50), (10, 20) becomes (110, 70).
  ClientToScreen(window_, &expected_at);
  RECT at{};
  VokaAgentWhenWindow("#32768", nullptr, [&](HWND t) {
    GetWindowRect(t, &at);
    VokaMenuChoose(t, 0x7A02);
  });
  QELHandleContextMenu(&record_, 0x7A00, POINT{10, 20});
  PumpMessages();
  ASSERT_EQ(Count(QELM_CONTEXTMENU), 1);
  HMENU shown = static_cast<HMENU>(Log()[0].wparam);
  EXPECT_NE(shown, 0u);
  EXPECT_EQ(Log()[0].lparam, 0x7A00);
  // The handle noted from the announcement no longer names a menu, which shows it was destroyed
  // after use.
  EXPECT_FALSE(IsMenu(shown));
  ASSERT_EQ(Count(WM_COMMAND), 1);
  EXPECT_EQ(LOWORD(Log()[1].wparam), 0x7A02);
  EXPECT_EQ(at.left, expected_at.x);
  EXPECT_EQ(at.top, expected_at.y);
}

// Covers an unknown menu number through both entry points, then a known menu with no window
// record.
TEST_F(ContextMenusTest, AMissingMenuDoesNothing) {
  QELHandleContextMenu(&record_, 0x7B00, POINT{10, 20});
  QELTrackPopupMenuAt(&record_, 0x7B00, POINT{10, 20}, 30, 12);
  QELHandleContextMenu(nullptr, 0x7A00, POINT{10, 20});
  PumpMessages();
  EXPECT_TRUE(Log().empty());
}

TEST_F(ContextMenusTest, AMenuTrackedAtAPointSendsItsChoice) {
  POINT expected_at{30, 40};
  ClientToScreen(window_, &expected_at);
  RECT at{};
  VokaAgentWhenWindow("#32768", nullptr, [&](HWND t) {
    GetWindowRect(t, &at);
    VokaMenuChoose(t, 0x7A01);
  });
  QELTrackPopupMenuAt(&record_, 0x7A00, POINT{30, 40}, 60, 14);
  PumpMessages();
  EXPECT_EQ(Count(QELM_CONTEXTMENU), 0);
  ASSERT_EQ(Count(WM_COMMAND), 1);
  EXPECT_EQ(LOWORD(Log()[0].wparam), 0x7A01);
  // The menu opens below the rectangle handed along, not over it.
  EXPECT_EQ(at.left, expected_at.x);
  // The last argument is the rectangle's height: a point at screen height 90 puts the menu's top
  // at 104.
  EXPECT_EQ(at.top, expected_at.y + 14);
}

}  // namespace
