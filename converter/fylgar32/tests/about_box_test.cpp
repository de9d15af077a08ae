#include "converter/store/about_box.h"

#include <gtest/gtest.h>

#include <string>

namespace {

BOOL CALLBACK CollectText(HWND child, LPARAM out) {
  char text[128] = {0};
  GetWindowTextA(child, text, sizeof text);
  *reinterpret_cast<std::string*>(out) += std::string(text) + "|";
  return TRUE;
}

// The program's own template is shown, owned by the main window, and OK
// closes it with IDOK.
TEST(AboutBox, ShowsTheProgramsTemplateUntilOk) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "FyAboutTest";
  RegisterClassA(&wc);
  HWND main = CreateWindowA("FyAboutTest", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                            100, 0, 0, 0, nullptr);
  ASSERT_NE(main, static_cast<HWND>(0));
  VokaTestAgentEnable(true);
  HWND owner = 0;
  std::string texts;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND box) {
    owner = GetWindow(box, GW_OWNER);
    EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&texts));
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(FyAboutBox(main), IDOK);
  EXPECT_EQ(owner, main);
  EXPECT_NE(texts.find("Fylgar|"), std::string::npos) << texts;
  EXPECT_NE(texts.find("Version 3.1|"), std::string::npos) << texts;
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  DestroyWindow(main);
}

// The splash shows without waiting, closes itself when its time is up and
// at OK, and a second splash replaces the first.
TEST(AboutBox, SplashClosesAtItsTimeOrAtOk) {
  VokaTestAgentEnable(true);
  FyShowSplash(0, 3000);
  HWND first = FySplashWindowForTest();
  ASSERT_NE(first, static_cast<HWND>(0));
  EXPECT_TRUE(IsWindowVisible(first));
  FyShowSplash(0, 1000);
  HWND box = FySplashWindowForTest();
  EXPECT_FALSE(IsWindow(first));
  VokaAgentAdvanceClock(1000);
  MSG m;
  while (IsWindow(box) && GetMessageA(&m, 0, 0, 0) > 0) DispatchMessageA(&m);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(FySplashWindowForTest(), static_cast<HWND>(0));

  FyShowSplash(0, 1000);
  box = FySplashWindowForTest();
  SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(FySplashWindowForTest(), static_cast<HWND>(0));
  // The killed timer fires no more: a later clock move is harmless.
  VokaAgentAdvanceClock(2000);
  VokaAgentAddStep([] { PostQuitMessage(0); });
  while (GetMessageA(&m, 0, 0, 0) > 0) DispatchMessageA(&m);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
}

}  // namespace
