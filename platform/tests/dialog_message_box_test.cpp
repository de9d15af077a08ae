#include "dialog_test_support.h"

using namespace dlgtest;

namespace {

class MessageBoxTest : public DialogTest {};

TEST_F(MessageBoxTest, HeadlessAnswersTheDefaultButton) {
  VokaTestAgentEnable(false);
  struct Case {
    UINT type;
    int expected;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_YESNO, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION, IDCANCEL},
      {MB_RETRYCANCEL | MB_DEFBUTTON4, IDRETRY},  // no fourth button: the first
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
  };
  int before = VokaMessageBoxHeadlessCount();
  int quits = VokaIdleQuitCount();  // other tests' loops may have quit before
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(0, "Save changes?", "Voka", c.type), c.expected) << c.type;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Voka"), std::string::npos);
    EXPECT_NE(err.find("Save changes?"), std::string::npos);
  }
  EXPECT_EQ(VokaMessageBoxHeadlessCount() - before, 6);
  EXPECT_EQ(VokaIdleQuitCount(), quits);
}

TEST_F(MessageBoxTest, TheAgentPressesAButton) {
  HWND owner = MakeTop("Owner");
  std::string text;
  VokaAgentWhenWindow("#32770", "Question", [&](HWND box) {
    char buf[128];
    GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);
    text = buf;
    Press(box, IDNO);
  });
  int before = VokaMessageBoxHeadlessCount();
  EXPECT_EQ(MessageBoxA(owner, "Really?", "Question", MB_YESNOCANCEL), IDNO);
  EXPECT_EQ(text, "Really?");
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), before);
  // Escape answers Cancel where there is one, OK in a box with OK alone.
  VokaAgentWhenWindow("#32770", "Q2", [](HWND) {
    VokaAgentKey(VK_ESCAPE, true);
    VokaAgentKey(VK_ESCAPE, false);
  });
  EXPECT_EQ(MessageBoxA(owner, "x", "Q2", MB_OKCANCEL), IDCANCEL);
  VokaAgentWhenWindow("#32770", "Q3", [](HWND) {
    VokaAgentKey(VK_ESCAPE, true);
    VokaAgentKey(VK_ESCAPE, false);
  });
  EXPECT_EQ(MessageBoxA(owner, "x", "Q3", MB_OK), IDOK);
  // A box without a caption is titled "Error".
  VokaAgentWhenWindow("#32770", "Error", [](HWND box) { Press(box, IDOK); });
  EXPECT_EQ(MessageBoxA(owner, "x", nullptr, MB_OK), IDOK);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A message longer than the widest box wraps; its text keeps room for
// every row instead of losing the end of the message.
TEST_F(MessageBoxTest, ALongMessageHasRoomForTheRowsItWrapsTo) {
  HWND owner = MakeTop("Owner");
  auto textHeight = [&](const std::string& message) {
    int height = 0;
    VokaAgentWhenWindow("#32770", "Long", [&](HWND box) {
      RECT r{};
      GetWindowRect(GetDlgItem(box, 0xFFFF), &r);
      height = r.bottom - r.top;
      Press(box, IDOK);
    });
    EXPECT_EQ(MessageBoxA(owner, message.c_str(), "Long", MB_OK), IDOK);
    return height;
  };
  int one = textHeight("Unable to read drawing: short.mol");
  std::string longer = "Unable to read drawing: noise.mol (the bond block ends early or holds a bad line: \"" +
                       std::string(40, '?') + "...\")";
  ASSERT_GT(one, 0);
  EXPECT_GE(textHeight(longer), 3 * one);
  EXPECT_EQ(textHeight(std::string(99, 'x')), one) << "a line that fits stays one row";
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A short message under a long caption: the box is wide enough for the
// whole title beside its close button, also in a window manager's title
// bar.
TEST_F(MessageBoxTest, AShortMessageBoxShowsItsWholeTitle) {
  HWND owner = MakeTop("Owner");
  const std::string title = "VOKA/Base Message - Unable to open the database";
  HDC dc = GetDC(0);
  HFONT font = CreateFontA(-((GetSystemMetrics(SM_CYCAPTION) - 1) * 2 / 3), 0, 0, 0, FW_BOLD, FALSE, FALSE,
                           FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE title_size{};
  GetTextExtentPoint32A(dc, title.c_str(), static_cast<int>(title.size()), &title_size);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(0, dc);
  ASSERT_GT(title_size.cx, 200);
  int width = 0;
  VokaAgentWhenWindow("#32770", title.c_str(), [&](HWND box) {
    RECT r{};
    GetWindowRect(box, &r);
    width = r.right - r.left;
    Press(box, IDOK);
  });
  EXPECT_EQ(MessageBoxA(owner, "No.", title.c_str(), MB_OK), IDOK);
  EXPECT_GE(width, title_size.cx + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CXDLGFRAME));
  // A window manager's title bar at a desktop holds three buttons beside
  // a title in a font of its own, which may run wider than ours.
  EXPECT_GE(width, title_size.cx * 5 / 4 + 3 * GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The icon a style names is shown: drawn over green, its corner stays
// green and two of its pixels take the icon's colours.
TEST_F(MessageBoxTest, EachIconStyleShowsItsIcon) {
  HWND owner = MakeTop("Owner");
  struct Case {
    UINT type;
    POINT a;
    COLORREF at_a;
    POINT b;
    COLORREF at_b;
  } cases[] = {
      {MB_ICONSTOP, {16, 4}, RGB(0xC0, 0, 0), {16, 16}, RGB(0xFF, 0xFF, 0xFF)},
      {MB_ICONQUESTION, {5, 16}, RGB(0xFF, 0xFF, 0xFF), {13, 5}, RGB(0, 0, 0xC0)},
      {MB_ICONEXCLAMATION, {10, 26}, RGB(0xFF, 0xFF, 0), {15, 12}, RGB(0, 0, 0)},
      {MB_ICONINFORMATION, {5, 16}, RGB(0xFF, 0xFF, 0xFF), {15, 5}, RGB(0, 0, 0xC0)},
  };
  const COLORREF green = RGB(0, 0xFF, 0);
  for (const Case& c : cases) {
    COLORREF seen[3] = {};
    VokaAgentWhenWindow("#32770", "Icon", [&](HWND box) {
      HICON icon = static_cast<HICON>(SendDlgItemMessageA(box, 20, STM_GETICON, 0, 0));
      HDC screen = GetDC(0);
      HDC dc = CreateCompatibleDC(screen);
      HBITMAP bm = CreateCompatibleBitmap(screen, 32, 32);
      HGDIOBJ old = SelectObject(dc, bm);
      RECT all{0, 0, 32, 32};
      HBRUSH brush = CreateSolidBrush(green);
      FillRect(dc, &all, brush);
      DeleteObject(brush);
      if (icon != 0) DrawIcon(dc, 0, 0, icon);
      seen[0] = GetPixel(dc, 0, 0);
      seen[1] = GetPixel(dc, c.a.x, c.a.y);
      seen[2] = GetPixel(dc, c.b.x, c.b.y);
      SelectObject(dc, old);
      DeleteObject(bm);
      DeleteDC(dc);
      ReleaseDC(0, screen);
      Press(box, IDOK);
    });
    EXPECT_EQ(MessageBoxA(owner, "Text.", "Icon", MB_OK | c.type), IDOK);
    EXPECT_EQ(seen[0], green) << c.type;
    EXPECT_EQ(seen[1], c.at_a) << c.type;
    EXPECT_EQ(seen[2], c.at_b) << c.type;
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(MessageBoxTest, HelpButtonTellsTheOwnerAndLeavesTheBoxOpen) {
  HWND owner = MakeTop("Owner");
  int helps = 0;
  HELPINFO seen = {};
  wintest::Handlers()[owner] = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT* r) {
    if (m != WM_HELP) return false;
    ++helps;
    seen = *reinterpret_cast<const HELPINFO*>(l);
    *r = TRUE;
    return true;
  };
  HWND box_seen = 0;
  bool open_after_help = false;
  VokaAgentWhenWindow("#32770", "Helpful", [&](HWND box) {
    box_seen = box;
    char label[32] = {};
    GetDlgItemTextA(box, IDHELP, label, sizeof label);
    EXPECT_STREQ(label, "Help");
    Press(box, IDHELP);
  });
  VokaAgentAddStep([&] {
    open_after_help = IsWindow(box_seen) && IsWindowVisible(box_seen);
    VokaAgentKey(VK_F1, true);  // F1 on the focused button asks too
    VokaAgentKey(VK_F1, false);
    VokaAgentAddStep([&] {
      if (IsWindow(box_seen)) Press(box_seen, IDNO);
    });
  });
  EXPECT_EQ(MessageBoxA(owner, "Continue?", "Helpful", MB_YESNO | MB_HELP), IDNO);
  EXPECT_TRUE(open_after_help);
  EXPECT_EQ(helps, 2);
  EXPECT_EQ(seen.cbSize, sizeof(HELPINFO));
  EXPECT_EQ(seen.iContextType, HELPINFO_WINDOW);
  EXPECT_EQ(seen.iCtrlId, IDHELP);
  EXPECT_EQ(seen.hItemHandle, box_seen);
  EXPECT_EQ(VokaAgentFailures(), 0);
  // Headless the box still answers its default; a default naming the Help
  // button takes the first one.
  VokaTestAgentEnable(false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(owner, "x", "H", MB_OKCANCEL | MB_HELP | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_EQ(MessageBoxA(owner, "x", "H", MB_OKCANCEL | MB_HELP | MB_DEFBUTTON3), IDOK);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(helps, 2);
}

TEST_F(MessageBoxTest, WinHelpRecordsTheLastRequest) {
  VokaResetHelpRequests();
  VokaHelpRequest r;
  EXPECT_FALSE(VokaLastHelpRequest(&r));
  EXPECT_TRUE(WinHelpA(0, "voka.hlp", HELP_CONTEXT, 151));
  EXPECT_TRUE(WinHelpA(0, "voka.hlp", HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>("bonds")));
  ASSERT_TRUE(VokaLastHelpRequest(&r));
  EXPECT_EQ(r.command, static_cast<UINT>(HELP_PARTIALKEY));
  EXPECT_STREQ(r.key, "bonds");
  EXPECT_STREQ(r.file, "voka.hlp");
  EXPECT_EQ(VokaHelpRequestCount(), 2);
}

}  // namespace
