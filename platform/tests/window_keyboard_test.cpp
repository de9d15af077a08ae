// What the default window procedure does with the window-menu square, F1,
// and the window menu's Move and Size worked from the keyboard.
#include "dialog_test_support.h"

#include <string>
#include <vector>

using namespace dlgtest;

namespace {

// Queues one step that presses and releases a key. The tests queue their keys before the call that
// starts a modal loop, because that call does not return until the loop has ended.
void KeyStep(UINT vk) {
  VokaAgentAddStep([vk] {
    VokaAgentKey(vk, true);
    VokaAgentKey(vk, false);
  });
}

// The menus being shown, outermost first, with their screen rectangles.
std::vector<VokaWindowInfo> Shown() {
  std::vector<VokaWindowInfo> out;
  for (const VokaWindowInfo& info : VokaAgentListWindows(0))
    if (info.cls == "#32768") out.push_back(info);
  return out;
}

// Gives each test a visible, focused main window at 40, 30 of 300 by 200, which is the starting
// rectangle the measured changes are taken from.
class WindowKeys : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    w_ = MakeTop("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 300, 200);
    SetFocus(w_);
  }
  // Records the system commands the window gets and answers them, so that choosing Minimize does
  // not really minimize it. SC_KEYMENU goes on to the default procedure, which opens menus from
  // it. The mask drops the low four bits, which Windows uses internally and which are no part of
  // the command.
  void SysCommandsKeptFromDefault() {
    std::vector<WPARAM>* out = &syscommands_;
    wintest::Handlers()[w_] = [out](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
      if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) != SC_KEYMENU) {
        out->push_back(wp);
        return true;
      }
      return false;
    };
  }
  RECT Rect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
  }
  HWND w_ = 0;
  std::vector<WPARAM> syscommands_;
};

TEST_F(WindowKeys, APressOnTheWindowMenuSquareOpensTheWindowMenuBelowIt) {
  RECT wr = Rect(w_);
  int b = GetSystemMetrics(SM_CXFRAME);
  int cap = GetSystemMetrics(SM_CYCAPTION);
  // Two pixels inside the frame and halfway down the caption. The hit test below confirms the spot
  // before the press relies on it.
  POINT square = {wr.left + b + 2, wr.top + b + cap / 2};
  ASSERT_EQ(SendMessageA(w_, WM_NCHITTEST, 0, MAKELPARAM(square.x, square.y)), HTSYSMENU);
  // Further along the caption is the caption itself.
  EXPECT_EQ(SendMessageA(w_, WM_NCHITTEST, 0, MAKELPARAM(wr.left + 150, square.y)), HTCAPTION);
  SysCommandsKeptFromDefault();
  std::vector<VokaWindowInfo> shown;
  HMENU tracked = 0;
  VokaAgentWhenWindow("#32768", nullptr, [](HWND) {});
  // Runs while the menu is up, inside the SendMessageA call below; once that call returns there is
  // no menu left to look at.
  VokaAgentAddStep([&] {
    shown = Shown();
    if (!shown.empty()) tracked = VokaTrackedMenu(shown[0].hwnd);
  });
  VokaAgentAddStep([] { VokaAgentTypeText("n"); });  // Minimize
  wintest::Log().clear();
  SendMessageA(w_, WM_NCLBUTTONDOWN, HTSYSMENU, MAKELPARAM(square.x, square.y));
  Pump();
  ASSERT_EQ(shown.size(), 1u);
  // With FALSE, GetSystemMenu returns the window's own menu rather than resetting it, so equal
  // handles prove which menu was tracked.
  EXPECT_EQ(tracked, GetSystemMenu(w_, FALSE));
  EXPECT_EQ(shown[0].rect.left, wr.left + b);
  EXPECT_EQ(shown[0].rect.top, wr.top + b + cap);
  EXPECT_EQ(syscommands_, (std::vector<WPARAM>{SC_MINIMIZE}));
  // Without a window menu the press does nothing.
  HWND plain = MakeTop("Plain", WS_CAPTION | WS_VISIBLE);
  VokaAgentReset();
  // The hit code is supplied by hand, as the window has no WS_SYSMENU style and so no square to
  // press.
  SendMessageA(plain, WM_NCLBUTTONDOWN, HTSYSMENU, 0);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(WindowKeys, AltHyphenOpensTheActiveMdiChildsWindowMenu) {
  HWND client = 0;
  // client is captured by reference because the frame already handles messages while the client is
  // being created; until then the handler passes 0.
  wintest::Handlers()[w_] = [&client](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
    *r = DefFrameProcA(h, client, m, wp, lp);
    return true;
  };
  CLIENTCREATESTRUCT ccs = {0, 0xFF04};
  client = CreateWindowExA(0, "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 280, 150, w_,
                           static_cast<HMENU>(0xCAC), 0, &ccs);
  ASSERT_NE(client, 0u);
  MDICREATESTRUCTA mcs = {"TestChild", "Doc", 0, 10, 10, 150, 100, WS_OVERLAPPEDWINDOW, 0};
  HWND child = static_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  ASSERT_NE(child, 0u);
  std::vector<WPARAM> child_cmds;
  // Commands are caught on the child and not on the frame, which proves that Close belongs to the
  // child's menu. Answering them also keeps the child alive for the comparison with its system
  // menu.
  wintest::Handlers()[child] = [&child_cmds](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
    if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) != SC_KEYMENU) {
      child_cmds.push_back(wp);
      return true;
    }
    return false;
  };
  SetFocus(child);
  std::vector<VokaWindowInfo> shown;
  HMENU tracked = 0;
  // Bit 29 of lParam is the context code, which says that Alt is held while the character arrives.
  VokaAgentAddStep([child] { PostMessageA(child, WM_SYSCHAR, '-', 1 << 29); });
  VokaAgentAddStep([&] {
    shown = Shown();
    if (!shown.empty()) tracked = VokaTrackedMenu(shown[0].hwnd);
  });
  VokaAgentAddStep([] { VokaAgentTypeText("c"); });  // Close
  Pump();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(tracked, GetSystemMenu(child, FALSE));
  EXPECT_EQ(child_cmds, (std::vector<WPARAM>{SC_CLOSE}));
  // No step left over means the menu did open and took the typed letter.
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
}

TEST_F(WindowKeys, F1SendsHelpThatClimbsToTheParentUnanswered) {
  HWND child = MakeChild(w_, 42, 5, 5, 50, 20);
  HWND inner = MakeChild(child, 43, 1, 1, 20, 10);
  HWND owned = CreateWindowExA(0, "TestWindow", "Owned", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, w_, 0, 0, nullptr);
  // One delivery of WM_HELP. The receiver changes as the message climbs, while item and control id
  // must go on naming the window that had the focus.
  struct Heard {
    HWND to;
    int ctrl;
    HANDLE item;
    int type;
  };
  std::vector<Heard> heard;
  // Listens on the whole class and returns false, so the default procedure still runs and hands
  // the message up.
  wintest::ClassHandler() = [&heard](HWND h, UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_HELP) {
      auto* hi = reinterpret_cast<const HELPINFO*>(lp);
      heard.push_back({h, hi->iCtrlId, hi->hItemHandle, hi->iContextType});
    }
    return false;
  };
  struct Case {
    const char* name;
    HWND focus;
    // Control id expected in the help record: 43 for the inner child, 0 for windows that are not
    // children.
    int ctrl;
    std::vector<HWND> path;
  };
  const std::vector<Case> cases = {
      {"from a child of a child", inner, 43, {inner, child, w_}},
      {"from a top-level window", w_, 0, {w_}},
      {"from an owned window to its owner", owned, 0, {owned, w_}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    SetFocus(c.focus);
    VokaAgentKey(VK_F1, true);
    VokaAgentKey(VK_F1, false);
    Pump();
    ASSERT_EQ(heard.size(), c.path.size());
    for (size_t i = 0; i < heard.size(); ++i) {
      EXPECT_EQ(heard[i].to, c.path[i]);
      EXPECT_EQ(heard[i].item, static_cast<HANDLE>(c.focus));
      EXPECT_EQ(heard[i].ctrl, c.ctrl);
      EXPECT_EQ(heard[i].type, HELPINFO_WINDOW);
    }
  }
  // A window that answers WM_HELP keeps it from its parent; other keys ask
  // for no help.
  heard.clear();
  // The window's own handler answers before the class handler hears the message, so neither child
  // nor the main window adds an entry to heard.
  wintest::Handlers()[child] = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    *r = TRUE;
    return m == WM_HELP;
  };
  SetFocus(inner);
  VokaAgentKey(VK_F2, true);
  VokaAgentKey(VK_F1, true);
  Pump();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].to, inner);
}

// One keyboard move or size run: the command that starts it, the keys pressed, and how far each
// edge of the window ends up from where it was.
struct MoveCase {
  const char* name;
  WPARAM command;
  std::vector<UINT> keys;
  RECT delta;  // change of left, top, right, bottom
};

TEST_F(WindowKeys, MoveAndSizeFollowTheArrowKeys) {
  // Each arrow press shifts by 8 pixels, so two presses of Right give 16. When sizing, the first
  // arrow only picks an edge: Right three times picks once and moves twice, again 16. For the
  // corner, Left and Down pick two edges, then each is moved once by 8. Escape, or keys that run
  // out before Return, leave the rectangle as it was.
  const std::vector<MoveCase> cases = {
      {"move right and down, kept", SC_MOVE, {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, {16, 8, 16, 8}},
      {"move left and up, kept", SC_MOVE, {VK_LEFT, VK_UP, VK_UP, VK_RETURN}, {-8, -16, -8, -16}},
      {"move, then Escape puts it back", SC_MOVE, {VK_RIGHT, VK_DOWN, VK_ESCAPE}, {0, 0, 0, 0}},
      {"move, and nobody ends it: put back", SC_MOVE, {VK_RIGHT}, {0, 0, 0, 0}},
      {"size: Right picks the right edge, then moves it", SC_SIZE, {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RETURN},
       {0, 0, 16, 0}},
      {"size: Up picks the top edge, Down moves it in", SC_SIZE, {VK_UP, VK_DOWN, VK_RETURN}, {0, 8, 0, 0}},
      {"size: a corner", SC_SIZE, {VK_LEFT, VK_DOWN, VK_LEFT, VK_DOWN, VK_RETURN}, {-8, 0, 0, 8}},
      {"size, then Escape", SC_SIZE, {VK_RIGHT, VK_RIGHT, VK_ESCAPE}, {0, 0, 0, 0}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    RECT before = Rect(w_);
    for (UINT k : c.keys) KeyStep(k);
    wintest::Log().clear();
    SendMessageA(w_, WM_SYSCOMMAND, c.command, 0);
    Pump();
    RECT after = Rect(w_);
    EXPECT_EQ(after.left - before.left, c.delta.left);
    EXPECT_EQ(after.top - before.top, c.delta.top);
    EXPECT_EQ(after.right - before.right, c.delta.right);
    EXPECT_EQ(after.bottom - before.bottom, c.delta.bottom);
    // Both messages must come exactly once and in this order, for a cancelled run as well as a
    // kept one.
    EXPECT_EQ(wintest::MessagesOf(w_, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
              (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    VokaAgentReset();
    // Puts the window back so that the next case starts from the same rectangle.
    MoveWindow(w_, 40, 30, 300, 200, TRUE);
  }
}

TEST_F(WindowKeys, MoveChosenFromTheWindowMenuMovesWithTheKeys) {
  RECT before = Rect(w_);
  // Alt+Space opens the window menu, and the letter in the next step picks Move. The arrow and
  // Return after that are read by the move loop and not by the menu.
  VokaAgentAddStep([] {
    VokaAgentKey(VK_MENU, true);
    VokaAgentKey(VK_SPACE, true);
    VokaAgentKey(VK_SPACE, false);
    VokaAgentKey(VK_MENU, false);
  });
  VokaAgentAddStep([] { VokaAgentTypeText("m"); });
  KeyStep(VK_DOWN);
  KeyStep(VK_RETURN);
  Pump();
  RECT after = Rect(w_);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top + 8);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  // A quit request ends the loop, puts the window back and stays queued.
  KeyStep(VK_RIGHT);
  VokaAgentAddStep([] { PostQuitMessage(3); });
  SendMessageA(w_, WM_SYSCOMMAND, SC_MOVE, 0);
  // Right was pressed before the quit request, so an unchanged left edge shows that the move was
  // undone.
  EXPECT_EQ(Rect(w_).left, before.left);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(WindowKeys, TheWindowHearsWhereItGoesAndMayChangeIt) {
  RECT before = Rect(w_);
  std::vector<WPARAM> edges;
  wintest::Handlers()[w_] = [&](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT*) {
    auto* r = reinterpret_cast<RECT*>(lp);
    // WM_MOVING carries the proposed screen rectangle, and the handler may edit it in place. Three
    // presses of Right ask for 24 pixels and are held at 8, while Down still gives its full 8.
    // OffsetRect shifts both sides, so the size stays the same.
    if (msg == WM_MOVING && r->left > before.left + 8) OffsetRect(r, before.left + 8 - r->left, 0);
    if (msg == WM_SIZING) edges.push_back(wp);
    return false;
  };
  for (UINT k : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}) KeyStep(k);
  SendMessageA(w_, WM_SYSCOMMAND, SC_MOVE, 0);
  RECT after = Rect(w_);
  EXPECT_EQ(after.left, before.left + 8);
  EXPECT_EQ(after.top, before.top + 8);
  for (UINT k : {VK_UP, VK_UP, VK_RIGHT, VK_RIGHT, VK_RETURN}) KeyStep(k);
  SendMessageA(w_, WM_SYSCOMMAND, SC_SIZE, 0);
  // Four arrows give two reports, because picking an edge sends none. Up picks the top and Up
  // moves it; Right adds the right edge and Right moves the corner.
  EXPECT_EQ(edges, (std::vector<WPARAM>{WMSZ_TOP, WMSZ_TOPRIGHT}));
}

TEST_F(WindowKeys, SizingStopsAtTheSmallestTrackingSizeAndNeedsASizingFrame) {
  // Leaves only 4 pixels above the minimum width, less than one 8-pixel step, so the limit has to
  // cut a step short.
  MoveWindow(w_, 40, 30, GetSystemMetrics(SM_CXMINTRACK) + 4, 200, TRUE);
  RECT before = Rect(w_);
  for (UINT k : {VK_RIGHT, VK_LEFT, VK_LEFT, VK_LEFT, VK_RETURN}) KeyStep(k);
  SendMessageA(w_, WM_SYSCOMMAND, SC_SIZE, 0);
  Pump();
  RECT after = Rect(w_);
  EXPECT_EQ(after.right - after.left, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(after.left, before.left);
  // A dialog frame cannot be sized; a maximized window cannot be moved:
  // no loop starts and the keys stay for the window.
  HWND fixed = MakeTop("Fixed", WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  wintest::Log().clear();
  SendMessageA(fixed, WM_SYSCOMMAND, SC_SIZE, 0);
  ShowWindow(w_, SW_MAXIMIZE);
  SendMessageA(w_, WM_SYSCOMMAND, SC_MOVE, 0);
  EXPECT_TRUE(wintest::MessagesOf(0, {WM_ENTERSIZEMOVE}).empty());
}

}  // namespace
