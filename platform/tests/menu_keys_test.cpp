// The menu bar worked from the keyboard, and submenus that open beside
// their items.
#include "dialog_test_support.h"

#include <string>
#include <vector>

using namespace dlgtest;

namespace {

// One key down and up, to the window that has the focus when the step
// runs: each step waits for the one before to be taken.
void KeyStep(UINT vk) {
  VokaAgentAddStep([vk] {
    VokaAgentKey(vk, true);
    VokaAgentKey(vk, false);
  });
}

void CharStep(const char* text) {
  std::string t = text;
  VokaAgentAddStep([t] { VokaAgentTypeText(t.c_str()); });
}

class MenuKeys : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    w_ = MakeTop("Main");
    bar_ = LoadMenuA(0, MAKEINTRESOURCE(IDM_MAIN));
    ASSERT_TRUE(SetMenu(w_, bar_));
    UpdateWindow(w_);
    SetFocus(w_);
  }
  std::vector<UINT> Commands() {
    wintest::Log().clear();
    Pump();
    std::vector<UINT> cmds;
    for (const wintest::Received& r : wintest::Log())
      if (r.hwnd == w_ && r.msg == WM_COMMAND) cmds.push_back(LOWORD(r.wp));
    return cmds;
  }
  HWND w_ = 0;
  HMENU bar_ = 0;
};

TEST_F(MenuKeys, F10ArrowsAndEnterChooseAnItem) {
  KeyStep(VK_F10);
  KeyStep(VK_RIGHT);  // Style
  KeyStep(VK_DOWN);   // opens it with Bold lit
  KeyStep(VK_DOWN);   // Italic
  KeyStep(VK_RETURN);
  EXPECT_EQ(Commands(), (std::vector<UINT>{IDM_ITALIC}));
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(MenuKeys, AltAloneSelectsTheBarAndALetterOpensItsMenu) {
  KeyStep(VK_MENU);
  CharStep("s");  // Style
  CharStep("b");  // Bold
  EXPECT_EQ(Commands(), (std::vector<UINT>{IDM_BOLD}));
}

TEST_F(MenuKeys, AltLetterOpensTheMenuAtOnceAndGrayItemsAreSkipped) {
  VokaAgentAddStep([] {
    VokaAgentKey(VK_MENU, true);
    VokaAgentKey('F', true);
    VokaAgentKey('F', false);
    VokaAgentKey(VK_MENU, false);
  });
  // File opens with New lit.
  KeyStep(VK_DOWN);  // Open
  KeyStep(VK_DOWN);  // Save is gray and the separator is skipped: Exit
  KeyStep(VK_RETURN);
  EXPECT_EQ(Commands(), (std::vector<UINT>{IDM_EXIT}));
}

TEST_F(MenuKeys, LeftAndRightStepAlongTheBarFromAnOpenMenu) {
  KeyStep(VK_F10);
  KeyStep(VK_RETURN);  // File open
  KeyStep(VK_RIGHT);   // Style open
  KeyStep(VK_RIGHT);   // round to File
  KeyStep(VK_RETURN);  // New
  EXPECT_EQ(Commands(), (std::vector<UINT>{IDM_NEW}));
}

TEST_F(MenuKeys, EscapeGoesBackToTheBarThenLeaves) {
  bool lit_while_selected = false;
  KeyStep(VK_F10);
  VokaAgentAddStep([this, &lit_while_selected] {
    lit_while_selected = (GetMenuState(bar_, 0, MF_BYPOSITION) & MF_HILITE) != 0;
  });
  KeyStep(VK_DOWN);
  KeyStep(VK_ESCAPE);  // back to the selected bar
  KeyStep(VK_ESCAPE);  // leaves it
  EXPECT_TRUE(Commands().empty());
  EXPECT_TRUE(lit_while_selected);
  EXPECT_EQ(GetMenuState(bar_, 0, MF_BYPOSITION) & MF_HILITE, 0u);
  EXPECT_EQ(GetFocus(), w_);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
}

// A program that ends its work in a child (a text being typed) when its
// window is deactivated or the child loses the focus must keep it over a
// menu: the bar and its menus take the keys without the activation or the
// focus.
TEST_F(MenuKeys, AnOpenMenuLeavesItsWindowActiveAndTheFocusWhereItWas) {
  HWND child = MakeChild(w_, 5);
  SetFocus(child);
  HWND active_in_menu = 0;
  KeyStep(VK_F10);
  KeyStep(VK_RIGHT);  // Style
  KeyStep(VK_DOWN);   // opens it
  VokaAgentAddStep([&] { active_in_menu = GetActiveWindow(); });
  KeyStep(VK_DOWN);  // Italic
  KeyStep(VK_RETURN);
  std::vector<UINT> cmds = Commands();
  EXPECT_EQ(cmds, (std::vector<UINT>{IDM_ITALIC}));
  EXPECT_EQ(active_in_menu, w_);
  bool deactivated = false, focus_lost = false;
  for (const wintest::Received& r : wintest::Log()) {
    if (r.hwnd == w_ && r.msg == WM_ACTIVATE && LOWORD(r.wp) == WA_INACTIVE) deactivated = true;
    if (r.hwnd == child && r.msg == WM_KILLFOCUS) focus_lost = true;
  }
  EXPECT_FALSE(deactivated);
  EXPECT_FALSE(focus_lost);
  EXPECT_EQ(GetActiveWindow(), w_);
  EXPECT_EQ(GetFocus(), child);
}

TEST_F(MenuKeys, HeadlessWithNobodyAnsweringTheBarIsLeft) {
  VokaAgentKey(VK_F10, true);
  VokaAgentKey(VK_F10, false);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(GetFocus(), w_);
}

class Cascades : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    owner_ = MakeTop("Owner");
    menu_ = CreatePopupMenu();
    sub_ = CreatePopupMenu();
    AppendMenuA(sub_, MF_STRING, 21, "&Molfile");
    AppendMenuA(sub_, MF_STRING, 22, "&Rxnfile");
    AppendMenuA(menu_, MF_STRING, 10, "&New");
    AppendMenuA(menu_, MF_POPUP, static_cast<UINT_PTR>(sub_), "&Import");
    AppendMenuA(menu_, MF_STRING, 12, "&Close");
  }
  void TearDown() override {
    DestroyMenu(menu_);
    DialogTest::TearDown();
  }
  HWND owner_ = 0;
  HMENU menu_ = 0;
  HMENU sub_ = 0;
};

TEST_F(Cascades, RightOpensASubmenuAndEnterChoosesInIt) {
  HMENU seen = 0;
  wintest::Handlers()[owner_] = [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
    if (msg == WM_INITMENUPOPUP) seen = static_cast<HMENU>(wp);
    return false;
  };
  VokaAgentWhenWindow("#32768", nullptr, [](HWND) {});
  KeyStep(VK_DOWN);   // New
  KeyStep(VK_DOWN);   // Import
  KeyStep(VK_RIGHT);  // opens it with Molfile lit
  KeyStep(VK_DOWN);   // Rxnfile
  KeyStep(VK_RETURN);
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 50, 50, 0, owner_, nullptr), 22);
  EXPECT_EQ(seen, sub_);
}

TEST_F(Cascades, LeftClosesTheSubmenuOnly) {
  VokaAgentWhenWindow("#32768", nullptr, [](HWND) {});
  CharStep("i");  // Import opens
  KeyStep(VK_LEFT);
  KeyStep(VK_UP);  // New
  KeyStep(VK_RETURN);
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 50, 50, 0, owner_, nullptr), 10);
}

TEST_F(Cascades, ASubmenuClosedByLeftGivesTheKeysBackToItsParentMenu) {
  HWND child = MakeChild(owner_, 5);
  SetFocus(child);
  VokaAgentWhenWindow("#32768", nullptr, [](HWND) {});
  CharStep("i");  // Import opens
  KeyStep(VK_LEFT);
  KeyStep(VK_DOWN);  // Close
  KeyStep(VK_RETURN);
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 50, 50, 0, owner_, nullptr), 12);
  EXPECT_EQ(GetActiveWindow(), owner_);
  EXPECT_EQ(GetFocus(), child);
}

TEST_F(Cascades, PointingAtASubmenuOpensItBesideItsItem) {
  RECT parent{};
  RECT child{};
  VokaAgentWhenWindow("#32768", nullptr, [&](HWND t) {
    GetWindowRect(t, &parent);
    // The second item: below the first one.
    int y = GetSystemMetrics(SM_CYMENU) + 4;
    VokaAgentMouseMove(t, 10, y);
    VokaAgentAddStep([&] {
      HWND shown = 0;
      for (const VokaWindowInfo& info : VokaAgentListWindows(0)) {
        if (info.cls == "#32768" && VokaTrackedMenu(info.hwnd) == sub_) shown = info.hwnd;
      }
      ASSERT_NE(shown, 0u);
      GetWindowRect(shown, &child);
      VokaAgentClick(shown, 10, 4, VOKA_BUTTON_LEFT);  // Molfile
    });
  });
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 50, 50, 0, owner_, nullptr), 21);
  EXPECT_GE(child.left, parent.right - 4);
  EXPECT_GT(child.top, parent.top);
}

}  // namespace

namespace {

TEST_F(MenuKeys, APressOnTheBarWhileAMenuIsOpenSwitchesToThatMenu) {
  RECT file{}, style{};
  ASSERT_TRUE(GetMenuItemRect(w_, bar_, 0, &file));
  ASSERT_TRUE(GetMenuItemRect(w_, bar_, 1, &style));
  POINT o = {0, 0};
  ClientToScreen(w_, &o);
  auto click = [this, o](const RECT& r) {
    VokaAgentClick(w_, (r.left + r.right) / 2 - o.x, (r.top + r.bottom) / 2 - o.y, VOKA_BUTTON_LEFT);
  };
  std::vector<HMENU> tracked;
  VokaAgentAddStep([&] { click(file); });
  VokaAgentAddStep([&] {
    for (const VokaWindowInfo& info : VokaAgentListWindows(0))
      if (info.cls == "#32768") tracked.push_back(VokaTrackedMenu(info.hwnd));
    click(style);
  });
  VokaAgentAddStep([&] {
    for (const VokaWindowInfo& info : VokaAgentListWindows(0))
      if (info.cls == "#32768") tracked.push_back(VokaTrackedMenu(info.hwnd));
  });
  // Opened by the mouse, no item is lit yet.
  KeyStep(VK_DOWN);  // Bold
  KeyStep(VK_DOWN);  // Italic
  KeyStep(VK_RETURN);
  EXPECT_EQ(Commands(), (std::vector<UINT>{IDM_ITALIC}));
  EXPECT_EQ(tracked, (std::vector<HMENU>{GetSubMenu(bar_, 0), GetSubMenu(bar_, 1)}));
}

}  // namespace
