#include "core/bitmaps/offscreen_bitmaps.h"

#include "core/drawing/drawing_layer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A window of its own whose client DC is the drawing layer's target.
class Offscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "OffscreenTest";
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClassA(&wc);
    wnd_ = CreateWindowA("OffscreenTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, 0, 0, 0, nullptr);
    UpdateWindow(wnd_);
    dc_ = GetDC(wnd_);
    QELInitDeviceInfo(dc_);
    QELSetTargetDC(dc_);
  }
  void TearDown() override {
    QELClearTarget();
    ReleaseDC(wnd_, dc_);
    DestroyWindow(wnd_);
  }
  std::vector<COLORREF> Pixels(const RECT& r) {
    std::vector<COLORREF> v;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) v.push_back(GetPixel(dc_, x, y));
    return v;
  }
  HWND wnd_ = 0;
  HDC dc_ = 0;
};

TEST_F(Offscreen, SavesARectangleOfTheWindowAndRestoresItExactly) {
  COLORREF red = RGB(200, 0, 0);
  QELSetFillColor(&red);
  RECT shape = {10, 10, 120, 90};
  QELPaintOval(&shape);
  RECT area = {20, 20, 99, 69};  // inclusive
  HGLOBAL saved = QELNewOffscreenBitmap(&area);
  ASSERT_NE(saved, HGLOBAL(0));
  EXPECT_EQ(QELOffscreenPixelWidth(saved), 80);
  BitBlt(qelOffscreenDC(saved), 20, 20, 80, 50, dc_, 20, 20, SRCCOPY);
  RECT exclusive = {20, 20, 100, 70};
  std::vector<COLORREF> before = Pixels(exclusive);
  PatBlt(dc_, 0, 0, 200, 150, BLACKNESS);
  QELBlitOffscreen(20, 20, saved, SRCCOPY);
  EXPECT_EQ(Pixels(exclusive), before);
  EXPECT_EQ(GetPixel(dc_, 19, 19), RGB(0, 0, 0));
  EXPECT_EQ(QELFreeOffscreen(saved), 1);
  EXPECT_EQ(QELFreeOffscreen(0), 0);
}

TEST_F(Offscreen, MasksStartWhiteAndXorTextGoesAwayTwice) {
  RECT area = {30, 30, 89, 59};
  HGLOBAL mask = QELNewOffscreenMask(&area);
  ASSERT_NE(mask, HGLOBAL(0));
  QELBeginBitmapPaint(mask);
  HDC mem = qelOffscreenDC(mask);
  EXPECT_EQ(GetPixel(mem, 31, 31), RGB(255, 255, 255));
  QELMoveTo(30, 30);
  QELLineTo(89, 59);
  QELEndBitmapPaint(mask);
  EXPECT_EQ(QELGetTargetDC(), dc_);
  QELInvertOffscreen(mask);
  RECT all = {0, 0, 200, 150};
  std::vector<COLORREF> before = Pixels(all);
  QELBlitOffscreen(30, 30, mask, SRCINVERT);
  EXPECT_NE(Pixels(all), before);
  QELBlitOffscreen(30, 30, mask, SRCINVERT);
  EXPECT_EQ(Pixels(all), before);
  QELFreeOffscreen(mask);
}

TEST_F(Offscreen, ColourBitmapsStartInTheBackgroundColour) {
  COLORREF blue = RGB(0, 0, 255);
  QELSetBackground(&blue);
  RECT area = {0, 0, 9, 9};
  HGLOBAL b = QELNewOffscreenBitmap(&area);
  ASSERT_NE(b, HGLOBAL(0));
  QELBeginBitmapPaint(b);
  EXPECT_EQ(GetPixel(qelOffscreenDC(b), 5, 5), blue);
  QELEndBitmapPaint(b);
  QELFreeOffscreen(b);
}

TEST_F(Offscreen, AVirtualDiagonalLandsOnTheBitmapsDiagonalWhateverTheZoom) {
  for (int zoom : {1, 2, 4}) {
    RECT local = {0, 0, 199, 149}, virt = {0, 0, 200 * zoom - 1, 150 * zoom - 1};
    QELSetMapping(&local, &virt);
    RECT area = {10 * zoom, 10 * zoom, 10 * zoom + 80 * zoom - 1, 10 * zoom + 40 * zoom - 1};
    HGLOBAL mask = QELNewOffscreenMask(&area);
    ASSERT_NE(mask, HGLOBAL(0)) << zoom;
    EXPECT_EQ(QELOffscreenPixelWidth(mask), 80) << zoom;
    QELBeginBitmapPaint(mask);
    QELMoveTo(area.left, area.top);
    QELLineTo(area.right, area.bottom);
    QELEndBitmapPaint(mask);
    HDC mem = qelOffscreenDC(mask);
    SaveDC(mem);
    SetMapMode(mem, MM_TEXT);
    SetWindowOrgEx(mem, 0, 0, nullptr);
    for (int x = 0; x < 78; x += 7) {
      int y = x / 2;
      bool ink = false;
      for (int dy = -1; dy <= 1; ++dy) ink |= GetPixel(mem, x, y + dy) == RGB(0, 0, 0);
      EXPECT_TRUE(ink) << "zoom " << zoom << " x " << x;
    }
    EXPECT_EQ(GetPixel(mem, 70, 5), RGB(255, 255, 255));
    RestoreDC(mem, -1);
    QELFreeOffscreen(mask);
    QELResetMapping();
  }
}

TEST_F(Offscreen, ImpossibleSizesFailCleanly) {
  RECT huge = {0, 0, 2000000000, 2000000000};
  EXPECT_EQ(QELNewOffscreenBitmap(&huge), HGLOBAL(0));
  RECT empty = {10, 10, 5, 5};
  EXPECT_EQ(QELNewOffscreenMask(&empty), HGLOBAL(0));
  EXPECT_EQ(QELNewOffscreenBitmap(nullptr), HGLOBAL(0));
  QELBeginBitmapPaint(0);
  QELBlitOffscreen(0, 0, 0, SRCCOPY);
  EXPECT_EQ(QELOffscreenPixelWidth(0), 0);
}

}  // namespace
