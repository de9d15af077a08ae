// The looks of list buttons, read back from the window's pixels: the down,
// deep-down and disabled looks made from the up bitmap, with and without
// the inverted-down option, a state's own bitmap, and text button faces.
#include "core/controls/button_lists.h"
#include "core/controls/tests/button_lists_test_bitmaps.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"
#include "core/framework/tests/framework_fixture.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDark = RGB(128, 128, 128);
constexpr COLORREF kLight = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Light grey 192 becomes 63 in each channel, and blue becomes yellow.
COLORREF Inverted(COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

// Puts two toggle buttons on a real child window and reads the drawn pixels back with GetPixel.
// Button 1 has only a blue up bitmap, so its other looks must be made from it; button 2 also has a
// red down bitmap. The solid colours make every pixel that a look changes easy to tell apart.
class ButtonLooksTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    bitmaps_.AddSolid(7001, 20, 20, kBlue);
    bitmaps_.AddSolid(7002, 20, 20, kRed);
    bitmaps_.Register();
    ASSERT_EQ(Start(), kQELInitOk);
    window_ = NewChild();
    ASSERT_NE(window_, nullptr);
    list_ = QELCreateButtonList(2);
    ASSERT_NE(list_, 0u);
    // Button 1 at (10, 10)-(29, 29); button 2 ten right of its right edge: (39, 10)-(58, 29).
    list_ = QELAddResBitmapButton(list_, POINT{10, 10}, 0, 1, 0, 1, kQELButtonToggle, 7001, 0, 0);
    list_ = QELAddResBitmapButton(list_, POINT{10, 0}, kQELButtonSameRow | 1, 2, 0, 1,
                                  kQELButtonToggle, 7001, 7002, 0);
    ASSERT_EQ(qelButtonCount(list_), 2);
    QELSetWindowsButtonList(window_, list_);
    // Held for the whole test, so that At reads the same window surface the buttons are drawn on.
    dc_ = GetDC(window_->window);
  }
  void TearDown() override {
    ReleaseDC(window_->window, dc_);
    // The window lets go of the list before the list is freed, so it never holds a freed handle.
    QELSetWindowsButtonList(window_, 0);
    QELFreeButtonList(list_);
    // The option is not part of the list, so a test that turned it off would otherwise pass that
    // on to the next one.
    QELSetInvertPressed(1);
    FrameworkTest::TearDown();
  }
  COLORREF At(int x, int y) { return GetPixel(dc_, x, y); }
  // The state is set first, because drawing picks the look from it: 0 is up, 1 down and 2
  // disabled.
  void Show(int32_t id, int32_t state) {
    QELSetButtonState(list_, id, state);
    QELDrawButton(window_, id);
  }

  TestBitmapResources bitmaps_;
  QELWindowRecord* window_ = nullptr;
  uint32_t list_ = 0;
  HDC dc_ = 0;
};

TEST_F(ButtonLooksTest, DownLookWithoutAndWithTheInvertedOption) {
  QELSetInvertPressed(0);
  Show(1, 1);
  // Only the colour without the option is listed; the second loop derives the inverted one from
  // it.
  struct Probe {
    int x, y;
    COLORREF plain;
  } probes[] = {
      {10, 10, kBlack}, {29, 20, kBlack}, {20, 29, kBlack},  // outline
      {11, 20, kDark},  {12, 20, kDark},  {20, 11, kDark},  {20, 12, kDark},  // shadow
      {13, 20, kLight}, {28, 20, kLight}, {20, 13, kLight}, {20, 28, kLight},  // inner ring
      {20, 20, kBlue},  {11, 28, kDark},
  };
  for (const Probe& p : probes) EXPECT_EQ(At(p.x, p.y), p.plain) << p.x << "," << p.y;
  QELSetInvertPressed(1);
  EXPECT_EQ(QELGetInvertPressed(), 1);
  QELDrawButton(window_, 1);
  for (const Probe& p : probes) {
    COLORREF want = p.plain;
    // With the option the shadow turns black, and the square from 13 to 28 is inverted. So (11,
    // 20) goes from dark grey to black, (20, 20) from blue to yellow, and the outline at (10, 10)
    // stays black.
    if (want == kDark) want = kBlack;
    bool inner = p.x >= 13 && p.x <= 28 && p.y >= 13 && p.y <= 28;
    if (inner) want = Inverted(want);
    EXPECT_EQ(At(p.x, p.y), want) << p.x << "," << p.y;
  }
}

TEST_F(ButtonLooksTest, DeepDownLookWhileAPressIsTracked) {
  QELSetInvertPressed(0);
  // The last argument is a position in the list, not an identifier: 0 is button 1.
  QELDrawPushedButton(window_, list_, 0);
  EXPECT_EQ(At(10, 10), kBlack);
  // The shadow is three pixels wide here, 11 to 13, against two in the plain down look, so the
  // light ring moves in to 14.
  for (int i = 11; i <= 13; ++i) {
    EXPECT_EQ(At(i, 20), kDark) << i;
    EXPECT_EQ(At(20, i), kDark) << i;
  }
  EXPECT_EQ(At(14, 20), kLight);
  EXPECT_EQ(At(20, 14), kLight);
  EXPECT_EQ(At(20, 20), kBlue);
  QELSetInvertPressed(1);
  QELDrawPushedButton(window_, list_, 0);
  // Pixel 13 now belongs to the shadow, so it turns black and the inversion starts at 14.
  EXPECT_EQ(At(13, 20), kBlack);
  EXPECT_EQ(At(14, 20), Inverted(kLight));
  EXPECT_EQ(At(20, 20), Inverted(kBlue));
  // Its own down bitmap wins over the made look.
  QELDrawPushedButton(window_, list_, 1);
  // Red close to the left edge and in the bottom right corner shows that no outline or shadow was
  // drawn over the bitmap.
  EXPECT_EQ(At(40, 10), kRed);
  EXPECT_EQ(At(58, 29), kRed);
}

TEST_F(ButtonLooksTest, DisabledLookLaysACheckerboardOverTheInnerFace) {
  Show(1, 2);
  EXPECT_EQ(At(10, 10), kBlue);  // no outline: the up bitmap as it is
  EXPECT_EQ(At(12, 12), kBlue);  // outside the inset
  EXPECT_EQ(At(27, 27), kBlue);
  int white = 0, blue = 0;
  // The inset is three pixels on each side, which leaves 13 to 26: 14 by 14, or 196 pixels.
  for (int y = 13; y <= 26; ++y) {
    for (int x = 13; x <= 26; ++x) {
      COLORREF c = At(x, y);
      if (c == kWhite) ++white;
      if (c == kBlue) ++blue;
      // Neighbours differ: one of each pair turned white.
      if (x > 13) {
        EXPECT_NE(c, At(x - 1, y)) << x << "," << y;
      }
    }
  }
  // 98 white and 98 blue pixels add up to all 196, so no third colour can be present.
  EXPECT_EQ(white, 14 * 14 / 2);
  EXPECT_EQ(blue, 14 * 14 / 2);
  // Any state beyond the three also looks disabled when painted.
  QELSetButtonState(list_, 2, 5);
  // QELPaintButtons is given no drawing context of its own to work with, so the window is pushed
  // around it and popped before the pixels are read.
  ASSERT_TRUE(QELPushWindow(window_));
  RECT all{0, 0, 200, 200};
  QELPaintButtons(window_, &all);
  QELPopWindow();
  EXPECT_EQ(At(40, 10), kBlue);
  // 43 - 30 is row 13, so this compares two side-by-side pixels in the inner face of button 2.
  EXPECT_NE(At(43, 43 - 30), At(44, 43 - 30));
}

TEST_F(ButtonLooksTest, PaintingDrawsOnlyTheButtonsThatOverlap) {
  Show(1, 0);
  Show(2, 1);  // its down bitmap
  EXPECT_EQ(At(10, 10), kBlue);
  EXPECT_EQ(At(45, 15), kRed);
  RECT cover{0, 0, 300, 300};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // Wiping both buttons to white lets a pixel's colour tell whether its button was painted again.
  FillRect(dc_, &cover, white);
  QELSetButtonState(list_, 1, 0);
  ASSERT_TRUE(QELPushWindow(window_));
  // Reaches past button 1, which ends at 29, but stops short of button 2, which starts at 39.
  RECT first_only{0, 0, 30, 30};
  QELPaintButtons(window_, &first_only);
  QELPopWindow();
  EXPECT_EQ(At(10, 10), kBlue);
  EXPECT_EQ(At(45, 15), kWhite);
}

TEST_F(ButtonLooksTest, TextButtonsSizeThemselvesFromTheText) {
  HFONT font = QELLoadFontName("Arial", 100, 0);
  ASSERT_NE(font, 0u);
  ASSERT_TRUE(QELPushWindow(window_));
  QELSetFont(font);
  // Measured while the window is pushed and the button's font is set, so that the sizes are those
  // of that font.
  const int32_t a = QELXSize(1), h = QELYSize(1), w = QELStringWidth("Tool");
  // The ink search below starts three pixels in from the edge, so the text's margin has to be
  // wider than that.
  ASSERT_GT(a, 3);
  list_ = QELAddTextButton(list_, 0, 0, POINT{100, 50}, 0, 3, 0, 0, kQELButtonPush, "Tool", font);
  list_ = QELAddTextButton(list_, 60, 24, POINT{100, 100}, 0, 4, 0, 0, kQELButtonPush, "Go", font);
  QELPopWindow();
  EXPECT_EQ(QELGetFont(), QELSystemFont());
  RECT r{};
  QELGetButtonRect(list_, QELFindButtonNumberFromId(list_, 3), &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  // The width is the text plus a margin on each side, and the height is five quarters of the line.
  // With a = 8, w = 30 and h = 16, right is 146 and bottom is 70.
  EXPECT_EQ(r.right, 100 + 2 * a + w);
  EXPECT_EQ(r.bottom, 50 + 5 * h / 4);
  RECT fixed{};
  QELGetButtonRect(list_, QELFindButtonNumberFromId(list_, 4), &fixed);
  // A given size overrides the text. The edges are inclusive, so 60 by 24 shows as differences of
  // 59 and 23.
  EXPECT_EQ(fixed.right - fixed.left, 59);
  EXPECT_EQ(fixed.bottom - fixed.top, 23);

  QELDrawButton(window_, 3);
  const int l = r.left, t = r.top, rr = r.right, b = r.bottom;
  EXPECT_EQ(At(l, t), kBlack);
  EXPECT_EQ(At(rr, b), kBlack);
  // The raised edge is two pixels thick: white at the top left, dark grey at the bottom right.
  EXPECT_EQ(At(l + 1, t + 1), kWhite);
  EXPECT_EQ(At(l + 2, t + 2), kWhite);
  EXPECT_EQ(At(rr - 1, b - 1), kDark);
  EXPECT_EQ(At(rr - 2, b - 2), kDark);
  EXPECT_EQ(At(l + 3, t + 3), kLight);
  // The text starts a character width in, an eighth of its height down.
  auto dark = [](COLORREF c) { return GetRValue(c) < 128 && GetGValue(c) < 128; };
  // Starting from the far corner makes a face without ink fail the upper bound on first_x.
  int first_x = rr, first_y = b;
  for (int y = t + 3; y <= b - 3; ++y) {
    for (int x = l + 3; x <= rr - 3; ++x) {
      if (dark(At(x, y))) {
        first_x = std::min(first_x, x);
        first_y = std::min(first_y, y);
      }
    }
  }
  EXPECT_GE(first_x, l + a - 1);
  EXPECT_LE(first_x, l + a + 2);
  EXPECT_GE(first_y, t + h / 8);
  // Exactly: where the same text's first ink lies when drawn at (0, 0).
  HDC mem = CreateCompatibleDC(dc_);
  // Made from the window's DC because a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with that would have no greys.
  HBITMAP bm = CreateCompatibleBitmap(dc_, 2 * (rr - l), 2 * (b - t));
  HGDIOBJ old_bm = SelectObject(mem, bm);
  // On the face's light grey, as the button draws it (the glyphs' edges
  // blend with what is under them).
  RECT under{0, 0, 2 * (rr - l), 2 * (b - t)};
  HBRUSH light = CreateSolidBrush(kLight);
  FillRect(mem, &under, light);
  DeleteObject(light);
  HGDIOBJ old_font = SelectObject(mem, font);
  SetBkMode(mem, TRANSPARENT);
  TextOutA(mem, 0, 0, "Tool", 4);
  int ink_x = rr, ink_y = b;
  for (int y = 0; y < 2 * (b - t); ++y)
    for (int x = 0; x < 2 * (rr - l); ++x)
      if (dark(GetPixel(mem, x, y))) {
        ink_x = std::min(ink_x, x);
        ink_y = std::min(ink_y, y);
      }
  // The old objects go back first, since GDI does not delete a bitmap that is still selected into
  // a DC.
  SelectObject(mem, old_font);
  SelectObject(mem, old_bm);
  DeleteObject(bm);
  DeleteDC(mem);
  // With l = 100, a = 8 and a first ink column of 1, the button's ink has to start at 109.
  EXPECT_EQ(first_x, l + a + ink_x);
  EXPECT_EQ(first_y, t + h / 8 + ink_y);
  QELDeleteFont(font);
}

TEST_F(ButtonLooksTest, BackgroundIsLightGreyAndLeavesPenAndFillAsTheyWere) {
  ASSERT_TRUE(QELPushWindow(window_));
  COLORREF red = kRed;
  // Red is used by nothing else here, so finding it again afterwards shows that both colours were
  // put back.
  QELSetFillColor(&red);
  QELSetPenColor(&red);
  RECT area{100, 100, 119, 109};
  QELPaintButtonBackgroundRect(&area);
  COLORREF fill = 0, pen = 0;
  QELGetFillColor(&fill);
  QELGetPenColor(&pen);
  EXPECT_EQ(fill, kRed);
  EXPECT_EQ(pen, kRed);
  QELSetButtonBackgroundColor(1);
  COLORREF background = 0;
  QELGetBackground(&background);
  EXPECT_EQ(background, kLight);
  QELSetButtonBackgroundColor(0);
  QELGetBackground(&background);
  EXPECT_NE(background, kLight);
  QELPopWindow();
  for (POINT p : {POINT{100, 100}, POINT{119, 109}, POINT{110, 105}}) {
    EXPECT_EQ(At(p.x, p.y), kLight) << p.x << "," << p.y;
  }
  // The rectangle is inclusive: 119 is painted and 120 is the first column outside it.
  EXPECT_NE(At(120, 105), kLight);
}

}  // namespace
