// Menus and the mouse outside them, the messages a menu's owner hears,
// typed characters no item claims, menus kept off a rectangle, and the
// window menu.
#include "dialog_test_support.h"

#include <string>
#include <vector>

using namespace dlgtest;

namespace {

// The press and the release share one step, so both are made before the next queued step runs. vk
// is captured by value because the step runs after this function has returned, usually inside a
// menu's own loop.
void KeyStep(UINT vk) {
  VokaAgentAddStep([vk] {
    VokaAgentKey(vk, true);
    VokaAgentKey(vk, false);
  });
}

// The text is copied into a string that the step owns, since the caller's pointer need not be
// valid when the step finally runs.
void CharStep(const char* text) {
  std::string t = text;
  VokaAgentAddStep([t] { VokaAgentTypeText(t.c_str()); });
}

// The menus being shown, outermost first.
std::vector<HMENU> Shown() {
  // Popup menus are recognised by their window class "#32768". Nothing is sorted here, so the
  // order is the one VokaAgentListWindows gives. With no menu open the result is empty.
  std::vector<HMENU> out;
  for (const VokaWindowInfo& info : VokaAgentListWindows(0))
    if (info.cls == "#32768") out.push_back(VokaTrackedMenu(info.hwnd));
  return out;
}

// One WM_MENUSELECT taken apart: item and flags are the low and high words of wParam, menu is
// lParam. For an item that opens a submenu, item holds its position rather than an id, so Import
// in popup_ is reported as 1. The notice that the menu has closed is {0, 0xFFFF, 0}.
struct Select {
  UINT item;
  UINT flags;
  HMENU menu;
  bool operator==(const Select& o) const { return item == o.item && flags == o.flags && menu == o.menu; }
};

// Lets gtest print a failed comparison readably. The stream goes back to decimal after the flags,
// otherwise the handle and later numbers would come out in hex.
std::ostream& operator<<(std::ostream& os, const Select& s) {
  return os << "{" << s.item << ", 0x" << std::hex << s.flags << std::dec << ", " << s.menu << "}";
}

// Gives each test a focused window with the resource menu bar, and a separate popup_ holding New
// (10), Import (a submenu with 21 and 22) and Close (12). A test queues its agent steps first and
// then starts the loop that runs them: TrackPopupMenu for popup_, or Commands(), which pumps, for
// the bar.
class MenuMouse : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    w_ = MakeTop("Main");
    bar_ = LoadMenuA(0, MAKEINTRESOURCE(IDM_MAIN));
    ASSERT_TRUE(SetMenu(w_, bar_));
    UpdateWindow(w_);
    // The key helpers name no window, so keys such as F10 and Alt reach w_ only because it has the
    // focus.
    SetFocus(w_);
    popup_ = CreatePopupMenu();
    sub_ = CreatePopupMenu();
    AppendMenuA(sub_, MF_STRING, 21, "&Molfile");
    AppendMenuA(sub_, MF_STRING, 22, "&Rxnfile");
    AppendMenuA(popup_, MF_STRING, 10, "&New");
    // With MF_POPUP the id argument carries the submenu's handle. From here sub_ belongs to
    // popup_, and the item is addressed by its position, 1.
    AppendMenuA(popup_, MF_POPUP, static_cast<UINT_PTR>(sub_), "&Import");
    AppendMenuA(popup_, MF_STRING | MF_CHECKED, 12, "&Close");
  }
  void TearDown() override {
    // Destroying popup_ takes sub_ with it. bar_ is not destroyed here because it is attached to
    // w_ and goes when that window is destroyed.
    DestroyMenu(popup_);
    DialogTest::TearDown();
  }
  // A click at the middle of a screen rectangle, given through w_.
  void ClickAt(const RECT& r, int button = VOKA_BUTTON_LEFT) {
    // Menu rectangles are in screen coordinates while the agent expects client coordinates, so the
    // screen position of the client origin is subtracted. A title spanning x 100 to 140 with the
    // origin at 50 is clicked at 120 - 50 = 70. The y value is negative for the bar, which lies
    // above the client area.
    POINT o = {0, 0};
    ClientToScreen(w_, &o);
    VokaAgentClick(w_, (r.left + r.right) / 2 - o.x, (r.top + r.bottom) / 2 - o.y, button);
  }
  // Uses the same conversion as ClickAt but presses nothing, so a menu sees only the pointer
  // arriving.
  void MoveTo(const RECT& r) {
    POINT o = {0, 0};
    ClientToScreen(w_, &o);
    VokaAgentMouseMove(w_, (r.left + r.right) / 2 - o.x, (r.top + r.bottom) / 2 - o.y);
  }
  // EXPECT is used because ASSERT needs a function returning void. If the query fails, the zeroed
  // rectangle may be returned and the test is already marked as failed.
  RECT BarItem(UINT i) {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(w_, bar_, i, &r));
    return r;
  }
  // Pumping comes first, and in the menu bar tests this is what runs the queued steps. Clear the
  // log before calling it, and call Selects() or read the log only afterwards.
  std::vector<UINT> Commands() {
    Pump();
    std::vector<UINT> cmds;
    for (const wintest::Received& r : wintest::Log())
      if (r.hwnd == w_ && r.msg == WM_COMMAND) cmds.push_back(LOWORD(r.wp));
    return cmds;
  }
  // Reads the log without pumping, so it shows only what has been delivered so far.
  std::vector<Select> Selects() {
    std::vector<Select> out;
    for (const wintest::Received& r : wintest::Log())
      if (r.hwnd == w_ && r.msg == WM_MENUSELECT)
        out.push_back({LOWORD(r.wp), HIWORD(r.wp), static_cast<HMENU>(r.lp)});
    return out;
  }
  HWND w_ = 0;
  HMENU bar_ = 0;
  HMENU popup_ = 0;
  HMENU sub_ = 0;
};

TEST_F(MenuMouse, APressOutsideAPopupClosesItAndReachesTheWindowUnderIt) {
  VokaAgentWhenWindow("#32768", nullptr, [this](HWND) {
    VokaAgentClick(w_, 250, 100, VOKA_BUTTON_LEFT);  // the owner's client area, clear of the menu
  });
  wintest::Log().clear();
  EXPECT_EQ(TrackPopupMenu(popup_, TPM_RETURNCMD, 20, 60, 0, w_, nullptr), 0);
  EXPECT_TRUE(Shown().empty());
  // The click may still be queued when TrackPopupMenu returns, so it is dispatched before the log
  // is read.
  Pump();
  EXPECT_EQ(wintest::MessagesOf(w_, {WM_LBUTTONDOWN, WM_LBUTTONUP}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A right press is used here, so closing on an outside press is not tied to the left button.
TEST_F(MenuMouse, APressOutsideASubmenuClosesEveryLevel) {
  size_t open_levels = 0;
  // The handler does nothing to the menu; the input comes from the steps queued after it.
  VokaAgentWhenWindow("#32768", nullptr, [&](HWND) {});
  CharStep("i");  // Import opens
  VokaAgentAddStep([&] {
    // The levels are counted before the click, as none are left once TrackPopupMenu returns. The
    // expected 2 is popup_ plus sub_.
    open_levels = Shown().size();
    VokaAgentClick(w_, 250, 100, VOKA_BUTTON_RIGHT);
  });
  EXPECT_EQ(TrackPopupMenu(popup_, TPM_RETURNCMD, 20, 60, 0, w_, nullptr), 0);
  EXPECT_EQ(open_levels, 2u);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(MenuMouse, APressOutsideAMenuOfTheBarLeavesTheMenuMode) {
  // The step is only queued here. It runs when Commands() pumps, after the log has been cleared.
  VokaAgentAddStep([this] { ClickAt(BarItem(0)); });
  size_t shown = 0;
  VokaAgentAddStep([&] {
    shown = Shown().size();
    VokaAgentClick(w_, 250, 100, VOKA_BUTTON_LEFT);
  });
  wintest::Log().clear();
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(shown, 1u);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(GetMenuState(bar_, 0, MF_BYPOSITION) & MF_HILITE, 0u);
  // The press that opens the menu falls on the bar, outside the client area, so it is not a
  // WM_LBUTTONDOWN. The single one listed is the outside press, and it must reach the window after
  // the menu loop has ended.
  EXPECT_EQ(wintest::MessagesOf(w_, {WM_LBUTTONDOWN, WM_ENTERMENULOOP, WM_EXITMENULOOP}),
            (std::vector<UINT>{WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_LBUTTONDOWN}));
  ASSERT_FALSE(Selects().empty());
  // The last notice tells the owner that the menu has closed and nothing is selected any more.
  EXPECT_EQ(Selects().back(), (Select{0, 0xFFFF, 0}));
}

// F10 selects the bar without opening a popup, so leaving it has to work with no menu window on
// the screen.
TEST_F(MenuMouse, APressOutsideTheSelectedBarLeavesIt) {
  bool lit = false;
  VokaAgentAddStep([] {
    VokaAgentKey(VK_F10, true);
    VokaAgentKey(VK_F10, false);
  });
  VokaAgentAddStep([&] {
    // Read inside the step, because the highlight exists only until the click that follows.
    // Without this check the test could pass on a bar that was never selected.
    lit = (GetMenuState(bar_, 0, MF_BYPOSITION) & MF_HILITE) != 0;
    VokaAgentClick(w_, 250, 100, VOKA_BUTTON_LEFT);
  });
  wintest::Log().clear();
  EXPECT_TRUE(Commands().empty());
  EXPECT_TRUE(lit);
  EXPECT_EQ(GetMenuState(bar_, 0, MF_BYPOSITION) & MF_HILITE, 0u);
  EXPECT_EQ(wintest::MessagesOf(w_, {WM_LBUTTONDOWN, WM_EXITMENULOOP}),
            (std::vector<UINT>{WM_EXITMENULOOP, WM_LBUTTONDOWN}));
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
}

TEST_F(MenuMouse, PointingAlongTheBarSwitchesTheOpenMenu) {
  // Each entry is taken at the start of a step, so it shows the effect of the step before: File
  // after the click, Style after the first move, and still Style after the second.
  std::vector<std::vector<HMENU>> seen;
  VokaAgentAddStep([this] { ClickAt(BarItem(0)); });
  VokaAgentAddStep([&] {
    seen.push_back(Shown());
    MoveTo(BarItem(1));
  });
  VokaAgentAddStep([&] {
    seen.push_back(Shown());
    MoveTo(BarItem(1));  // the open menu's own title: nothing changes
  });
  VokaAgentAddStep([&] { seen.push_back(Shown()); });
  // A menu opened by pointing has no lit item, so the first Down lights position 0 and the second
  // position 1.
  KeyStep(VK_DOWN);  // Bold
  KeyStep(VK_DOWN);  // Italic
  KeyStep(VK_RETURN);
  wintest::Log().clear();
  EXPECT_EQ(Commands(), (std::vector<UINT>{IDM_ITALIC}));
  HMENU file = GetSubMenu(bar_, 0), style = GetSubMenu(bar_, 1);
  EXPECT_EQ(seen, (std::vector<std::vector<HMENU>>{{file}, {style}, {style}}));
  // One menu mode across the switch.
  EXPECT_EQ(wintest::MessagesOf(w_, {WM_ENTERMENULOOP, WM_INITMENU, WM_EXITMENULOOP}),
            (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_EXITMENULOOP}));
  std::vector<Select> sel = Selects();
  // Titles on the bar are reported by position with MF_MOUSESELECT, items reached by keys without
  // it. The second move onto the same title adds no entry. Bold also carries MF_CHECKED because
  // the resource has it checked.
  std::vector<Select> want = {
      {0, MF_POPUP | MF_HILITE | MF_MOUSESELECT, bar_},
      {1, MF_POPUP | MF_HILITE | MF_MOUSESELECT, bar_},
      {IDM_BOLD, MF_CHECKED | MF_HILITE, style},
      {IDM_ITALIC, MF_HILITE, style},
      {0, 0xFFFF, 0},
  };
  EXPECT_EQ(sel, want);
}

TEST_F(MenuMouse, MenuSelectFollowsTheLitItemIntoASubmenu) {
  VokaAgentWhenWindow("#32768", nullptr, [](HWND) {});
  KeyStep(VK_DOWN);   // New
  KeyStep(VK_DOWN);   // Import
  KeyStep(VK_RIGHT);  // Molfile
  // Up from the first item wraps round to the last one, which is Rxnfile in this menu of two.
  KeyStep(VK_UP);     // Rxnfile
  KeyStep(VK_RETURN);
  wintest::Log().clear();
  EXPECT_EQ(TrackPopupMenu(popup_, TPM_RETURNCMD, 20, 60, 0, w_, nullptr), 22);
  // New is reported by its id 10, while Import is reported by position 1 because it opens a
  // submenu. Opening sub_ reports its first item, 21, at once.
  std::vector<Select> want = {
      {10, MF_HILITE, popup_}, {1, MF_POPUP | MF_HILITE, popup_}, {21, MF_HILITE, sub_},
      {22, MF_HILITE, sub_},   {0, 0xFFFF, 0},
  };
  EXPECT_EQ(Selects(), want);
  // WM_INITMENUPOPUP appears twice, once for popup_ and once for sub_, while the other three
  // messages belong to the whole session and come once.
  EXPECT_EQ(wintest::MessagesOf(w_, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP}),
            (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_INITMENUPOPUP,
                               WM_EXITMENULOOP}));
  // TrackPopupMenu says so in wParam of the loop messages.
  for (const wintest::Received& r : wintest::Log())
    if (r.msg == WM_ENTERMENULOOP || r.msg == WM_EXITMENULOOP) {
      EXPECT_EQ(r.wp, static_cast<WPARAM>(TRUE));
    }
}

TEST_F(MenuMouse, ClickingAnItemOfTheParentWhileASubmenuIsOpenChoosesIt) {
  VokaAgentWhenWindow("#32768", nullptr, [](HWND) {});
  CharStep("i");  // Import opens
  VokaAgentAddStep([this] {
    for (const VokaWindowInfo& info : VokaAgentListWindows(0)) {
      // Both open menus have the same window class, so the parent's window is found by the menu it
      // is tracking.
      if (info.cls == "#32768" && VokaTrackedMenu(info.hwnd) == popup_) {
        int line = GetSystemMetrics(SM_CYMENU);
        // Aims at the middle of the third line, with 2 pixels allowed for the border. With a line
        // height of 20 that is y = 2 + 40 + 10 = 52.
        VokaAgentClick(info.hwnd, 10, 2 + 2 * line + line / 2, VOKA_BUTTON_LEFT);  // Close
      }
    }
  });
  EXPECT_EQ(TrackPopupMenu(popup_, TPM_RETURNCMD, 20, 60, 0, w_, nullptr), 12);
}

// One answer to WM_MENUCHAR and what must follow from it. The low word of answer is an item
// position and the high word is the MNC_ code. expected is the value TrackPopupMenu returns, 0
// when nothing is chosen.
struct MenuCharCase {
  const char* name;
  LRESULT answer;
  std::vector<UINT> then;  // keys afterwards
  UINT expected;
  bool still_open_after_char;
};

TEST_F(MenuMouse, MenuCharAnswersAreHonoured) {
  // Position 2 is Close, so both executing and selecting it end in 12, the latter only after
  // Enter. Position 9 does not exist in a menu of three, so the menu stays open with nothing lit,
  // and Down then Enter gives New, 10, just as after MNC_IGNORE.
  const std::vector<MenuCharCase> cases = {
      {"ignore", MAKELRESULT(0, MNC_IGNORE), {VK_DOWN, VK_RETURN}, 10, true},
      {"close", MAKELRESULT(0, MNC_CLOSE), {}, 0, false},
      {"execute", MAKELRESULT(2, MNC_EXECUTE), {}, 12, false},
      {"select", MAKELRESULT(2, MNC_SELECT), {VK_RETURN}, 12, true},
      {"execute an item that is not there", MAKELRESULT(9, MNC_EXECUTE), {VK_DOWN, VK_RETURN}, 10, true},
  };
  for (const MenuCharCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<wintest::Received> asked;
    // The handler refers to asked and c, which live for one round only, so it has to be removed
    // before the round ends.
    wintest::Handlers()[w_] = [&](HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT* r) {
      if (msg != WM_MENUCHAR) return false;
      asked.push_back({h, msg, wp, lp});
      *r = c.answer;
      return true;
    };
    bool open_after = false;
    VokaAgentWhenWindow("#32768", nullptr, [](HWND) {});
    CharStep("z");
    VokaAgentAddStep([&] { open_after = !Shown().empty(); });
    for (UINT k : c.then) KeyStep(k);
    EXPECT_EQ(TrackPopupMenu(popup_, TPM_RETURNCMD, 20, 60, 0, w_, nullptr), static_cast<BOOL>(c.expected));
    Pump();  // a menu closed by the character leaves the look-up step to run now
    // The character must be asked about exactly once, and the checks below rely on that one entry
    // being there.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(LOWORD(asked[0].wp), 'z');
    // The high word describes the menu that was asked about: MF_POPUP for a popup, 0 for the bar
    // in the next test.
    EXPECT_EQ(HIWORD(asked[0].wp), static_cast<UINT>(MF_POPUP));
    EXPECT_EQ(static_cast<HMENU>(asked[0].lp), popup_);
    EXPECT_EQ(open_after, c.still_open_after_char);
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    // Clears the agent's state so that the next case starts from its own steps alone.
    VokaAgentReset();
    wintest::Handlers().erase(w_);
  }
}

TEST_F(MenuMouse, AltWithALetterNoMenuHasAsksTheWindow) {
  HMENU asked_menu = 0;
  // Starts at a value other than the expected 0, so a handler that was never called cannot pass
  // the check.
  UINT asked_flags = 0xABCD;
  wintest::Handlers()[w_] = [&](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT* r) {
    if (msg != WM_MENUCHAR) return false;
    asked_menu = static_cast<HMENU>(lp);
    asked_flags = HIWORD(wp);
    *r = MAKELRESULT(1, MNC_EXECUTE);  // the Style menu
    return true;
  };
  // Alt stays down while Q is pressed and released, which makes it a menu shortcut rather than
  // typed text.
  VokaAgentAddStep([] {
    VokaAgentKey(VK_MENU, true);
    VokaAgentKey('Q', true);
    VokaAgentKey('Q', false);
    VokaAgentKey(VK_MENU, false);
  });
  KeyStep(VK_RETURN);  // Bold, lit as the menu opened from the keyboard
  wintest::Log().clear();
  EXPECT_EQ(Commands(), (std::vector<UINT>{IDM_BOLD}));
  EXPECT_EQ(asked_menu, bar_);
  EXPECT_EQ(asked_flags, 0u);
}

// One placement request: the flags and point given to TrackPopupMenuEx, the rectangle to stay
// clear of, and the side on which the menu must land.
struct PlaceCase {
  const char* name;
  UINT flags;
  int x, y;
  RECT exclude;
  // where the menu's corner must end up, relative to the rectangle
  enum { kBelow, kAbove, kRight, kLeft } where;
};

TEST_F(MenuMouse, TrackPopupMenuExKeepsTheMenuOffTheExcludedRectangle) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // In the first case the menu moves from y 100 to the rectangle's bottom, 120, and keeps x 100.
  // On a screen 600 high the second rectangle spans 570 to 590, which leaves 10 pixels below it,
  // so the menu's bottom edge goes to 570. The horizontal cases do the same with left and right.
  const std::vector<PlaceCase> cases = {
      {"vertical: below", TPM_VERTICAL, 100, 100, {100, 100, 180, 120}, PlaceCase::kBelow},
      {"vertical near the bottom: above", TPM_VERTICAL, 100, sh - 30, {100, sh - 30, 180, sh - 10},
       PlaceCase::kAbove},
      {"horizontal: to the right", TPM_HORIZONTAL, 100, 100, {100, 100, 180, 120}, PlaceCase::kRight},
      {"horizontal near the right end: to the left", TPM_HORIZONTAL, sw - 40, 100,
       {sw - 40, 100, sw - 5, 120}, PlaceCase::kLeft},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    RECT at{};
    VokaAgentWhenWindow("#32768", nullptr, [&](HWND t) {
      // The rectangle is read before the choice, because choosing closes the menu and its window.
      GetWindowRect(t, &at);
      VokaMenuChoose(t, 10);
    });
    TPMPARAMS p{};
    p.cbSize = sizeof p;
    p.rcExclude = c.exclude;
    EXPECT_EQ(TrackPopupMenuEx(popup_, TPM_RETURNCMD | c.flags, c.x, c.y, w_, &p), 10);
    RECT overlap;
    // The right and bottom edges of a RECT are exclusive, so a menu that merely touches the
    // excluded rectangle does not count as overlapping it.
    EXPECT_FALSE(IntersectRect(&overlap, &at, &c.exclude));
    switch (c.where) {
      case PlaceCase::kBelow:
        EXPECT_EQ(at.top, c.exclude.bottom);
        EXPECT_EQ(at.left, c.x);
        break;
      case PlaceCase::kAbove:
        EXPECT_EQ(at.bottom, c.exclude.top);
        EXPECT_EQ(at.left, c.x);
        break;
      case PlaceCase::kRight:
        EXPECT_EQ(at.left, c.exclude.right);
        EXPECT_EQ(at.top, c.y);
        break;
      case PlaceCase::kLeft:
        EXPECT_EQ(at.right, c.exclude.left);
        break;
    }
  }
  // Without the structure (or with a short one) the menu stays at the point.
  RECT at{};
  VokaAgentWhenWindow("#32768", nullptr, [&](HWND t) {
    GetWindowRect(t, &at);
    VokaMenuChoose(t, 10);
  });
  TPMPARAMS short_one{};
  // A cbSize that does not match the structure makes the exclusion count for nothing: the menu's
  // top stays at 100 instead of moving to 120.
  short_one.cbSize = 4;
  short_one.rcExclude = {100, 100, 180, 120};
  EXPECT_EQ(TrackPopupMenuEx(popup_, TPM_RETURNCMD | TPM_VERTICAL, 100, 100, w_, &short_one), 10);
  EXPECT_EQ(at.top, 100);
}

TEST_F(MenuMouse, AltSpaceOpensTheWindowMenu) {
  // Asking again with FALSE returns the same handle, so the later comparisons with sys hold.
  HMENU sys = GetSystemMenu(w_, FALSE);
  ASSERT_NE(sys, 0u);
  EXPECT_EQ(GetSystemMenu(w_, FALSE), sys);
  EXPECT_EQ(GetMenuItemCount(sys), 7);
  std::vector<WPARAM> syscommands;
  LPARAM init_lp = 0;
  wintest::Handlers()[w_] = [&](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT*) {
    // The low four bits of a WM_SYSCOMMAND wParam are used by the system and are masked off before
    // comparing. SC_KEYMENU has to pass through, as it is the command that opens the menu.
    if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) != SC_KEYMENU) {
      syscommands.push_back(wp);
      return true;  // the window stays
    }
    if (msg == WM_INITMENUPOPUP) init_lp = lp;
    return false;
  };
  HMENU shown = 0;
  VokaAgentAddStep([] {
    VokaAgentKey(VK_MENU, true);
    VokaAgentKey(VK_SPACE, true);
    VokaAgentKey(VK_SPACE, false);
    VokaAgentKey(VK_MENU, false);
  });
  VokaAgentAddStep([&] {
    // Captured while the menu is open; after the choice there would be nothing to list.
    std::vector<HMENU> s = Shown();
    if (!s.empty()) shown = s[0];
  });
  CharStep("x");  // Maximize
  wintest::Log().clear();
  Pump();
  EXPECT_EQ(shown, sys);
  // The high word of WM_INITMENUPOPUP's lParam is set when the popup is the window menu.
  EXPECT_EQ(HIWORD(init_lp), 1u);
  EXPECT_EQ(syscommands, (std::vector<WPARAM>{SC_MAXIMIZE}));
  // A normal window cannot be restored; the lit item came first among the
  // others and says it is in the window menu.
  EXPECT_EQ(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  ASSERT_FALSE(Selects().empty());
  EXPECT_EQ(Selects()[0], (Select{SC_MOVE, MF_HILITE | MF_SYSMENU, sys}));
  // TRUE resets the window menu: the call returns 0 and the old handle stops being valid, so sys
  // must not be used after this.
  EXPECT_EQ(GetSystemMenu(w_, TRUE), 0u);
  EXPECT_FALSE(IsMenu(sys));
  // A window without a window menu has none.
  HWND plain = MakeTop("Plain", WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(GetSystemMenu(plain, FALSE), 0u);
}

}  // namespace

namespace {

// With TPM_NONOTIFY the menu still works from the keyboard, but its owner hears nothing of it. The
// result 21 also shows that the unclaimed character changed nothing, since the handler's answer
// would have led to Close, 12.
TEST_F(MenuMouse, NoNotifyKeepsEveryMenuMessageFromTheOwner) {
  wintest::Handlers()[w_] = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_MENUCHAR) return false;
    *r = MAKELRESULT(2, MNC_EXECUTE);  // would choose Close if it were asked
    return true;
  };
  VokaAgentWhenWindow("#32768", nullptr, [](HWND) {});
  KeyStep(VK_DOWN);   // New
  KeyStep(VK_DOWN);   // Import
  KeyStep(VK_RIGHT);  // Molfile
  CharStep("z");      // no item has it
  KeyStep(VK_RETURN);
  wintest::Log().clear();
  EXPECT_EQ(TrackPopupMenu(popup_, TPM_NONOTIFY | TPM_RETURNCMD, 20, 60, 0, w_, nullptr), 21);
  EXPECT_TRUE(wintest::MessagesOf(w_, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT,
                                       WM_MENUCHAR, WM_EXITMENULOOP, WM_COMMAND})
                  .empty());
  // Without TPM_RETURNCMD the choice is not sent either.
  VokaAgentWhenWindow("#32768", nullptr, [](HWND) {});
  KeyStep(VK_DOWN);
  KeyStep(VK_RETURN);
  EXPECT_TRUE(TrackPopupMenu(popup_, TPM_NONOTIFY, 20, 60, 0, w_, nullptr));
  // Commands() pumps first, so a WM_COMMAND that had only been posted would show up here too.
  EXPECT_TRUE(Commands().empty());
  EXPECT_TRUE(Selects().empty());
  wintest::Handlers().erase(w_);
}

}  // namespace
