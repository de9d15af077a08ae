// Properties over random figures, whatever pen, brush, mapping and clip
// are in force: drawn twice in an inverting mode they leave the pixels as
// they were (each pixel of a figure is touched once per call), and they
// never reach outside the clip.
#include "gdi_test_support.h"

#include <random>

using gditest::Surface;

namespace {

// Draws hundreds of random figures and checks a rule that holds for any of them, instead of
// comparing against fixed pictures. Both tests build a random DC state between SaveDC and
// RestoreDC, snapshot the surface, draw, and compare pixels. The first draws the same figure twice
// and expects the snapshot back; the second draws once and compares only the pixels outside the
// clip. The seeds are constants, so the round number in a failure message leads back to the same
// case.
TEST(GdiXorProperty, RandomFiguresDrawnTwiceVanish) {
  std::mt19937 rng(20261213);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Surface s(48, 40);
  gditest::Scribble(s);
  HDC dc = s.dc();
  // One 16-bit word per row matches the row padding CreateBitmap expects; the 8 pixels come from
  // the low byte, which is first in memory on a little-endian machine.
  WORD rows[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
  HBITMAP tile = CreateBitmap(8, 8, 1, 1, rows);
  for (int round = 0; round < 600; ++round) {
    HPEN pen;
    int kind = pick(0, 3);
    if (kind == 0) {
      pen = CreatePen(pick(PS_SOLID, PS_INSIDEFRAME), pick(0, 7), RGB(pick(0, 255), 40, 200));
    } else if (kind == 1) {
      LOGBRUSH lb = {UINT(pick(0, 1) ? BS_SOLID : BS_HATCHED), RGB(200, pick(0, 255), 9),
                     ULONG_PTR(pick(0, 5))};
      // The style is assembled from bit fields: dash style in the low bits, end cap from bit 8 and
      // join from bit 12, with three choices for each of the last two.
      DWORD style = PS_GEOMETRIC | DWORD(pick(0, 4)) | (DWORD(pick(0, 2)) << 8) | (DWORD(pick(0, 2)) << 12);
      pen = ExtCreatePen(style, DWORD(pick(1, 9)), &lb, 0, nullptr);
    } else {
      pen = CreatePen(pick(PS_SOLID, PS_DASHDOTDOT), 0, RGB(9, 9, pick(0, 255)));
    }
    HBRUSH brush;
    switch (pick(0, 3)) {
      case 0: brush = CreateSolidBrush(RGB(pick(0, 255), 1, 2)); break;
      case 1: brush = CreateHatchBrush(pick(0, 5), RGB(3, pick(0, 255), 4)); break;
      case 2: brush = CreatePatternBrush(tile); break;
      default: brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); break;
    }
    ASSERT_NE(pen, 0u) << round;
    SaveDC(dc);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    // Each of the three modes comes up one time in three. All are their own inverse, for instance
    // (d ^ p) ^ p = d; a mode such as R2_COPYPEN loses the old pixel and could not pass.
    SetROP2(dc, pick(0, 2) == 0 ? R2_NOT : pick(0, 1) ? R2_XORPEN : R2_NOTXORPEN);
    SetBkMode(dc, pick(0, 1) ? OPAQUE : TRANSPARENT);
    SetBkColor(dc, RGB(pick(0, 255), 77, 5));
    SetBrushOrgEx(dc, pick(0, 7), pick(0, 7), nullptr);
    SetPolyFillMode(dc, pick(0, 1) ? WINDING : ALTERNATE);
    SetArcDirection(dc, pick(0, 1) ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE);
    if (pick(0, 1)) {
      SetMapMode(dc, MM_ANISOTROPIC);
      // Extents start at 1 because zero cannot be used as a scale. The random signs flip the x or
      // y axis.
      SetWindowExtEx(dc, pick(1, 30) * (pick(0, 1) ? 1 : -1), pick(1, 30), nullptr);
      SetViewportExtEx(dc, pick(1, 30), pick(1, 30) * (pick(0, 1) ? 1 : -1), nullptr);
      SetViewportOrgEx(dc, pick(-10, 50), pick(-10, 50), nullptr);
    }
    // Clipping follows the mapping on purpose: the rectangle is given in logical units, so it is
    // scaled and flipped along with the figures.
    if (pick(0, 1)) IntersectClipRect(dc, pick(-5, 30), pick(-5, 30), pick(10, 50), pick(10, 50));
    if (pick(0, 1)) ExcludeClipRect(dc, pick(0, 40), pick(0, 40), pick(0, 40), pick(0, 40));
    int a = pick(-20, 60), b = pick(-20, 60), c = pick(-20, 60), d = pick(-20, 60);
    int rw = pick(0, 20), rh = pick(0, 20);
    POINT pts[6];
    // The points, like the other arguments, are fixed before the two passes; picking them inside
    // the loop would draw two different figures.
    for (POINT& p : pts) p = {pick(-20, 60), pick(-20, 60)};
    int op = pick(0, 9);
    std::vector<COLORREF> before = s.Pixels();
    for (int pass = 0; pass < 2; ++pass) {
      switch (op) {
        case 0: Rectangle(dc, a, b, c, d); break;
        case 1: Ellipse(dc, a, b, c, d); break;
        case 2: RoundRect(dc, a, b, c, d, rw, rh); break;
        case 3: Pie(dc, a, b, c, d, pts[0].x, pts[0].y, pts[1].x, pts[1].y); break;
        case 4: Chord(dc, a, b, c, d, pts[0].x, pts[0].y, pts[1].x, pts[1].y); break;
        case 5: Arc(dc, a, b, c, d, pts[0].x, pts[0].y, pts[1].x, pts[1].y); break;
        case 6: Polygon(dc, pts, 6); break;
        case 7: Polyline(dc, pts, 6); break;
        case 8:
          // LineTo moves the current position to its end, so the second pass must go back to the
          // start or it would draw an empty line.
          MoveToEx(dc, a, b, nullptr);
          LineTo(dc, c, d);
          break;
        default: {
          INT counts[] = {3, 3};
          PolyPolygon(dc, pts, counts, 2);
          break;
        }
      }
      // Nothing is checked after the first pass, as a figure may be clipped away completely and
      // change no pixel.
      if (pass == 0) continue;
      ASSERT_EQ(s.Pixels(), before) << "round " << round << " operation " << op;
    }
    // Restoring takes the pen and brush out of the DC before they are deleted, and drops this
    // round's mapping and clip.
    RestoreDC(dc, -1);
    DeleteObject(pen);
    DeleteObject(brush);
  }
  DeleteObject(tile);
}

TEST(GdiClipProperty, RandomFiguresStayInsideTheClip) {
  std::mt19937 rng(7);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Surface s(40, 40);
  gditest::Scribble(s);
  HDC dc = s.dc();
  for (int round = 0; round < 300; ++round) {
    // Left and top stay at or below 20, right and bottom at or above it, so the clip is never
    // inverted, though it can be empty.
    RECT clip = {pick(0, 20), pick(0, 20), pick(20, 40), pick(20, 40)};
    // A fresh snapshot is needed each round because these drawings stay on the surface.
    std::vector<COLORREF> before = s.Pixels();
    SaveDC(dc);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    HPEN pen = CreatePen(PS_SOLID, pick(0, 9), RGB(pick(0, 255), 0, 0));
    HBRUSH brush = CreateHatchBrush(pick(0, 5), RGB(0, pick(0, 255), 0));
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    int a = pick(-30, 70), b = pick(-30, 70), c = pick(-30, 70), d = pick(-30, 70);
    switch (pick(0, 5)) {
      case 0: Ellipse(dc, a, b, c, d); break;
      case 1: Rectangle(dc, a, b, c, d); break;
      case 2: Pie(dc, a, b, c, d, c, b, a, d); break;
      case 3:
        MoveToEx(dc, a, b, nullptr);
        LineTo(dc, c, d);
        break;
      case 4: PatBlt(dc, a, b, c - a, d - b, PATINVERT); break;
      // The source is the same surface, so source and target may overlap and may lie partly
      // outside it.
      default: BitBlt(dc, a, b, 30, 30, dc, c, d, SRCCOPY); break;
    }
    RestoreDC(dc, -1);
    std::vector<COLORREF> after = s.Pixels();
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        POINT p = {x, y};
        // PtInRect leaves out the right and bottom edges, as the clip does, so pixels on those
        // edges are checked too.
        if (PtInRect(&clip, p)) continue;
        ASSERT_EQ(after[y * 40 + x], before[y * 40 + x]) << "round " << round << " at " << x << "," << y;
      }
    DeleteObject(pen);
    DeleteObject(brush);
  }
}

}  // namespace
