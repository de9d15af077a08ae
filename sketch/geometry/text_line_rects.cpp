// Text line placement through the font cache's current font, and the
// drawing of label pieces.
#include "sketch/geometry/text_line_rects.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/printing/printing.h"
#include "sketch/geometry/int32_clamp.h"
#include "sketch/geometry/label_part_list.h"

#include <cstring>

namespace {
// While printing with virtual coordinates labels sit this much higher.
constexpr int32_t kPrintLift = 5;
// Larger label boxes are refused by DrawTextXor before a bitmap is created, and DrawLabelPiece
// then falls back to plain output.
constexpr int32_t kMaxXorSide = 4096;

struct Mapping {
  int mode;
  POINT windowOrg, viewportOrg;
  SIZE windowExt, viewportExt;
};

Mapping GetMapping(HDC dc) {
  Mapping m{};
  m.mode = GetMapMode(dc);
  GetWindowOrgEx(dc, &m.windowOrg);
  GetViewportOrgEx(dc, &m.viewportOrg);
  GetWindowExtEx(dc, &m.windowExt);
  GetViewportExtEx(dc, &m.viewportExt);
  return m;
}

// The mode goes first because it decides whether extents can be set at all: the fixed modes ignore
// them. In isotropic mode the window extent must precede the viewport extent, since Windows
// adjusts the viewport to keep the units square. dx and dy are device units, added to the viewport
// origin.
void SetMapping(HDC dc, const Mapping& m, int32_t dx, int32_t dy) {
  SetMapMode(dc, m.mode);
  if (m.mode == MM_ANISOTROPIC || m.mode == MM_ISOTROPIC) {
    SetWindowExtEx(dc, m.windowExt.cx, m.windowExt.cy, nullptr);
    SetViewportExtEx(dc, m.viewportExt.cx, m.viewportExt.cy, nullptr);
  }
  SetWindowOrgEx(dc, m.windowOrg.x, m.windowOrg.y, nullptr);
  SetViewportOrgEx(dc, m.viewportOrg.x + dx, m.viewportOrg.y + dy, nullptr);
}

// Text output has no XOR mode of its own: the text is drawn white on
// black into a bitmap with the target's mapping and inverted onto the
// target, so drawing it twice restores what was there. False when that
// cannot be done (the caller then draws plainly).
bool DrawTextXor(int32_t x, int32_t y, const char* text) {
  HDC dc = QELGetTargetDC();
  if (dc == 0 || dc != qelGetDrawingDC()) return false;
  int32_t width = QELStringWidth(text);
  int32_t left = x - width / 2 - 2;
  // Two units of margin on each side leave room for glyph parts that reach beyond the measured
  // width.
  POINT c[2] = {{left, y - QELAscent() - 2}, {left + width + 4, y + QELDescent() + 2}};
  LPtoDP(dc, c, 2);
  // The mapping may flip an axis, so either converted corner can be the smaller one. The added 1
  // counts both end pixels: corners at 10 and 14 give a side of 5.
  int32_t dl = c[0].x < c[1].x ? c[0].x : c[1].x;
  int32_t dt = c[0].y < c[1].y ? c[0].y : c[1].y;
  int32_t w = (c[0].x < c[1].x ? c[1].x - c[0].x : c[0].x - c[1].x) + 1;
  int32_t h = (c[0].y < c[1].y ? c[1].y - c[0].y : c[0].y - c[1].y) + 1;
  if (w <= 0 || h <= 0 || w > kMaxXorSide || h > kMaxXorSide) return false;
  HDC mem = CreateCompatibleDC(dc);
  if (mem == 0) return false;
  HBITMAP bm = CreateCompatibleBitmap(dc, w, h);
  if (bm == 0) {
    DeleteDC(mem);
    return false;
  }
  HGDIOBJ oldBm = SelectObject(mem, bm);
  // Black pixels leave the target as it is under SRCINVERT and white ones flip it, so the
  // background must be cleared before the text is drawn.
  PatBlt(mem, 0, 0, w, h, BLACKNESS);
  Mapping m = GetMapping(dc);
  // Shifting the viewport origin puts device pixel (dl, dt) of the target at (0, 0) of the bitmap.
  // With dl = 120 and a viewport origin of 50, the bitmap's origin becomes -70.
  SetMapping(mem, m, -dl, -dt);
  HGDIOBJ oldFont = QELGetFont() ? SelectObject(mem, QELGetFont()) : HGDIOBJ(0);
  SetTextColor(mem, RGB(255, 255, 255));
  SetBkMode(mem, TRANSPARENT);
  SetTextAlign(mem, TA_BASELINE | TA_CENTER);
  TextOutA(mem, x, y, text, static_cast<int>(std::strlen(text)));
  if (oldFont) SelectObject(mem, oldFont);
  // BitBlt takes logical coordinates on both sides, so both contexts go to MM_TEXT for the copy.
  // The target's mapping was saved in m beforehand and is put back afterwards.
  SetMapMode(mem, MM_TEXT);
  SetWindowOrgEx(mem, 0, 0, nullptr);
  SetViewportOrgEx(mem, 0, 0, nullptr);
  // The inversion is copied pixel for pixel in device units.
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  BitBlt(dc, dl, dt, w, h, mem, 0, 0, SRCINVERT);
  SetMapping(dc, m, 0, 0);
  // A bitmap cannot be deleted while it is selected into a context.
  SelectObject(mem, oldBm);
  DeleteObject(bm);
  DeleteDC(mem);
  return true;
}
}  // namespace

void GetTextLineRect(const char* text, SkRect* out, uint32_t flags, int32_t n) {
  if (!out) return;
  if (!text) text = "";
  int32_t len = static_cast<int32_t>(std::strlen(text));
  int32_t width = QELStringWidth(text);
  int32_t descent = QELDescent();
  int32_t height = QELAscent() + descent - QELInternalLeading();
  int32_t v = 0;
  if (flags & kTextAlignMiddle)
    v = (height - descent) / 2;
  else if (flags & kTextAlignBaseline)
    v = height;
  // Top wins when it is combined with the middle or baseline flag.
  if (flags & kTextAlignTop) v = 0;
  int32_t h = 0;
  if (n <= 0) {
    if (flags & kTextAlignCentre)
      h = width / 2;
    else if (flags & kTextAlignRight)
      h = width;
  } else {
    // For empty text n becomes 0, both widths stay 0 and the anchor falls on the left edge.
    // Otherwise the anchor is halfway between the widths before and through character n: 10 and 18
    // give h = 14.
    if (n > len) n = len;
    int32_t before = n > 1 ? QELTextWidth(text, 0, n - 1) : 0;
    int32_t through = n > 0 ? QELTextWidth(text, 0, n) : 0;
    h = (before + through) / 2;
  }
  *out = {-h, -v, width - h, height - v};
}

void GetTextRectAt(int32_t x, int32_t y, const char* text, uint32_t flags, int32_t n, SkRect* out) {
  if (!out) return;
  GetTextLineRect(text, out, flags, n);
  out->left = AddClamped(out->left, x);
  out->right = AddClamped(out->right, x);
  out->top = AddClamped(out->top, y);
  out->bottom = AddClamped(out->bottom, y);
}

void DrawTextLineAt(int32_t x, int32_t y, const char* text, uint32_t flags, int32_t n) {
  if (!text) return;
  SkRect r;
  GetTextRectAt(x, y, text, flags, n, &r);
  QELTextAlign(TA_BASELINE | TA_LEFT);
  // The rectangle already contains the alignment, so the output starts at its left edge, with the
  // baseline one descent above its bottom.
  QELDrawText(r.left, AddClamped(r.bottom, -int64_t{QELDescent()}), text, (flags & kTextTransparent) ? 1 : 0);
}

SkRect* DrawLabelPiece(const SkRect& rect, const char* text, int32_t mode) {
  if (mode == 1) {
    UnionLabelBounds(rect);
    return AddLabelPiece(rect, QELDescent());
  }
  if (mode != 0 || !text) return nullptr;
  // Output is centred on x, so half the text width, rounded up, is added to make the text start at
  // the left edge; a width of 15 adds 8. The right edge of the rectangle plays no part.
  int32_t x = AddClamped(rect.left, (int64_t{QELStringWidth(text)} + 1) / 2);
  int32_t y = AddClamped(rect.bottom, -int64_t{QELDescent()});
  if (QELIsVirtualOn() && QELIsPrintingOn()) y = AddClamped(y, -int64_t{kPrintLift});
  if (GetLabelPieceXor() && DrawTextXor(x, y, text)) return nullptr;
  QELTextAlign(TA_BASELINE | TA_CENTER);
  QELDrawText(x, y, text, GetLabelPieceOpaque() ? 0 : 1);
  QELTextAlign(TA_TOP | TA_LEFT);
  return nullptr;
}
