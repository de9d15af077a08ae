// Binary and ternary raster operations, exactly on the pixels.
#include "gdi_test_support.h"

#include <functional>

using gditest::Scribble;
using gditest::Surface;

namespace {

// Works out the expected result of a raster operation with plain bitwise arithmetic and compares
// it with the pixel the drawing call leaves. The table tests pair an operation code with a lambda
// over the pen or pattern, source and destination, and pass both sides through this mask, which
// drops the unused top byte of a colour. Other tests draw twice to get the image back, stretch or
// overlap blits, and convert between monochrome and colour. Objects are deselected before
// deletion, because the surfaces' DCs would still hold them.
uint32_t Bits(COLORREF c) { return c & 0x00FFFFFFu; }

TEST(GdiRop2, EveryModeOnAPixel) {
  // In the red bytes, 0xF0 over 0x3C meets all four combinations of pen and destination bit, so
  // the sixteen modes give sixteen different results. R2_XORPEN, for example, must give 0xCC.
  const COLORREF pen = RGB(0xF0, 0xAA, 0x0F);
  const COLORREF dst = RGB(0x3C, 0x55, 0xC3);
  struct Case {
    int mode;
    std::function<uint32_t(uint32_t, uint32_t)> f;
  } cases[] = {
      {R2_BLACK, [](uint32_t, uint32_t) { return 0u; }},
      {R2_NOTMERGEPEN, [](uint32_t p, uint32_t d) { return ~(p | d); }},
      {R2_MASKNOTPEN, [](uint32_t p, uint32_t d) { return ~p & d; }},
      {R2_NOTCOPYPEN, [](uint32_t p, uint32_t) { return ~p; }},
      {R2_MASKPENNOT, [](uint32_t p, uint32_t d) { return p & ~d; }},
      {R2_NOT, [](uint32_t, uint32_t d) { return ~d; }},
      {R2_XORPEN, [](uint32_t p, uint32_t d) { return p ^ d; }},
      {R2_NOTMASKPEN, [](uint32_t p, uint32_t d) { return ~(p & d); }},
      {R2_MASKPEN, [](uint32_t p, uint32_t d) { return p & d; }},
      {R2_NOTXORPEN, [](uint32_t p, uint32_t d) { return ~(p ^ d); }},
      {R2_NOP, [](uint32_t, uint32_t d) { return d; }},
      {R2_MERGENOTPEN, [](uint32_t p, uint32_t d) { return ~p | d; }},
      {R2_COPYPEN, [](uint32_t p, uint32_t) { return p; }},
      {R2_MERGEPENNOT, [](uint32_t p, uint32_t d) { return p | ~d; }},
      {R2_MERGEPEN, [](uint32_t p, uint32_t d) { return p | d; }},
      {R2_WHITE, [](uint32_t, uint32_t) { return 0xFFFFFFu; }},
  };
  for (const Case& c : cases) {
    Surface s(4, 1, dst);
    HPEN p = CreatePen(PS_SOLID, 0, pen);
    HGDIOBJ old = SelectObject(s.dc(), p);
    // The returned R2_COPYPEN shows that the new surface's DC starts in the default mode and
    // carries nothing over from the previous case.
    EXPECT_EQ(SetROP2(s.dc(), c.mode), R2_COPYPEN);
    EXPECT_EQ(GetROP2(s.dc()), c.mode);
    MoveToEx(s.dc(), 1, 0, nullptr);
    LineTo(s.dc(), 2, 0);  // exactly one pixel
    // The lambdas use ~, which also sets the top byte, so the expected value is masked again after
    // the call.
    EXPECT_EQ(Bits(s.At(1, 0)), c.f(Bits(pen), Bits(dst)) & 0xFFFFFFu) << "mode " << c.mode;
    EXPECT_EQ(s.At(0, 0), dst);
    EXPECT_EQ(s.At(2, 0), dst);
    SelectObject(s.dc(), old);
    DeleteObject(p);
  }
}

TEST(GdiRop2, XorDrawingTwiceRestoresTheImage) {
  // R2_NOT ignores the pen and brush colours, while the other two depend on them.
  for (int mode : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
    Surface s(40, 30);
    Scribble(s);
    std::vector<COLORREF> before = s.Pixels();
    HPEN thin = CreatePen(PS_DOT, 0, RGB(200, 30, 90));
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(10, 250, 3));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
    SetROP2(s.dc(), mode);
    // The lambda selects its own pens and brush, since it ends with the wide pen selected; without
    // that the second call would draw the first figures differently. The figures overlap on
    // purpose, so a pixel may be inverted several times within one call.
    auto draw = [&] {
      SelectObject(s.dc(), thin);
      SelectObject(s.dc(), hatch);
      POINT star[] = {{5, 5}, {35, 25}, {5, 25}, {35, 5}, {20, 28}};
      Polygon(s.dc(), star, 5);
      Ellipse(s.dc(), 2, 3, 30, 20);
      MoveToEx(s.dc(), 0, 29, nullptr);
      LineTo(s.dc(), 39, 0);
      SelectObject(s.dc(), wide);
      POINT zig[] = {{3, 3}, {15, 20}, {25, 4}, {38, 27}};
      Polyline(s.dc(), zig, 4);
      RoundRect(s.dc(), 10, 10, 30, 26, 8, 6);
      Pie(s.dc(), 0, 0, 30, 30, 30, 15, 15, 0);
    };
    draw();
    // Makes sure something was drawn; otherwise the restored image below would prove nothing.
    EXPECT_NE(s.Pixels(), before) << "mode " << mode;
    draw();
    EXPECT_EQ(s.Pixels(), before) << "mode " << mode;
    // Stock objects replace the selected ones so that the three deletions act on objects no DC is
    // using.
    SelectObject(s.dc(), GetStockObject(BLACK_PEN));
    SelectObject(s.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(thin);
    DeleteObject(wide);
    DeleteObject(hatch);
  }
}

TEST(GdiRop3, BlitOperationsOnATable) {
  // The red bytes 0xF0, 0x3C and 0x99 cover all eight combinations of source, destination and
  // pattern bit, so a wrong truth table shows up. SRCERASE, for example, gives 0xF0 & ~0x3C =
  // 0xC0.
  const COLORREF S = RGB(0xF0, 0xCC, 0x0F), D = RGB(0x3C, 0x55, 0xC3), P = RGB(0x99, 0x0F, 0xE1);
  struct Case {
    DWORD rop;
    // Arguments come in the order pattern, source, destination. Bits 16 to 23 of the code are the
    // truth table in that same order: 0xB8 has bits 3, 4, 5 and 7 set, which is (p & ~s) | (s &
    // d).
    std::function<uint32_t(uint32_t, uint32_t, uint32_t)> f;
  } cases[] = {
      {SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
      {SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
      {SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
      {SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
      {SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
      {NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
      {NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
      {MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
      {MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
      {PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
      {PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
      {PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
      {DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
      {BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
      {WHITENESS, [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; }},
      {0x00FA0089u, [](uint32_t p, uint32_t, uint32_t d) { return p | d; }},
      {0x00B8074Au, [](uint32_t p, uint32_t s, uint32_t d) { return (p & ~s) | (s & d); }},
  };
  for (const Case& c : cases) {
    Surface src(3, 3, S), dst(3, 3, D);
    HBRUSH b = CreateSolidBrush(P);
    HGDIOBJ old = SelectObject(dst.dc(), b);
    // Only the centre of the 3 x 3 target is written, so the neighbours checked below reveal a
    // blit that spills over.
    ASSERT_TRUE(BitBlt(dst.dc(), 1, 1, 1, 1, src.dc(), 0, 0, c.rop)) << std::hex << c.rop;
    EXPECT_EQ(Bits(dst.At(1, 1)), c.f(Bits(P), Bits(S), Bits(D)) & 0xFFFFFFu) << std::hex << c.rop;
    EXPECT_EQ(dst.At(0, 1), D);
    EXPECT_EQ(dst.At(2, 2), D);
    SelectObject(dst.dc(), old);
    DeleteObject(b);
  }
}

TEST(GdiRop3, SourceInvertTwiceRestoresAndPatBltInverts) {
  Surface src(20, 20), dst(20, 20);
  Scribble(src);
  Scribble(dst);
  // The ellipse gives the source large even areas besides the scribble.
  Ellipse(src.dc(), 0, 0, 20, 20);
  std::vector<COLORREF> before = dst.Pixels();
  BitBlt(dst.dc(), 3, 2, 15, 16, src.dc(), 1, 1, SRCINVERT);
  EXPECT_NE(dst.Pixels(), before);
  BitBlt(dst.dc(), 3, 2, 15, 16, src.dc(), 1, 1, SRCINVERT);
  EXPECT_EQ(dst.Pixels(), before);

  HBRUSH b = CreateHatchBrush(HS_CROSS, RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(dst.dc(), b);
  // Starting at 18 and running back 15 and 12 covers x 3 to 17 and y 6 to 17, the same area as the
  // positive call below, which therefore undoes it.
  PatBlt(dst.dc(), 18, 18, -15, -12, PATINVERT);  // negative extents are allowed
  EXPECT_NE(dst.Pixels(), before);
  PatBlt(dst.dc(), 3, 6, 15, 12, PATINVERT);
  EXPECT_EQ(dst.Pixels(), before);
  RECT r = {2, 2, 9, 9};
  InvertRect(dst.dc(), &r);
  EXPECT_EQ(Bits(dst.At(2, 2)), ~Bits(before[2 * 20 + 2]) & 0xFFFFFFu);
  // Right and bottom are exclusive, so (9, 9) keeps its value. Snapshots are stored row by row,
  // hence y * 20 + x.
  EXPECT_EQ(dst.At(9, 9), before[9 * 20 + 9]);
  InvertRect(dst.dc(), &r);
  EXPECT_EQ(dst.Pixels(), before);
  EXPECT_FALSE(PatBlt(dst.dc(), 0, 0, 5, 5, SRCCOPY));  // needs a source
  SelectObject(dst.dc(), old);
  DeleteObject(b);
}

TEST(GdiRop3, StretchAndMirror) {
  Surface src(2, 1), dst(4, 2);
  SetPixel(src.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc(), 1, 0, RGB(0, 0, 255));
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(dst.At(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.At(3, 1), RGB(0, 0, 255));
  // A negative width starts at x = 3 and runs left to 0, so the first source pixel, red, lands on
  // the right.
  ASSERT_TRUE(StretchBlt(dst.dc(), 3, 0, -4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.At(3, 0), RGB(255, 0, 0));
}

TEST(GdiRop3, ShrinkingFollowsTheStretchMode) {
  struct Case {
    int mode;
    COLORREF want;
  } cases[] = {{BLACKONWHITE, RGB(0, 0, 0)},
               {WHITEONBLACK, RGB(255, 255, 255)},
               {COLORONCOLOR, RGB(255, 255, 255)},
               {HALFTONE, RGB(191, 191, 191)}};
  for (const Case& c : cases) {
    // The source is white except for one black pixel. BLACKONWHITE combines with AND, so the black
    // wins; WHITEONBLACK uses OR, so white wins; COLORONCOLOR drops pixels and keeps a white one;
    // HALFTONE averages, 3 * 255 / 4 = 191. The target starts at a colour none of them yields.
    Surface src(4, 1), dst(1, 1, RGB(9, 9, 9));
    SetPixel(src.dc(), 0, 0, RGB(0, 0, 0));
    SetStretchBltMode(dst.dc(), c.mode);
    ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), c.want) << c.mode;
  }
}

TEST(GdiRop3, OverlappingBlitWithinOneSurface) {
  Surface s(10, 1);
  for (int x = 0; x < 10; ++x) SetPixel(s.dc(), x, 0, RGB(x * 20, 0, 0));
  // The copy must behave as if the source were read in full first. A simple left-to-right loop
  // would overwrite x = 2 with 0 before reading it for x = 4, which has to become 40.
  BitBlt(s.dc(), 2, 0, 8, 1, s.dc(), 0, 0, SRCCOPY);
  for (int x = 2; x < 10; ++x) EXPECT_EQ(s.At(x, 0), RGB((x - 2) * 20, 0, 0)) << x;
}

TEST(GdiMonochrome, ConversionsUseTheDcColours) {
  // Monochrome to colour: black bits take the destination's text colour,
  // white bits its background colour.
  HDC mono = CreateCompatibleDC(0);
  HBITMAP mbm = CreateBitmap(2, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mono, mbm);
  SetPixel(mono, 0, 0, RGB(0, 0, 0));
  SetPixel(mono, 1, 0, RGB(255, 255, 255));
  Surface colour(2, 1, RGB(9, 9, 9));
  SetTextColor(colour.dc(), RGB(200, 10, 10));
  SetBkColor(colour.dc(), RGB(10, 200, 10));
  BitBlt(colour.dc(), 0, 0, 2, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(colour.At(0, 0), RGB(200, 10, 10));
  EXPECT_EQ(colour.At(1, 0), RGB(10, 200, 10));

  // Colour to monochrome: pixels of the source's background colour become
  // white, all others black.
  SetPixel(colour.dc(), 0, 0, RGB(1, 2, 3));
  SetPixel(colour.dc(), 1, 0, RGB(250, 250, 250));
  // The background colour is set to match pixel 0 exactly, so that pixel turns white and the other
  // black.
  SetBkColor(colour.dc(), RGB(1, 2, 3));
  BitBlt(mono, 0, 0, 2, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mono, 1, 0), RGB(0, 0, 0));

  // Drawing colours on a monochrome bitmap gives the nearer of black and
  // white.
  EXPECT_EQ(SetPixel(mono, 0, 0, RGB(200, 180, 190)), RGB(255, 255, 255));
  EXPECT_EQ(SetPixel(mono, 1, 0, RGB(90, 20, 100)), RGB(0, 0, 0));

  // A transparent-sprite blit: AND the mask, then XOR... the classic pair.
  Surface dst(2, 1, RGB(40, 50, 60));
  // Black text on a white background turns mask bits into all zeros and all ones, which is what
  // AND needs to clear or keep a pixel. Other colours would tint the result.
  SetTextColor(dst.dc(), RGB(0, 0, 0));
  SetBkColor(dst.dc(), RGB(255, 255, 255));
  BitBlt(dst.dc(), 0, 0, 2, 1, mono, 0, 0, SRCAND);  // mask: white keeps, black clears
  EXPECT_EQ(dst.At(0, 0), RGB(40, 50, 60));
  EXPECT_EQ(dst.At(1, 0), RGB(0, 0, 0));

  // The bitmap has to leave the DC first, since deleting it while selected fails.
  SelectObject(mono, old);
  DeleteObject(mbm);
  DeleteDC(mono);
}

TEST(GdiMonochrome, MaskBltChoosesTheOperationByMaskBit) {
  Surface src(2, 1, RGB(10, 20, 30)), dst(2, 1, RGB(200, 100, 50));
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, nullptr);
  HDC mdc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(mdc, mask);
  // Only pixel 0 is set to mask bit 1; the check on the second pixel counts on the other bit being
  // 0.
  SetPixel(mdc, 0, 0, RGB(255, 255, 255));
  SelectObject(mdc, old);
  DeleteDC(mdc);
  // Foreground (mask 1): SRCCOPY; background (mask 0): leave the destination.
  ASSERT_TRUE(MaskBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029u)));
  EXPECT_EQ(dst.At(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(dst.At(1, 0), RGB(200, 100, 50));
  DeleteObject(mask);
}

}  // namespace
