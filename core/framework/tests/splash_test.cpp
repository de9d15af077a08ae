// The splash window from the program's dialog 156 and its bitmap.
#include "core/framework/tests/framework_fixture.h"

#include <cstdlib>
#include <string>

namespace {

// Checks the splash window that a start opens: its size, what it paints and when it goes away. The
// tests take the window from qelStartup().splash, which is 0 when none is open, and judge the
// picture by single pixels in three known colours. The expected positions rest on a picture of 320
// by 200.
constexpr int kBitmapWidth = 320;
constexpr int kBitmapHeight = 200;
const COLORREF kFrame = RGB(0, 0, 0);
const COLORREF kField = RGB(32, 64, 160);
const COLORREF kBand = RGB(96, 144, 208);

// UpdateWindow has the invalidated window paint at once, so no message pump is needed before the
// read. The coordinates are client ones, as GetDC covers the client area.
COLORREF PixelAt(HWND window, int x, int y) {
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  HDC dc = GetDC(window);
  COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

class SplashTest : public FrameworkTest {};

TEST_F(SplashTest, OpensFromItsTemplateSizedToItsPicture) {
  ASSERT_EQ(Start(), kQELInitOk);
  HWND splash = qelStartup().splash;
  ASSERT_NE(splash, 0u);
  EXPECT_TRUE(IsWindowVisible(splash));
  EXPECT_FALSE(IsWindowEnabled(splash));
  RECT w{};
  GetWindowRect(splash, &w);
  // The border adds one pixel on each side: 320 + 2 = 322 wide and 200 + 2 = 202 high.
  EXPECT_EQ(w.right - w.left, kBitmapWidth + 2);
  EXPECT_EQ(w.bottom - w.top, kBitmapHeight + 2);
  // The picture unscaled at the window's origin.
  EXPECT_EQ(PixelAt(splash, 1, 1), kFrame);
  EXPECT_EQ(PixelAt(splash, 10, 10), kField);
  EXPECT_EQ(PixelAt(splash, 10, kBitmapHeight - 10), kBand);
  if (const char* folder = std::getenv("VOKA_PNG_DIR")) {
    VokaWriteWindowPng(splash, (std::string(folder) + "/splash.png").c_str());
  }
  QELMainLoop();
  EXPECT_EQ(qelStartup().splash, 0u);
  EXPECT_FALSE(IsWindow(splash));
}

TEST_F(SplashTest, SmallerWindowShowsThePictureStretched) {
  ASSERT_EQ(Start(), kQELInitOk);
  HWND splash = qelStartup().splash;
  ASSERT_NE(splash, 0u);
  SetWindowPos(splash, 0, 0, 0, 102, 62, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  GetClientRect(splash, &client);
  ASSERT_EQ(client.right, 100);
  ASSERT_EQ(client.bottom, 60);
  // Stretched to the window less five pixels each way.
  EXPECT_EQ(PixelAt(splash, 50, 10), kField);
  // The picture fills 95 by 55 here, so row 52 shows picture row 52 * 200 / 55, about 189, which
  // lies in the band.
  EXPECT_EQ(PixelAt(splash, 50, 52), kBand);
  // Column 97 and row 57 lie beyond 95 by 55, where the picture does not reach.
  EXPECT_NE(PixelAt(splash, 97, 57), kBand);
  QELCloseSplash();
  EXPECT_FALSE(IsWindow(splash));
  // Closing again with no splash open has to be harmless.
  QELCloseSplash();
}

TEST_F(SplashTest, NoneWhenEmbeddedOrWithoutTheTemplate) {
  ASSERT_EQ(Start("VOKA/Draw", "-embedding"), kQELInitOk);
  EXPECT_EQ(qelStartup().splash, 0u);
  // A module that holds no dialog 156 gives no splash window.
  HINSTANCE program = QELGetInstance();
  HMODULE other = LoadLibraryA("qelctl32");
  ASSERT_NE(other, 0u);
  QELSetInstance(other);
  QELShowSplash();
  EXPECT_EQ(qelStartup().splash, 0u);
  // The program's instance goes back before the other module is freed, so the framework is not
  // left with an unloaded one.
  QELSetInstance(program);
  FreeLibrary(other);
  QELShowSplash();
  EXPECT_NE(qelStartup().splash, 0u);
  QELCloseSplash();
  EXPECT_EQ(qelStartup().splash, 0u);
}

}  // namespace
