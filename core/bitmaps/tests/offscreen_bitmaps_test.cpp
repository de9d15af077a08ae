/*
 * Checks offscreen bitmaps and masks against a real window by reading pixels back with GetPixel.
 * The fixture makes a popup window, gives its DC to the drawing layer as target and undoes that
 * after each test, because the layer's state is shared by the whole process. A bitmap is created
 * for an inclusive rectangle in the window's coordinates, painted between QELBeginBitmapPaint and
 * QELEndBitmapPaint, and freed by the test. Where single device pixels matter, the memory DC is
 * switched to MM_TEXT with its origin at 0, inside a SaveDC and RestoreDC pair.
 */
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
    // From the second test on, the class is already registered in the process and this call fails;
    // the result is ignored because CreateWindowA then finds the existing class.
    RegisterClassA(&wc);
    wnd_ = CreateWindowA("OffscreenTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, 0, 0, 0, nullptr);
    // Has the pending WM_PAINT handled now, so that a late background erase cannot wipe what a
    // test draws.
    UpdateWindow(wnd_);
    dc_ = GetDC(wnd_);
    QELInitDeviceInfo(dc_);
    QELSetTargetDC(dc_);
    QELGetBackground(&background_);
  }
  void TearDown() override {
    // The drawing layer is one for the process: the next test starts from
    // its usual state.
    QELXOR(0);
    QELSetBackground(&background_);
    QELResetMapping();
    // The layer must let go of the DC before it is released and its window destroyed.
    QELClearTarget();
    ReleaseDC(wnd_, dc_);
    DestroyWindow(wnd_);
  }
  // Reads row by row with right and bottom excluded, so two results for the same rectangle compare
  // pixel by pixel.
  std::vector<COLORREF> Pixels(const RECT& r) {
    std::vector<COLORREF> v;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) v.push_back(GetPixel(dc_, x, y));
    return v;
  }
  HWND wnd_ = 0;
  HDC dc_ = 0;
  COLORREF background_ = RGB(255, 255, 255);
};

TEST_F(Offscreen, SavesARectangleOfTheWindowAndRestoresItExactly) {
  COLORREF red = RGB(200, 0, 0);
  QELSetFillColor(&red);
  RECT shape = {10, 10, 120, 90};
  QELPaintOval(&shape);
  // Columns 20 to 99 and rows 20 to 69 make 80 x 50 pixels, the size used in the copies below.
  RECT area = {20, 20, 99, 69};  // inclusive
  HGLOBAL saved = QELNewOffscreenBitmap(&area);
  ASSERT_NE(saved, HGLOBAL(0));
  EXPECT_EQ(QELOffscreenPixelWidth(saved), 80);
  // The bitmap's DC takes the window's coordinates, so source and destination are both (20, 20).
  BitBlt(qelOffscreenDC(saved), 20, 20, 80, 50, dc_, 20, 20, SRCCOPY);
  RECT exclusive = {20, 20, 100, 70};
  std::vector<COLORREF> before = Pixels(exclusive);
  // Blackens the whole window, so a match afterwards can come only from the blit; (19, 19), just
  // outside the area, must stay black.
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
  // Inverting turns the white ground black, which exclusive-or leaves without effect, and the
  // black line white, which flips the pixels under it. The second blit therefore undoes the first.
  QELInvertOffscreen(mask);
  RECT all = {0, 0, 200, 150};
  std::vector<COLORREF> before = Pixels(all);
  QELBlitOffscreen(30, 30, mask, SRCINVERT);
  EXPECT_NE(Pixels(all), before);
  QELBlitOffscreen(30, 30, mask, SRCINVERT);
  EXPECT_EQ(Pixels(all), before);
  QELFreeOffscreen(mask);
}

// A picture painted off the screen (text drawn through a mask) leaves the
// window drawing with its own pen and brush: a hollow rectangle drawn
// after it is still hollow, as before.
TEST_F(Offscreen, PaintingAMaskLeavesTheWindowsHollowBrushInPlace) {
  COLORREF black = RGB(0, 0, 0);
  QELFillAttribute(0, &black);  // hollow
  QELPenSize(0);
  RECT box = {20, 20, 120, 100};
  RECT inside = {30, 30, 110, 90};
  std::vector<COLORREF> clear = Pixels(inside);
  // The second pass starts from the pen and brush that the first one left behind, which is where a
  // stale brush would show.
  for (int pass = 0; pass < 2; ++pass) {
    // Lies to the right of the box, which ends at 120, so the mask and the checked pixels never
    // overlap.
    RECT area = {130, 10, 189, 39};
    HGLOBAL mask = QELNewOffscreenMask(&area);
    ASSERT_NE(mask, HGLOBAL(0));
    QELBeginBitmapPaint(mask);
    QELMoveTo(130, 10);
    QELLineTo(189, 39);
    QELEndBitmapPaint(mask);
    QELFreeOffscreen(mask);
    QELFillAttribute(0, &black);  // still hollow: nothing to change
    QELPaintRect(&box);
    EXPECT_EQ(Pixels(inside), clear) << "pass " << pass;
  }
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

// Every pixel of a colour bitmap, its last row and column too, starts in
// the background colour, at any zoom.
TEST_F(Offscreen, AColourBitmapIsClearedToItsLastRowAndColumn) {
  COLORREF blue = RGB(0, 0, 255);
  QELSetBackground(&blue);
  struct Zoom {
    int virtual_width, virtual_height;
  } zooms[] = {{200, 150}, {400, 300}, {300, 225}, {100, 75}, {600, 450}, {133, 100}};
  for (const Zoom& z : zooms) {
    RECT local = {0, 0, 199, 149}, virt = {0, 0, z.virtual_width - 1, z.virtual_height - 1};
    QELSetMapping(&local, &virt);
    // At 400 x 300 this gives 20, 20, 80, 60: 61 x 41 virtual units at two to a pixel, so the
    // edges fall between device pixels and rounding decides the last row and column.
    RECT area = {z.virtual_width / 20, z.virtual_height / 15, z.virtual_width / 20 + z.virtual_width * 3 / 20,
                 z.virtual_height / 15 + z.virtual_height * 2 / 15};
    HGLOBAL b = QELNewOffscreenBitmap(&area);
    ASSERT_NE(b, HGLOBAL(0)) << z.virtual_width;
    // The device size is taken from the record rather than worked out again, so the loops below
    // cover exactly the pixels the bitmap has.
    auto* record = static_cast<QELOffscreenBitmap*>(GlobalLock(b));
    int w = record->device_width, h = record->device_height;
    GlobalUnlock(b);
    HDC mem = qelOffscreenDC(b);
    // Whatever the bitmap held before.
    SaveDC(mem);
    SetMapMode(mem, MM_TEXT);
    SetWindowOrgEx(mem, 0, 0, nullptr);
    PatBlt(mem, 0, 0, w, h, BLACKNESS);
    // Puts the bitmap's own mapping back before painting begins, so the clearing runs under the
    // mapping it normally has.
    RestoreDC(mem, -1);
    QELBeginBitmapPaint(b);
    QELEndBitmapPaint(b);
    SaveDC(mem);
    SetMapMode(mem, MM_TEXT);
    SetWindowOrgEx(mem, 0, 0, nullptr);
    // Counts the wrong pixels so that a failure gives one message per zoom instead of one per
    // pixel.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) wrong += GetPixel(mem, x, y) != blue;
    EXPECT_EQ(wrong, 0) << "virtual width " << z.virtual_width;
    EXPECT_EQ(GetPixel(mem, w - 1, h / 2), blue) << "last column, virtual width " << z.virtual_width;
    EXPECT_EQ(GetPixel(mem, w / 2, h - 1), blue) << "last row, virtual width " << z.virtual_width;
    RestoreDC(mem, -1);
    QELFreeOffscreen(b);
    QELResetMapping();
  }
}

// Painting into a bitmap while the window draws exclusive-or (a rubber
// band) is plain painting: a mark drawn exclusive-or and put back inside
// leaves the bitmap in copy mode, and the window gets its state back.
TEST_F(Offscreen, PaintingIsPlainWhileTheWindowDrawsExclusiveOr) {
  COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0);
  QELSetBackground(&blue);
  QELXOR(1);
  RECT area = {10, 10, 49, 29};
  HGLOBAL b = QELNewOffscreenBitmap(&area);
  ASSERT_NE(b, HGLOBAL(0));
  QELBeginBitmapPaint(b);
  // QELXOR returns the mode it replaces. Inside the bitmap that must be plain copying, or putting
  // it back would leave the red line drawn exclusive-or over blue.
  int was = QELXOR(1);
  QELXOR(was);
  QELSetPenColor(&red);
  QELMoveTo(10, 20);
  QELLineTo(49, 20);
  QELEndBitmapPaint(b);
  HDC mem = qelOffscreenDC(b);
  SaveDC(mem);
  SetMapMode(mem, MM_TEXT);
  SetWindowOrgEx(mem, 0, 0, nullptr);
  // The area starts at (10, 10), so the line at y 20 lies on device row 10; row 5 must still be
  // background.
  EXPECT_EQ(GetPixel(mem, 20, 10), red);
  EXPECT_EQ(GetPixel(mem, 20, 5), blue);
  RestoreDC(mem, -1);
  EXPECT_EQ(QELXOR(0), 1) << "the window still draws exclusive-or";
  QELFreeOffscreen(b);
}

TEST_F(Offscreen, AVirtualDiagonalLandsOnTheBitmapsDiagonalWhateverTheZoom) {
  for (int zoom : {1, 2, 4}) {
    RECT local = {0, 0, 199, 149}, virt = {0, 0, 200 * zoom - 1, 150 * zoom - 1};
    QELSetMapping(&local, &virt);
    // At zoom 2 this is 20, 20, 179, 99: 160 x 80 virtual units, which again make 80 x 40 device
    // pixels.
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
      // Allows one row either way for rounding. At x 0 the row above is -1, where GetPixel returns
      // CLR_INVALID, which does not count as ink.
      for (int dy = -1; dy <= 1; ++dy) ink |= GetPixel(mem, x, y + dy) == RGB(0, 0, 0);
      EXPECT_TRUE(ink) << "zoom " << zoom << " x " << x;
    }
    // The diagonal passes column 70 near row 35, so row 5 must still be white.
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
  // A zero handle must be accepted by each of these calls; the first two pass simply by returning.
  QELBeginBitmapPaint(0);
  QELBlitOffscreen(0, 0, 0, SRCCOPY);
  EXPECT_EQ(QELOffscreenPixelWidth(0), 0);
}

}  // namespace
