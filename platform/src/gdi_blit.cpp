// Area operations: FillRect, FrameRect, InvertRect, DrawFocusRect, PatBlt,
// BitBlt, StretchBlt and MaskBlt with the general ternary raster
// operation, single pixels, and filling regions.
#include "draw_recorder_internal.h"
#include "gdi_mapping.h"
#include "gdi_raster.h"
#include "gdi_region_ops.h"

#include "platform/windows.h"

#include <algorithm>

namespace voka {
namespace {

// The pattern, destination part of a raster operation over a device
// rectangle.
void RopRect(Canvas& c, const RECT& area, uint8_t rop, const Source& pat) {
  // The source operand is fixed at 0 here, so callers pass operations of pattern and destination.
  // An operation that ignores the pattern, such as 0x55, runs even when pat is empty.
  bool use_p = Rop3UsesPattern(rop);
  if (use_p && pat.kind == Source::kNone) return;
  if (c.vector) {
    // Only operations of the pattern alone can be drawn without pixels.
    int rop2 = rop == 0xF0 ? R2_COPYPEN : rop == 0x0F ? R2_NOTCOPYPEN : rop == 0x00 ? R2_BLACK
             : rop == 0xFF ? R2_WHITE : 0;
    // An operation that reads the destination, such as 0x55, ends here with nothing drawn, and the
    // void return gives the caller no sign of it.
    if (rop2 == 0) return;
    VectorFill(c, {area}, use_p ? pat : SolidSource(0), rop2);
    return;
  }
  // Operations that read the destination rely on the clip rectangles not overlapping: a pixel
  // covered by two of them would be inverted twice and come back unchanged.
  for (const RECT& clip : c.clip) {
    RECT r = RectIntersection(clip, area);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        uint32_t p = 0;
        // Where the pattern has no pixel to give, the destination pixel keeps its value.
        if (use_p && !SourcePixel(pat, x, y, &p)) continue;
        uint32_t v = Rop3Apply(rop, p, 0, c.Get(x, y));
        c.Put(x, y, c.mono ? MonoPixel(v) : v);
      }
  }
}

// Small handle values stand for system colours: a value of 6 becomes GetSysColor(5) as a solid
// source. Zero is excluded from that range because subtracting one would give index -1; it goes to
// BrushGet like any real handle. On false, out has not been set.
bool BrushFromHandle(const DcRecord* dc, HBRUSH hbr, bool mono, Source* out) {
  if (hbr != 0 && hbr <= COLOR_INFOBK + 1) {  // a system colour + 1
    *out = SolidSource(ColorToPixel(GetSysColor(int(hbr) - 1), mono));
    return true;
  }
  const GdiBrush* b = BrushGet(hbr);
  if (b == nullptr) return false;
  *out = BrushSource(dc, b, mono);
  return true;
}

// Shared path of FillRect, FrameRect and InvertRect. It takes a logical rectangle and an 8-bit
// operation index, and maps the rectangle to device units just before painting. Recording comes
// ahead of opening the canvas, so a call whose canvas fails to open has still been recorded.
BOOL FillLogicalRect(HDC hdc, const RECT* rc, HBRUSH hbr, uint8_t rop) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || rc == nullptr) return FALSE;
  // The metafile gets the full 32-bit code for the two operations used here, PATCOPY and
  // DSTINVERT; another index would go out with its low word zero.
  MetaRecordFill(dc, rc, hbr, rop == 0xF0 ? PATCOPY : rop == 0x55 ? DSTINVERT : DWORD(rop) << 16);
  if (DrawRecorderWants()) DrawRecordRect(dc, VOKA_DRAW_FILL_RECT, *rc, DWORD(rop) << 16, hbr);
  Canvas c;
  if (!CanvasOpenAny(dc, &c)) return FALSE;
  Source s;
  // The brush is looked up just for operations that read a pattern, which is why InvertRect can
  // pass 0 for it.
  if (Rop3UsesPattern(rop) && !BrushFromHandle(dc, hbr, c.mono, &s)) return FALSE;
  RopRect(c, RectToDevice(dc->draw, *rc), rop, s);
  return TRUE;
}

// What Blit needs, already mapped by the caller: the d fields in destination device units, the s
// fields in source device units, and mx, my as the mask pixel that matches the left top corner of
// the destination. A null mask means one operation applies everywhere.
struct BlitArgs {
  int64_t dx, dy, dw, dh;  // device; negative extents mirror
  int64_t sx, sy, sw, sh;
  DWORD rop;
  const GdiBitmap* mask = nullptr;
  int64_t mx = 0, my = 0;
};

// A plain copy of colour pixels onto a surface without pixels: the source
// is placed as an image, scaled and mirrored by cairo without smoothing.
bool VectorCopy(Canvas& c, const RECT& dest, DcRecord* sd, const BlitArgs& a) {
  // False means nothing was drawn, and Blit then goes on with its pixel path. A monochrome source
  // is refused because its pixels first need the text and background colours.
  Canvas s;
  if (!CanvasOpen(sd, &s, false) || s.mono) return false;
  s.writes = false;
  // A negative extent counts back from the starting pixel and includes it: sx 10 with sw -4 gives
  // sl 7 and SW 4, the pixels 7 to 10.
  int64_t SW = a.sw < 0 ? -a.sw : a.sw, SH = a.sh < 0 ? -a.sh : a.sh;
  int64_t sl = a.sw < 0 ? a.sx + a.sw + 1 : a.sx, st = a.sh < 0 ? a.sy + a.sh + 1 : a.sy;
  // Mirroring both source and destination cancels out, so the picture flips when exactly one
  // extent is negative.
  bool flip_x = (a.dw < 0) != (a.sw < 0), flip_y = (a.dh < 0) != (a.sh < 0);
  double DW = double(dest.right) - dest.left, DH = double(dest.bottom) - dest.top;
  // Source pixels per destination pixel. Blit has already returned for an empty destination, so DW
  // and DH are not zero.
  double kx = double(SW) / DW, ky = double(SH) / DH;
  // Pattern (source surface) coordinates of a destination device point.
  double x0 = flip_x ? double(dest.right) * kx + double(sl) + s.ox : -double(dest.left) * kx + double(sl) + s.ox;
  // The offsets pin one edge of dest to the start of the source. With dest from 100 to 150, SW 100
  // and sl 10, the scale is 2: unflipped, x 100 maps to 10; flipped, x 150 maps to 10 and x 100 to
  // 110, each plus s.ox.
  double y0 = flip_y ? double(dest.bottom) * ky + double(st) + s.oy : -double(dest.top) * ky + double(st) + s.oy;
  cairo_matrix_t m;
  cairo_matrix_init(&m, flip_x ? -kx : kx, 0, 0, flip_y ? -ky : ky, x0, y0);
  cairo_t* cr = cairo_create(c.surface);
  // This must come before cairo_set_source, since cairo ties the pattern matrix to the user space
  // in force at that call. After it, device coordinates can be used directly.
  cairo_translate(cr, c.ox, c.oy);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(s.surface);
  cairo_pattern_set_matrix(pat, &m);
  cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
  // Parts of dest that fall outside the source surface stay untouched instead of repeating its
  // edge.
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_NONE);
  cairo_set_source(cr, pat);
  for (const RECT& clip : c.clip) {
    RECT r = RectIntersection(clip, dest);
    if (r.right > r.left && r.bottom > r.top)
      cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  // The clipped pieces form one path and are filled in a single operation.
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  cairo_destroy(cr);
  return true;
}

// Common engine of StretchBlt, BitBlt and MaskBlt. It reads the source into a buffer the size of
// the visible area, then applies the operation pixel by pixel, and for a vector surface gathers
// the results and paints them at the end. sd may be null if neither operation reads a source. An
// empty or fully clipped blit counts as success.
BOOL Blit(DcRecord* dd, DcRecord* sd, const BlitArgs& a) {
  // Bits 16 to 23 hold the operation for set mask pixels, bits 24 to 31 the one for clear ones.
  // For 0xAACC0020 with a mask, fore is 0xCC (copy the source) and back is 0xAA (keep the
  // destination). Without a mask back repeats fore, so the tests below see a single operation.
  uint8_t fore = uint8_t(a.rop >> 16);
  uint8_t back = a.mask != nullptr ? uint8_t(a.rop >> 24) : fore;
  bool use_s = Rop3UsesSource(fore) || Rop3UsesSource(back);
  bool use_p = Rop3UsesPattern(fore) || Rop3UsesPattern(back);
  if (use_s && sd == nullptr) return FALSE;
  Canvas c;
  if (!CanvasOpenAny(dd, &c)) return FALSE;
  // A vector surface has no pixels to read back, so operations that depend on the destination are
  // refused.
  if (c.vector && (Rop3UsesDest(fore) || Rop3UsesDest(back))) return FALSE;
  if (a.dw == 0 || a.dh == 0) return TRUE;
  if (use_s && (a.sw == 0 || a.sh == 0)) return TRUE;
  // A negative extent mirrors the picture and counts back from the
  // starting pixel, which stays inside.
  RECT dest = {Clamp32(a.dw < 0 ? a.dx + a.dw + 1 : a.dx), Clamp32(a.dh < 0 ? a.dy + a.dh + 1 : a.dy),
               Clamp32(a.dw < 0 ? a.dx + 1 : a.dx + a.dw), Clamp32(a.dh < 0 ? a.dy + 1 : a.dy + a.dh)};
  // With dx 10 and dw -4, dest runs from 7 up to but not including 11. The area is its visible
  // part; the buffers below are sized and indexed by it, while scaling still refers to the whole
  // of dest so that clipping does not shift the picture.
  RECT area = RectIntersection(dest, c.clip_box);
  int aw = area.right - area.left, ah = area.bottom - area.top;
  if (aw <= 0 || ah <= 0) return TRUE;
  // The edges can lie anywhere in the 32-bit range, so their difference is taken in 64 bits.
  int64_t DW = dest.right - int64_t(dest.left), DH = dest.bottom - int64_t(dest.top);
  // Tried before the size limit because it needs no pixel buffers. Operation 0xCC reads the
  // source, so sd is known to be non-null by now.
  if (c.vector && fore == 0xCC && a.mask == nullptr && VectorCopy(c, dest, sd, a)) return TRUE;
  if (c.vector && int64_t(aw) * ah > kMaxBitmapPixels) return FALSE;
  Source pat;
  if (use_p) pat = BrushSource(dd, DcBrush(dd), c.mono);

  // The source, read whole before anything is written (source and
  // destination may be the same pixels), in the destination's colours.
  std::vector<uint32_t> src;
  // Marks which entries of src were really read. A destination pixel whose source lies outside the
  // source clip box keeps 0 here and is later skipped by operations that need the source.
  std::vector<uint8_t> have;
  if (use_s) {
    Canvas s;
    if (!CanvasOpen(sd, &s, false)) return FALSE;
    s.writes = false;
    RECT sb = s.clip_box;
    int64_t SW = a.sw < 0 ? -a.sw : a.sw, SH = a.sh < 0 ? -a.sh : a.sh;
    int64_t sl = a.sw < 0 ? a.sx + a.sw + 1 : a.sx, st = a.sh < 0 ? a.sy + a.sh + 1 : a.sy;
    bool flip_x = (a.dw < 0) != (a.sw < 0), flip_y = (a.dh < 0) != (a.sh < 0);
    bool smono = s.mono;
    // Monochrome to colour uses the destination DC's text and background colours; colour to
    // monochrome compares with the source DC's background colour.
    uint32_t fg = ColorToPixel(dd->draw.text_color, false);
    uint32_t bg = ColorToPixel(dd->draw.bk_color, false);
    uint32_t src_bk = ColorToPixel(sd->draw.bk_color, false);
    src.assign((size_t)aw * ah, 0);
    have.assign((size_t)aw * ah, 0);
    // Shrinking combines the source pixels that fall on one destination
    // pixel as the stretch mode says; otherwise the nearest one is taken.
    int mode = dd->draw.stretch_mode;
    // One shrinking axis is enough to turn combining on for both; the spans of the other axis then
    // come out one pixel long.
    bool combine = mode != COLORONCOLOR && (SW > DW || SH > DH);
    struct Span {
      int64_t a, b;  // source pixels [a, b)
    };
    // For n destination pixels, starting at index first within dest, gives the source pixels that
    // each one covers along one axis.
    auto spans = [combine](int64_t first, int64_t n, int64_t dest_len, int64_t src_len, int64_t base,
                           bool flip) {
      std::vector<Span> v((size_t)n);
      for (int64_t i = 0; i < n; ++i) {
        int64_t k = first + i, j0, j1;
        if (combine) {
          // Neighbouring spans meet without gaps when shrinking. Taking 10 source pixels to 4
          // gives [0, 2), [2, 5), [5, 7) and [7, 10). The 128-bit product keeps large extents from
          // overflowing.
          j0 = int64_t((__int128(k) * src_len) / dest_len);
          // At least one pixel is taken, since an axis that is being enlarged would otherwise
          // produce empty spans.
          j1 = std::max<int64_t>(j0 + 1, int64_t((__int128(k + 1) * src_len) / dest_len));
        } else {
          // Samples at the centre of the destination pixel. Taking 2 source pixels to 5 gives the
          // indices 0, 0, 1, 1, 1.
          j0 = int64_t((__int128(2 * k + 1) * src_len) / (2 * dest_len));
          j1 = j0 + 1;
        }
        // A flipped span is measured from the far end: with base 0 and src_len 4, [0, 1) becomes
        // [3, 4).
        v[(size_t)i] = flip ? Span{base + src_len - j1, base + src_len - j0} : Span{base + j0, base + j1};
      }
      return v;
    };
    std::vector<Span> cols = spans(area.left - dest.left, aw, DW, SW, sl, flip_x);
    std::vector<Span> rows = spans(area.top - dest.top, ah, DH, SH, st, flip_y);
    // Conversion happens before pixels are combined, so the stretch mode works on destination
    // colours. A set monochrome pixel becomes the background colour and a clear one the text
    // colour; in the other direction the background colour becomes white and everything else
    // black.
    auto convert = [&](uint32_t v) {
      if (smono && !c.mono) return v != 0 ? bg : fg;
      if (!smono && c.mono) return v == src_bk ? 0x00FFFFFFu : 0u;
      return v;
    };
    for (int y = 0; y < ah; ++y) {
      // Spans are cut to the source clip box, so s.Get stays within it and a partly visible span
      // combines just its visible pixels.
      Span ry = {std::max<int64_t>(rows[y].a, sb.top), std::min<int64_t>(rows[y].b, sb.bottom)};
      if (ry.a >= ry.b) continue;
      for (int x = 0; x < aw; ++x) {
        Span rx = {std::max<int64_t>(cols[x].a, sb.left), std::min<int64_t>(cols[x].b, sb.right)};
        if (rx.a >= rx.b) continue;
        // The start value must not affect the result: 0 for OR, all ones for AND.
        uint32_t acc = mode == WHITEONBLACK ? 0u : 0x00FFFFFFu;
        uint64_t sum[3] = {0, 0, 0}, count = 0;
        for (int64_t sy = ry.a; sy < ry.b; ++sy)
          for (int64_t sx = rx.a; sx < rx.b; ++sx) {
            uint32_t v = convert(s.Get(int(sx), int(sy)));
            if (!combine) acc = v;
            else if (mode == BLACKONWHITE) acc &= v;
            else if (mode == WHITEONBLACK) acc |= v;
            else {
              // Channels are added separately so that no carry runs from one into the next.
              sum[0] += (v >> 16) & 0xFF;
              sum[1] += (v >> 8) & 0xFF;
              sum[2] += v & 0xFF;
              ++count;
            }
          }
        // Adding half the count rounds to nearest: channel values 10 and 11 give (21 + 1) / 2 =
        // 11.
        if (combine && mode == HALFTONE && count > 0)
          acc = uint32_t(((sum[0] + count / 2) / count) << 16 | ((sum[1] + count / 2) / count) << 8 |
                         ((sum[2] + count / 2) / count));
        if (c.mono) acc = MonoPixel(acc);
        src[(size_t)y * aw + x] = acc;
        have[(size_t)y * aw + x] = 1;
      }
    }
  }

  cairo_surface_t* mask_surface = a.mask != nullptr ? a.mask->surface : nullptr;
  const uint32_t* mpx = nullptr;
  int mstride = 0;
  if (mask_surface != nullptr) {
    // Cairo requires a flush before the pixels of a surface are read directly.
    cairo_surface_flush(mask_surface);
    mpx = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(mask_surface));
    // Cairo gives the stride in bytes; dividing by 4 turns it into steps of a uint32_t pointer.
    mstride = cairo_image_surface_get_stride(mask_surface) / 4;
  }
  std::vector<uint32_t> out;
  std::vector<uint8_t> out_have;
  if (c.vector) {
    out.assign((size_t)aw * ah, 0);
    out_have.assign((size_t)aw * ah, 0);
  }
  for (const RECT& clip : c.clip) {
    RECT r = RectIntersection(clip, area);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        // The same index serves src, have, out and out_have, all laid out row by row over area.
        size_t at = (size_t)(y - area.top) * aw + (x - area.left);
        uint8_t rop = fore;
        if (a.mask != nullptr) {
          // Measured from dest rather than from area, so clipping leaves the mask in place. The
          // mask is neither scaled nor mirrored. Pixels outside it count as clear and take the
          // back operation.
          int64_t mx = a.mx + (x - dest.left), my = a.my + (y - dest.top);
          bool bit = mpx != nullptr && mx >= 0 && my >= 0 && mx < a.mask->width &&
                     my < a.mask->height && (mpx[my * mstride + mx] & 0x00FFFFFFu) != 0;
          rop = bit ? fore : back;
        }
        uint32_t s = 0, p = 0;
        // Decided by the operation chosen for this pixel, so one that needs no source is drawn
        // even where the source had nothing to give.
        if (Rop3UsesSource(rop)) {
          if (!have[at]) continue;
          s = src[at];
        }
        if (Rop3UsesPattern(rop) && !SourcePixel(pat, x, y, &p)) continue;
        if (c.vector) {
          // The destination operand can be 0 because operations that read it were refused above
          // for vector surfaces.
          out[at] = Rop3Apply(rop, p, s, 0);
          out_have[at] = 1;
          continue;
        }
        uint32_t v = Rop3Apply(rop, p, s, c.Get(x, y));
        c.Put(x, y, c.mono ? MonoPixel(v) : v);
      }
  }
  if (c.vector) VectorPaint(c, area, out, out_have);
  return TRUE;
}

}  // namespace

// Takes device coordinates and skips both the metafile and the draw recorder, unlike FillRect.
bool GdiFillDeviceRect(HDC hdc, const RECT& rect, HBRUSH hbr) {
  DcRecord* dc = DcGet(hdc);
  Canvas c;
  if (dc == nullptr || !CanvasOpenAny(dc, &c)) return false;
  Source s;
  if (!BrushFromHandle(dc, hbr, c.mono, &s)) return false;
  RopRect(c, rect, 0xF0, s);
  return true;
}

}  // namespace voka

using namespace voka;

int FillRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
  return FillLogicalRect(hdc, rc, hbr, 0xF0);
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
  if (rc == nullptr) return FALSE;
  if (rc->right <= rc->left || rc->bottom <= rc->top) return TRUE;
  // Inside a non-empty rectangle one unit in from an edge cannot overflow.
  LONG l = rc->left, t = rc->top, r = rc->right, b = rc->bottom;
  // The rows take the corners and the columns run between them. For a 10 by 10 rectangle at 0, 0
  // the columns cover y 1 to 9. Edges are one logical unit thick and are each recorded as a
  // separate fill.
  RECT edges[4] = {{l, t, r, Clamp32(int64_t(t) + 1)},
                   {l, Clamp32(int64_t(b) - 1), r, b},
                   {l, Clamp32(int64_t(t) + 1), Clamp32(int64_t(l) + 1), Clamp32(int64_t(b) - 1)},
                   {Clamp32(int64_t(r) - 1), Clamp32(int64_t(t) + 1), r, Clamp32(int64_t(b) - 1)}};
  // A rectangle one or two units high leaves the side columns empty, and these are skipped.
  for (const RECT& e : edges)
    if (e.right > e.left && e.bottom > e.top && !FillLogicalRect(hdc, &e, hbr, 0xF0)) return FALSE;
  return TRUE;
}

// Operation 0x55 inverts the destination, so a second call with the same rectangle restores the
// pixels.
BOOL InvertRect(HDC hdc, const RECT* rc) { return FillLogicalRect(hdc, rc, 0, 0x55); }

BOOL DrawFocusRect(HDC hdc, const RECT* rc) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || rc == nullptr) return FALSE;
  Canvas c;
  if (!CanvasOpen(dc, &c)) return FALSE;
  RECT d = RectToDevice(dc->draw, *rc);
  if (d.right <= d.left || d.bottom <= d.top) return TRUE;
  Mask m;
  m.Init(MaskBox(c, d.left, d.top, d.right, d.bottom));
  if (m.Empty()) return TRUE;
  // Every other pixel of the frame, inverted: drawing it again removes it.
  for (int64_t y = m.y0; y < m.y0 + m.h; ++y)
    for (int64_t x = m.x0; x < m.x0 + m.w; ++x) {
      // Compared with the full frame d and not with the box of the mask, so a cut-off frame gains
      // no false edge where it is cut.
      bool edge = x == d.left || x == d.right - 1 || y == d.top || y == d.bottom - 1;
      // The parity comes from device coordinates, not from the corner of the frame, so the same
      // rectangle picks the same pixels each time.
      if (edge && ((x + y) & 1) == 0) m.Set(x, y);
    }
  PaintMask(c, m, SolidSource(0x00FFFFFFu), R2_XORPEN);
  return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_PATBLT, {x, y, w, h, int32_t(rop)});
  if (DrawRecorderWants()) DrawRecordRect(dc, VOKA_DRAW_BLIT, RECT{x, y, x + w, y + h}, rop, 0);
  uint8_t r = uint8_t(rop >> 16);
  // PatBlt has no source DC, so an operation that reads a source fails.
  if (Rop3UsesSource(r)) return FALSE;
  Canvas c;
  if (!CanvasOpenAny(dc, &c)) return FALSE;
  // Mapping both corners and sorting them handles negative sizes as well as axes that run
  // backwards. The sum is made in 64 bits so that x + w cannot overflow here.
  Pt64 a = ToDevice(dc->draw, x, y), b = ToDevice(dc->draw, int64_t(x) + w, int64_t(y) + h);
  RECT d = {Clamp32(std::min(a.x, b.x)), Clamp32(std::min(a.y, b.y)), Clamp32(std::max(a.x, b.x)),
            Clamp32(std::max(a.y, b.y))};
  Source s;
  if (Rop3UsesPattern(r)) s = BrushSource(dc, DcBrush(dc), c.mono);
  RopRect(c, d, r, s);
  return TRUE;
}

BOOL StretchBlt(HDC hdcDest, int xd, int yd, int wd, int hd, HDC hdcSrc, int xs, int ys, int ws,
                int hs, DWORD rop) {
  DcRecord* dd = DcGet(hdcDest);
  if (dd == nullptr) return FALSE;
  MetaRecordBlit(dd, xd, yd, wd, hd, hdcSrc, xs, ys, ws, hs, rop);
  if (DrawRecorderWants()) DrawRecordRect(dd, VOKA_DRAW_BLIT, RECT{xd, yd, xd + wd, yd + hd}, rop, 0);
  // May be null; Blit fails on that just when the operation reads a source.
  DcRecord* sd = DcGet(hdcSrc);
  BlitArgs a;
  // Extents are differences of mapped corners, so an axis that runs upwards makes a positive
  // height negative and Blit mirrors it.
  Pt64 d0 = ToDevice(dd->draw, xd, yd), d1 = ToDevice(dd->draw, int64_t(xd) + wd, int64_t(yd) + hd);
  a.dx = d0.x;
  a.dy = d0.y;
  a.dw = d1.x - d0.x;
  a.dh = d1.y - d0.y;
  if (sd != nullptr) {
    Pt64 s0 = ToDevice(sd->draw, xs, ys), s1 = ToDevice(sd->draw, int64_t(xs) + ws, int64_t(ys) + hs);
    a.sx = s0.x;
    a.sy = s0.y;
    a.sw = s1.x - s0.x;
    a.sh = s1.y - s0.y;
  } else {
    a.sx = a.sy = a.sw = a.sh = 0;
  }
  a.rop = rop;
  return Blit(dd, sd, a);
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  // The extents are equal in logical units, but each DC maps its own, so two DCs with different
  // scales still stretch.
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL MaskBlt(HDC hdcDest, int xd, int yd, int w, int h, HDC hdcSrc, int xs, int ys, HBITMAP hbmMask,
             int xm, int ym, DWORD rop) {
  // Without a mask the top byte, the background operation, has no use and is dropped.
  if (hbmMask == 0) return BitBlt(hdcDest, xd, yd, w, h, hdcSrc, xs, ys, rop & 0x00FFFFFFu);
  const GdiBitmap* mask = BitmapGet(hbmMask);
  DcRecord* dd = DcGet(hdcDest);
  if (dd == nullptr || mask == nullptr || mask->bits_pixel != 1) return FALSE;
  if (DrawRecorderWants()) DrawRecordRect(dd, VOKA_DRAW_BLIT, RECT{xd, yd, xd + w, yd + h}, rop, 0);
  DcRecord* sd = DcGet(hdcSrc);
  BlitArgs a;
  Pt64 d0 = ToDevice(dd->draw, xd, yd), d1 = ToDevice(dd->draw, int64_t(xd) + w, int64_t(yd) + h);
  a.dx = d0.x;
  a.dy = d0.y;
  a.dw = d1.x - d0.x;
  a.dh = d1.y - d0.y;
  if (sd != nullptr) {
    Pt64 s0 = ToDevice(sd->draw, xs, ys);
    a.sx = s0.x;
    a.sy = s0.y;
    // The source takes the device extents of the destination, signs included, so a masked blit
    // neither scales nor mirrors.
    a.sw = a.dw;
    a.sh = a.dh;
  } else {
    a.sx = a.sy = a.sw = a.sh = 0;
  }
  a.rop = rop;
  a.mask = mask;
  a.mx = xm;
  a.my = ym;
  return Blit(dd, sd, a);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return CLR_INVALID;
  MetaRecordCall(dc, META_SETPIXEL, {x, y, int32_t(color & 0x00FFFFFFu)});
  if (DrawRecorderWants()) DrawRecordPixel(dc, x, y, color);
  Canvas c;
  if (!CanvasOpenAny(dc, &c)) return CLR_INVALID;
  Pt64 d = ToDevice(dc->draw, x, y);
  // Checked before the casts to int below, which would otherwise wrap a far point into view.
  if (d.x < INT32_MIN || d.x > INT32_MAX || d.y < INT32_MIN || d.y > INT32_MAX) return CLR_INVALID;
  if (!c.Visible(int(d.x), int(d.y))) return CLR_INVALID;
  uint32_t p = ColorToPixel(color, c.mono);
  if (c.vector)
    VectorFill(c, {RECT{LONG(d.x), LONG(d.y), LONG(d.x + 1), LONG(d.y + 1)}}, SolidSource(p), R2_COPYPEN);
  else
    c.Put(int(d.x), int(d.y), p);
  // Converted back from the stored pixel, so the caller gets the colour really set, which on a
  // monochrome surface can differ from the one asked for.
  return PixelToColor(p);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  return SetPixel(hdc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return CLR_INVALID;
  Canvas c;
  if (!CanvasOpen(dc, &c)) return CLR_INVALID;
  c.writes = false;
  Pt64 d = ToDevice(dc->draw, x, y);
  if (d.x < INT32_MIN || d.x > INT32_MAX || d.y < INT32_MIN || d.y > INT32_MAX) return CLR_INVALID;
  // A point outside the clip gives CLR_INVALID even if the surface has a pixel there.
  if (!c.Visible(int(d.x), int(d.y))) return CLR_INVALID;
  return PixelToColor(c.Get(int(d.x), int(d.y)));
}

// ---------------------------------------------------------- regions drawn
namespace {

std::vector<RECT> RegionToDevice(const DcRecord* dc, const std::vector<RECT>& rs) {
  std::vector<RECT> out;
  for (const RECT& r : rs) out.push_back(RectToDevice(dc->draw, r));
  return out;
}

// Shared body of FillRgn, PaintRgn and InvertRgn. With use_selected the brush comes from the DC
// and hbr is ignored; the recorder then gets 0 as the handle.
BOOL RegionOp(HDC hdc, HRGN hrgn, HBRUSH hbr, bool use_selected, uint8_t rop) {
  DcRecord* dc = DcGet(hdc);
  GdiRegion* rg = RegionGet(hrgn);
  if (dc == nullptr || rg == nullptr) return FALSE;
  if (DrawRecorderWants()) {
    RECT box = {0, 0, 0, 0};
    if (!rg->rects.empty()) {
      box = rg->rects[0];
      for (const RECT& r : rg->rects) UnionRect(&box, &box, &r);
    }
    DrawRecordRect(dc, VOKA_DRAW_REGION, box, DWORD(rop) << 16, use_selected ? 0 : hbr);
  }
  Canvas c;
  if (!CanvasOpenAny(dc, &c)) return FALSE;
  Source s;
  if (Rop3UsesPattern(rop)) {
    if (use_selected) s = BrushSource(dc, DcBrush(dc), c.mono);
    else if (!BrushFromHandle(dc, hbr, c.mono, &s)) return FALSE;
  }
  // Rectangles are painted one after another, so inversion depends on them not overlapping.
  for (const RECT& r : RegionToDevice(dc, rg->rects)) RopRect(c, r, rop, s);
  return TRUE;
}

std::vector<RECT> Shifted(const std::vector<RECT>& rs, int dx, int dy) {
  std::vector<RECT> out = rs;
  for (RECT& r : out) {
    r.left = Clamp32(int64_t(r.left) + dx);
    r.right = Clamp32(int64_t(r.right) + dx);
    r.top = Clamp32(int64_t(r.top) + dy);
    r.bottom = Clamp32(int64_t(r.bottom) + dy);
  }
  return out;
}

}  // namespace

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) { return RegionOp(hdc, hrgn, hbr, false, 0xF0); }
BOOL PaintRgn(HDC hdc, HRGN hrgn) { return RegionOp(hdc, hrgn, 0, true, 0xF0); }
BOOL InvertRgn(HDC hdc, HRGN hrgn) { return RegionOp(hdc, hrgn, 0, false, 0x55); }

BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) {
  GdiRegion* rg = RegionGet(hrgn);
  if (rg == nullptr || w <= 0 || h <= 0) return FALSE;
  // The frame is what is left when the region is eroded by w and h.
  w = std::min(w, 1 << 20);
  h = std::min(h, 1 << 20);
  std::vector<RECT> inner = rg->rects;
  // A pixel stays in inner if the points w to its left and right and h above and below are in the
  // region too. For a region from 0 to 10 and w 2, the two horizontal steps leave 2 to 10, then 2
  // to 8. If w or h is too large, inner is empty and the whole region is the frame.
  inner = RegionCombineRects(inner, Shifted(rg->rects, w, 0), RGN_AND);
  inner = RegionCombineRects(inner, Shifted(rg->rects, -w, 0), RGN_AND);
  inner = RegionCombineRects(inner, Shifted(rg->rects, 0, h), RGN_AND);
  inner = RegionCombineRects(inner, Shifted(rg->rects, 0, -h), RGN_AND);
  GdiRegion frame;
  frame.rects = RegionCombineRects(rg->rects, inner, RGN_DIFF);
  // FillRgn works on a handle, so the frame goes into a temporary region, which is deleted whether
  // or not the fill succeeds.
  HRGN tmp = CreateRectRgn(0, 0, 0, 0);
  GdiRegion* t = RegionGet(tmp);
  if (t == nullptr) return FALSE;
  t->rects = frame.rects;
  BOOL ok = FillRgn(hdc, tmp, hbr);
  DeleteObject(tmp);
  return ok;
}
