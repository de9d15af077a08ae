/*
 * Draws a small picture with one colour left out onto a memory DC and checks single pixels of the
 * result. The fixture builds a green 10 x 10 target and a 4 x 4 picture afresh for each test, so
 * green afterwards means a pixel was not touched. The tests cover given and defaulted colours, a
 * foreground colour, the dimmed pattern and a zero bitmap.
 */
#include "core/bitmaps/transparent_bitmaps.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 4 x 4 picture: blue frame round a red 2 x 2 centre, drawn onto a
// memory DC that starts green.
class TransparentBitmap : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = GetDC(0);
    target_ = CreateCompatibleDC(screen_);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would have no colours.
    targetBitmap_ = CreateCompatibleBitmap(screen_, 10, 10);
    oldTarget_ = SelectObject(target_, targetBitmap_);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) SetPixelV(target_, x, y, kGreen);
    picture_ = CreateCompatibleBitmap(screen_, 4, 4);
    HDC pdc = CreateCompatibleDC(screen_);
    HGDIOBJ old = SelectObject(pdc, picture_);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        SetPixelV(pdc, x, y, (x == 0 || y == 0 || x == 3 || y == 3) ? kBlue : kRed);
    // A bitmap can be selected into only one DC at a time, so the picture is released here for the
    // drawing code to select.
    SelectObject(pdc, old);
    DeleteDC(pdc);
  }
  void TearDown() override {
    DeleteObject(picture_);
    // The target bitmap has to be out of the DC before it is deleted.
    SelectObject(target_, oldTarget_);
    DeleteObject(targetBitmap_);
    DeleteDC(target_);
    ReleaseDC(0, screen_);
  }
  COLORREF At(int x, int y) { return GetPixel(target_, x, y); }
  HDC screen_ = 0, target_ = 0;
  HBITMAP targetBitmap_ = 0, picture_ = 0;
  HGDIOBJ oldTarget_ = 0;
};

TEST_F(TransparentBitmap, TransparentPixelsTakeTheBackgroundOthersThePicture) {
  // Placed at (2, 3), the picture covers columns 2 to 5 and rows 3 to 6; target pixel (3, 4) is
  // picture pixel (1, 1).
  QELDrawTransparentBitmap(target_, 2, 3, picture_, kBlue, kWhite, 0);
  EXPECT_EQ(At(2, 3), kWhite);   // frame → background
  EXPECT_EQ(At(3, 4), kRed);     // centre kept
  EXPECT_EQ(At(4, 5), kRed);
  EXPECT_EQ(At(1, 3), kGreen);   // outside untouched
  EXPECT_EQ(At(6, 3), kGreen);
}

TEST_F(TransparentBitmap, ZeroColoursComeFromPixelOneOneAndTheTarget) {
  // Pixel (1, 1) is red, so the centre is transparent and the frame stays.
  SetBkColor(target_, RGB(1, 2, 3));
  QELDrawTransparentBitmap(target_, 0, 0, picture_, 0, 0, 0);
  EXPECT_EQ(At(1, 1), RGB(1, 2, 3));
  EXPECT_EQ(At(0, 0), kBlue);
}

TEST_F(TransparentBitmap, ForegroundPaintsEveryOpaquePixel) {
  QELDrawTransparentBitmap(target_, 0, 0, picture_, kBlue, kWhite, RGB(9, 9, 9));
  EXPECT_EQ(At(1, 1), RGB(9, 9, 9));
  EXPECT_EQ(At(0, 0), kWhite);
}

TEST_F(TransparentBitmap, DimmedTurnsEveryOtherOpaquePixelWhite) {
  QELDrawDimmedBitmap(target_, 0, 0, picture_, kBlue, RGB(7, 7, 7), 0);
  EXPECT_EQ(At(1, 1), kRed);
  // Pixels whose row and column add up to an odd number turn white: 2 + 1 is odd, while 1 + 1 and
  // 2 + 2 keep the red.
  EXPECT_EQ(At(2, 1), kWhite);
  EXPECT_EQ(At(1, 2), kWhite);
  EXPECT_EQ(At(2, 2), kRed);
  EXPECT_EQ(At(0, 0), RGB(7, 7, 7));  // transparent pixels are not checkered
}

TEST_F(TransparentBitmap, NoBitmapDrawsNothing) {
  QELDrawTransparentBitmap(target_, 0, 0, 0, kBlue, kWhite, 0);
  QELDrawDimmedBitmap(target_, 0, 0, 0, kBlue, kWhite, 0);
  EXPECT_EQ(At(0, 0), kGreen);
}

}  // namespace
