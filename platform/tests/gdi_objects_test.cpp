// Drawing objects, DCs and their capabilities, and the rectangle helpers.
#include "gdi_test_support.h"

#include <cstring>

using gditest::Surface;

namespace {

// Checks the bookkeeping side of the drawing API: which handle a call returns, what a DC holds
// afterwards, and how bad input is reported. The object, bitmap and DC tests share one pattern:
// create or fetch a handle, select it or query it, read the result back through GetObject or a
// getter, then release it. Order matters there, since a bitmap held by a DC cannot be deleted or
// selected elsewhere. The rectangle test needs no DC and works on plain RECT values.
TEST(GdiObjects, StockObjectsAreFixedAndNeverDeleted) {
  struct Case {
    int id;
    DWORD type;
    COLORREF colour;
  } cases[] = {
      {WHITE_BRUSH, OBJ_BRUSH, RGB(255, 255, 255)}, {LTGRAY_BRUSH, OBJ_BRUSH, RGB(192, 192, 192)},
      {GRAY_BRUSH, OBJ_BRUSH, RGB(128, 128, 128)},  {DKGRAY_BRUSH, OBJ_BRUSH, RGB(64, 64, 64)},
      {BLACK_BRUSH, OBJ_BRUSH, RGB(0, 0, 0)},       {WHITE_PEN, OBJ_PEN, RGB(255, 255, 255)},
      {BLACK_PEN, OBJ_PEN, RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    HGDIOBJ h = GetStockObject(c.id);
    ASSERT_NE(h, 0u) << c.id;
    EXPECT_EQ(GetStockObject(c.id), h);
    EXPECT_EQ(GetObjectType(h), c.type);
    // Deleting a stock object reports success yet leaves the handle usable, so cleanup code need
    // not ask whether a handle is stock. The random-figure test relies on this when its brush is
    // NULL_BRUSH.
    EXPECT_TRUE(DeleteObject(h));
    EXPECT_EQ(GetObjectType(h), c.type) << "still there";
    if (c.type == OBJ_BRUSH) {
      LOGBRUSH lb;
      // GetObject returns the number of bytes it wrote. The ASSERT stops the test before an
      // unfilled structure is read.
      ASSERT_EQ(GetObject(h, sizeof lb, &lb), int(sizeof lb));
      EXPECT_EQ(lb.lbColor, c.colour);
    } else {
      LOGPEN lp;
      ASSERT_EQ(GetObject(h, sizeof lp, &lp), int(sizeof lp));
      EXPECT_EQ(lp.lopnColor, c.colour);
    }
  }
  LOGBRUSH lb;
  GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, UINT(BS_NULL));
  for (int id : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                 SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT})
    EXPECT_EQ(GetObjectType(GetStockObject(id)), DWORD(OBJ_FONT)) << id;
  // Stock numbers have a hole at 9, between NULL_PEN (8) and OEM_FIXED_FONT (10), so a plain range
  // check would let it through.
  EXPECT_EQ(GetStockObject(9), 0u);
  EXPECT_EQ(GetStockObject(-1), 0u);
  EXPECT_EQ(GetStockObject(1000), 0u);
}

TEST(GdiObjects, SelectionAndReadBack) {
  Surface s(4, 4);
  HDC dc = s.dc();
  // These four reads pin the defaults of a fresh DC. They must come before the first SelectObject.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), s.bitmap());
  LOGPEN in = {PS_DASH, {0, 0}, RGB(1, 2, 3)};
  HPEN p = CreatePenIndirect(&in);
  EXPECT_EQ(SelectObject(dc, p), GetStockObject(BLACK_PEN));
  LOGPEN out;
  ASSERT_EQ(GetObject(p, sizeof out, &out), int(sizeof out));
  EXPECT_EQ(out.lopnStyle, UINT(PS_DASH));
  EXPECT_EQ(out.lopnColor, RGB(1, 2, 3));
  // With a null buffer GetObject reports the size needed instead of copying.
  EXPECT_EQ(GetObject(p, 0, nullptr), int(sizeof(LOGPEN)));
  // A wide cosmetic pen is solid whatever style was asked for.
  HPEN wide = CreatePen(PS_DOT, 4, 0);
  GetObject(wide, sizeof out, &out);
  EXPECT_EQ(out.lopnStyle, UINT(PS_SOLID));
  EXPECT_EQ(out.lopnWidth.x, 4);
  LOGBRUSH lb = {BS_HATCHED, RGB(5, 6, 7), HS_BDIAGONAL};
  HBRUSH b = CreateBrushIndirect(&lb);
  SelectObject(dc, b);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), b);
  LOGBRUSH got;
  GetObject(b, sizeof got, &got);
  EXPECT_EQ(got.lbHatch, ULONG_PTR(HS_BDIAGONAL));
  // A deleted pen leaves the DC drawing with the default.
  EXPECT_TRUE(DeleteObject(p));
  // Unlike a bitmap, a selected pen can be deleted, and the DC falls back to the stock black pen.
  // The pixel check below tells the two apart: the deleted pen would have left RGB(1, 2, 3), not
  // pure black.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 3, 0);
  EXPECT_EQ(s.At(0, 0), RGB(0, 0, 0));
  // The dead handle is refused everywhere: selecting it gives 0, a second delete fails, and its
  // type reads as 0.
  EXPECT_EQ(SelectObject(dc, p), 0u);
  EXPECT_FALSE(DeleteObject(p));
  EXPECT_EQ(GetObjectType(p), 0u);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
  DeleteObject(wide);
  // Bad requests.
  EXPECT_EQ(CreatePen(42, 1, 0), 0u);
  // Hatch styles run from 0 to 5, so 6 is the first invalid one.
  EXPECT_EQ(CreateHatchBrush(6, 0), 0u);
  EXPECT_EQ(CreatePenIndirect(nullptr), 0u);
  EXPECT_EQ(CreatePatternBrush(0), 0u);
  EXPECT_EQ(SelectObject(0, GetStockObject(BLACK_PEN)), 0u);
  EXPECT_EQ(SelectObject(dc, 0), 0u);
}

TEST(GdiBitmaps, MonochromeAndColourBitmaps) {
  // The leftmost pixel is the high bit. 0xA0 is 1010 0000, so row 0 reads white, black, white;
  // 0x40 is 0100 0000, so row 1 reads black, white, black.
  const BYTE bits[] = {0xA0, 0x00, 0x40, 0x00};  // 3 x 2, rows padded to 16 bits
  HBITMAP mono = CreateBitmap(3, 2, 1, 1, bits);
  ASSERT_NE(mono, 0u);
  BITMAP bm;
  ASSERT_EQ(GetObject(mono, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  // Three pixels need 3 bits, rounded up to 16, hence 2 bytes a row and 4 bytes for both rows.
  EXPECT_EQ(bm.bmWidthBytes, 2);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmPlanes, 1);
  BYTE back[4] = {};
  EXPECT_EQ(GetBitmapBits(mono, sizeof back, back), 4);
  EXPECT_EQ(std::memcmp(back, bits, 4), 0);
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, mono);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  // A compatible bitmap of a DC holding a monochrome bitmap is monochrome;
  // of a colour DC it has colour.
  HBITMAP c1 = CreateCompatibleBitmap(dc, 5, 5);
  GetObject(c1, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HDC screen = GetDC(0);
  HBITMAP c2 = CreateCompatibleBitmap(screen, 5, 5);
  GetObject(c2, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // Five pixels of 4 bytes each make 20, already a multiple of 2, so no padding is added.
  EXPECT_EQ(bm.bmWidthBytes, 20);
  // A bitmap is in one DC at a time, and not deleted while it is.
  HDC other = CreateCompatibleDC(screen);
  EXPECT_EQ(SelectObject(other, mono), 0u);
  EXPECT_FALSE(DeleteObject(mono));
  // Putting c2 in its place releases mono, which is what lets the next line select it into the
  // other DC.
  HGDIOBJ freed = SelectObject(dc, c2);
  EXPECT_EQ(freed, mono);
  EXPECT_NE(SelectObject(other, mono), 0u);
  EXPECT_EQ(SelectObject(screen, c1), 0u);  // only memory DCs take bitmaps
  // The DCs go first because they still hold mono and c2; while they live, the DeleteObject calls
  // below would fail.
  DeleteDC(other);
  DeleteDC(dc);
  ReleaseDC(0, screen);
  for (HBITMAP h : {mono, c1, c2}) EXPECT_TRUE(DeleteObject(h));
  // Sizes: zero gives the 1 x 1 monochrome bitmap, impossible ones nothing.
  HBITMAP tiny = CreateBitmap(0, 5, 1, 32, nullptr);
  GetObject(tiny, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(CreateBitmap(-1, 5, 1, 32, nullptr), 0u);
  // At 4 bytes a pixel this would need 40,000,000,000 bytes, more than a 32-bit size can hold, so
  // the size calculation must not wrap.
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(10, 10, 1, 7, nullptr), 0u);
  EXPECT_EQ(CreateCompatibleBitmap(0, 4, 4), 0u);
}

TEST(GdiDcs, CapabilitiesAndInformationContexts) {
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(ic, 0u);
  struct Case {
    int index, value;
  } cases[] = {{LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {TECHNOLOGY, DT_RASDISPLAY}, {PLANES, 1},
               {BITSPIXEL, 32},  {NUMCOLORS, -1}};
  for (const Case& c : cases) EXPECT_EQ(GetDeviceCaps(ic, c.index), c.value) << c.index;
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(GetDeviceCaps(ic, VERTRES), GetSystemMetrics(SM_CYSCREEN));
  // Width in millimetres at 96 dots per inch is pixels * 25.4 / 96, written in integers as pixels
  // * 254 / 960. Adding 480, half the divisor, rounds to nearest: 1920 pixels give 508.
  EXPECT_EQ(GetDeviceCaps(ic, HORZSIZE), (GetSystemMetrics(SM_CXSCREEN) * 254 + 480) / 960);
  EXPECT_NE(GetDeviceCaps(ic, RASTERCAPS) & RC_BITBLT, 0);
  EXPECT_NE(GetDeviceCaps(ic, RASTERCAPS) & RC_STRETCHBLT, 0);
  // It answers, but draws nothing.
  EXPECT_FALSE(Rectangle(ic, 0, 0, 5, 5));
  EXPECT_EQ(GetPixel(ic, 0, 0), CLR_INVALID);
  EXPECT_TRUE(DeleteDC(ic));
  // The handle died with the first DeleteDC, so a second one fails and capability queries answer
  // 0.
  EXPECT_FALSE(DeleteDC(ic));
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 0);

  // The lower-case name shows that the device name is matched without regard to case.
  HDC display = CreateDC("display", nullptr, nullptr, nullptr);
  ASSERT_NE(display, 0u);
  EXPECT_EQ(GetDeviceCaps(display, LOGPIXELSX), 96);
  EXPECT_TRUE(DeleteDC(display));
  EXPECT_EQ(CreateDC("NOSUCHDEVICE", nullptr, nullptr, nullptr), 0u);
  EXPECT_EQ(CreateCompatibleDC(12345), 0u);
  EXPECT_EQ(GetObjectType(CreateCompatibleDC(0)), DWORD(OBJ_MEMDC));
}

TEST(GdiDcs, StateSettersReturnThePreviousValue) {
  Surface s(2, 2);
  HDC dc = s.dc();
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // A rejected mode returns 0 and must leave the earlier setting alone, which the getter on the
  // next line confirms.
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(SetBkColor(dc, RGB(1, 1, 1)), RGB(255, 255, 255));
  EXPECT_EQ(SetTextColor(dc, RGB(2, 2, 2)), RGB(0, 0, 0));
  EXPECT_EQ(SetTextAlign(dc, TA_BASELINE | TA_CENTER), UINT(TA_LEFT | TA_TOP));
  EXPECT_EQ(GetTextAlign(dc), UINT(TA_BASELINE | TA_CENTER));
  EXPECT_EQ(SetPolyFillMode(dc, WINDING), ALTERNATE);
  EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
  // The binary modes are numbered 1 to 16; 0 and 17 are the nearest values outside, and neither
  // may disturb the default R2_COPYPEN.
  EXPECT_EQ(SetROP2(dc, 0), 0);
  EXPECT_EQ(SetROP2(dc, 17), 0);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  POINT old;
  // The first call skips the old origin by passing null; the second reads back what the first one
  // set.
  SetBrushOrgEx(dc, 3, 4, nullptr);
  SetBrushOrgEx(dc, 0, 0, &old);
  EXPECT_EQ(old.x, 3);
  EXPECT_EQ(old.y, 4);
  EXPECT_EQ(GetBkColor(0), CLR_INVALID);
  EXPECT_EQ(SetMapMode(0, MM_TEXT), 0);
}

TEST(GdiRects, HelpersOnATable) {
  RECT a, b, r;
  SetRect(&a, 0, 0, 10, 10);
  SetRect(&b, 5, 5, 15, 15);
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 10);
  RECT far = {20, 20, 30, 30};
  // A failed intersection also empties the output, so r does not keep the previous result.
  EXPECT_FALSE(IntersectRect(&r, &a, &far));
  EXPECT_TRUE(IsRectEmpty(&r));
  EXPECT_TRUE(UnionRect(&r, &a, &b));
  EXPECT_EQ(r.right, 15);
  RECT empty = {3, 3, 3, 8};
  EXPECT_TRUE(UnionRect(&r, &a, &empty));
  EXPECT_EQ(r.right, 10);  // an empty rectangle adds nothing
  struct Point {
    int x, y;
    bool in;
  } pts[] = {{0, 0, true}, {9, 9, true}, {10, 5, false}, {5, 10, false}, {-1, 0, false}};
  // Left and top edges belong to the rectangle, right and bottom do not: (9, 9) is inside, while x
  // = 10 or y = 10 is outside.
  for (const Point& p : pts) EXPECT_EQ(PtInRect(&a, POINT{p.x, p.y}) != 0, p.in) << p.x << "," << p.y;
  RECT c = a;
  // A positive amount pushes both sides outwards and a negative one pulls them in: x goes from
  // 0..10 to -2..12, y from 0..10 to 1..9.
  InflateRect(&c, 2, -1);
  EXPECT_EQ(c.left, -2);
  EXPECT_EQ(c.top, 1);
  EXPECT_EQ(c.right, 12);
  EXPECT_EQ(c.bottom, 9);
  OffsetRect(&c, 2, 1);
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(c.bottom, 10);
  RECT cut = {0, 0, 10, 4};
  // The cut spans the full width of a, so what remains is still one rectangle, from y = 4 to 10.
  EXPECT_TRUE(SubtractRect(&r, &a, &cut));
  EXPECT_EQ(r.top, 4);
  EXPECT_EQ(r.bottom, 10);
  RECT middle = {2, 2, 4, 4};
  SubtractRect(&r, &a, &middle);
  EXPECT_TRUE(EqualRect(&r, &a));  // not a rectangle: unchanged
  CopyRect(&r, &b);
  EXPECT_TRUE(EqualRect(&r, &b));
  SetRectEmpty(&r);
  EXPECT_TRUE(IsRectEmpty(&r));
  EXPECT_TRUE(IsRectEmpty(nullptr));
  EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

}  // namespace
