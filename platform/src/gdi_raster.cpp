// Pixels, clip and raster operations of the drawing layer.
#include "gdi_raster.h"

#include "gdi_region_ops.h"

#include <algorithm>

namespace voka {

// Turns colours and brushes into 0x00RRGGBB pixels and combines them with a DC's surface within
// its clip. CanvasOpen and CanvasOpenAny resolve the DC into a Canvas, with direct pixel access
// for image surfaces and cairo drawing for others, marked vector. A shape is collected in a Mask
// and a brush becomes a Source; PaintMask then asks SourcePixel for each covered pixel and applies
// the raster operation, or hands runs to VectorFill. Changed pixels are reported to cairo when the
// Canvas is destroyed, so it must end before cairo uses the surface again. Monochrome results turn
// white from a channel sum of 384.
uint32_t MonoPixel(uint32_t p) {
  int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return (r + g + b) >= 3 * 128 ? 0x00FFFFFFu : 0u;
}

uint32_t ColorToPixel(COLORREF c, bool mono) {
  // A COLORREF has red in its low byte while a pixel has it in bits 16 to 23, so RGB(255, 0, 0)
  // becomes 0xFF0000. On a monochrome target that red sums to 255, below 384, and turns black.
  uint32_t p = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
  return mono ? MonoPixel(p) : p;
}

COLORREF PixelToColor(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

uint32_t Rop2Apply(int rop2, uint32_t p, uint32_t d) {
  // An unknown code falls back to 13, plain copy: index 12 picks the two terms with p set, which
  // together give p.
  if (rop2 < 1 || rop2 > 16) rop2 = 13;
  // The four low bits of the index form a truth table over pen and destination. For code 7 the
  // index is 6, so the terms ~p & d and p & ~d combine to p ^ d.
  int idx = rop2 - 1;
  uint32_t r = 0;
  if (idx & 1) r |= ~p & ~d;
  if (idx & 2) r |= ~p & d;
  if (idx & 4) r |= p & ~d;
  if (idx & 8) r |= p & d;
  return r & 0x00FFFFFFu;
}

uint32_t Rop3Apply(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  // These cases give the same results as the loop below and only save its eight rounds.
  switch (rop) {  // the common ones directly
    case 0xCC: return s & 0x00FFFFFFu;
    case 0xF0: return p & 0x00FFFFFFu;
    case 0x66: return (s ^ d) & 0x00FFFFFFu;
    case 0x88: return s & d & 0x00FFFFFFu;
    case 0xEE: return (s | d) & 0x00FFFFFFu;
    case 0x5A: return (p ^ d) & 0x00FFFFFFu;
    case 0x55: return ~d & 0x00FFFFFFu;
    case 0x00: return 0;
    case 0xFF: return 0x00FFFFFFu;
    default: break;
  }
  uint32_t r = 0;
  // Bit i of the code is the result where pattern, source and destination have the bits of i, with
  // weights 4, 2 and 1. Code 0xB8 has bits 3, 4, 5 and 7 set, which adds up to (p & ~s) | (s & d).
  for (int i = 0; i < 8; ++i) {
    if (!(rop & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r & 0x00FFFFFFu;
}

Canvas::~Canvas() {
  // Only direct pixel writes need reporting; on a vector canvas cairo did the drawing itself.
  if (surface != nullptr && !vector && writes) cairo_surface_mark_dirty(surface);
}

bool Canvas::Visible(int dx, int dy) const {
  // The bounding box rejects most misses cheaply, but the clip may have holes, so a hit still has
  // to be confirmed against its rectangles.
  if (dx < clip_box.left || dx >= clip_box.right || dy < clip_box.top || dy >= clip_box.bottom)
    return false;
  for (const RECT& r : clip)
    if (dx >= r.left && dx < r.right && dy >= r.top && dy < r.bottom) return true;
  return false;
}

bool DcDeviceBounds(DcRecord* dc, RECT* bounds) {
  DcTarget t;
  if (!DcResolveTarget(dc, &t) || t.surface == nullptr) return false;
  RECT b = t.bounds;
  if (cairo_surface_get_type(t.surface) == CAIRO_SURFACE_TYPE_IMAGE) {
    // Device coordinates start at the target's origin inside the surface. An image 100 pixels wide
    // with origin_x 20 therefore spans device x from -20 up to, but not including, 80. Cutting to
    // this keeps later pixel access inside the image.
    RECT s = {-t.origin_x, -t.origin_y, cairo_image_surface_get_width(t.surface) - t.origin_x,
              cairo_image_surface_get_height(t.surface) - t.origin_y};
    b = {std::max(b.left, s.left), std::max(b.top, s.top), std::min(b.right, s.right),
         std::min(b.bottom, s.bottom)};
  }
  // Bounds that miss the surface collapse to an empty rectangle, and the function still succeeds;
  // callers then get an empty clip.
  if (b.right < b.left) b.right = b.left;
  if (b.bottom < b.top) b.bottom = b.top;
  *bounds = b;
  return true;
}

namespace {

void SetClip(DcRecord* dc, Canvas* c, const RECT& bounds, bool use_dc_clip) {
  // An empty list means that nothing may be drawn, not that there is no clip. Without a clip
  // region the whole bounds become the single rectangle.
  c->clip.clear();
  if (bounds.right > bounds.left && bounds.bottom > bounds.top) {
    if (use_dc_clip && dc->draw.has_clip)
      c->clip = RegionCombineRects(dc->draw.clip, {bounds}, RGN_AND);
    else
      c->clip.push_back(bounds);
  }
  c->clip_box = RegionBoxOf(c->clip);
}

}  // namespace

bool CanvasOpenAny(DcRecord* dc, Canvas* c, bool use_dc_clip) {
  if (dc == nullptr) return false;
  DcTarget t;
  if (!DcResolveTarget(dc, &t) || t.surface == nullptr) return false;
  if (cairo_surface_get_type(t.surface) == CAIRO_SURFACE_TYPE_IMAGE)
    return CanvasOpen(dc, c, use_dc_clip);
  RECT bounds;
  if (!DcDeviceBounds(dc, &bounds)) return false;
  c->surface = t.surface;
  // The pixel pointer and stride are not set on this path, so painting code must test vector
  // before it reads or writes pixels.
  c->vector = true;
  c->ox = t.origin_x;
  c->oy = t.origin_y;
  SetClip(dc, c, bounds, use_dc_clip);
  return true;
}

bool Rop2UsesDest(int rop2) {
  // The operations are bitwise, so trying all-clear and all-set values for pen and destination
  // covers each bit combination. Code 13 ignores the destination; code 7 does not.
  for (uint32_t p : {0u, 0x00FFFFFFu})
    if (Rop2Apply(rop2, p, 0) != Rop2Apply(rop2, p, 0x00FFFFFFu)) return true;
  return false;
}

void VectorFill(Canvas& c, const std::vector<RECT>& rects, const Source& src, int rop2) {
  // The destination cannot be read back here, so operations that depend on it, such as XOR, draw
  // nothing.
  if (c.surface == nullptr || src.kind == Source::kNone || Rop2UsesDest(rop2)) return;
  cairo_t* cr = cairo_create(c.surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, c.ox, c.oy);
  cairo_surface_t* tile = nullptr;
  if (src.kind == Source::kSolid) {
    // The destination argument may be any value, since operations that use it were turned away
    // above.
    uint32_t v = Rop2Apply(rop2, src.pixel, 0);
    cairo_set_source_rgb(cr, ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0);
  } else {
    // The tile holds exactly one period of the brush, so repeating it gives the full pattern.
    int tw = src.brush->style == BS_HATCHED ? 8 : src.brush->pattern_width;
    int th = src.brush->style == BS_HATCHED ? 8 : src.brush->pattern_height;
    tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
    if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(tile);
      cairo_destroy(cr);
      return;
    }
    cairo_surface_flush(tile);
    auto* tp = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(tile));
    int stride = cairo_image_surface_get_stride(tile) / 4;
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        uint32_t p;
        // Sampling starts at the brush origin, so tile pixel (0, 0) is the first pixel of the
        // pattern. Gaps of a transparent hatch get alpha 0 and let the surface show through, which
        // is why the tile is ARGB32.
        bool on = SourcePixel(src, src.origin.x + x, src.origin.y + y, &p);
        tp[y * stride + x] = on ? (0xFF000000u | Rop2Apply(rop2, p, 0)) : 0u;
      }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
    cairo_matrix_t mx;
    // A pattern matrix maps drawing coordinates to tile coordinates, hence the minus signs: with
    // the origin at x = 3, x = 3 reads tile column 0.
    cairo_matrix_init_translate(&mx, -double(src.origin.x), -double(src.origin.y));
    cairo_pattern_set_matrix(pat, &mx);
    cairo_set_source(cr, pat);
    // The context holds its own reference to the pattern, so ours can go at once.
    cairo_pattern_destroy(pat);
  }
  // The rectangles given do not overlap one another, nor do the clip's.
  for (const RECT& clip : c.clip)
    for (const RECT& given : rects) {
      RECT r = RectIntersection(given, clip);
      if (r.right > r.left && r.bottom > r.top)
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
  cairo_fill(cr);
  cairo_destroy(cr);
  if (tile != nullptr) cairo_surface_destroy(tile);
}

void VectorPaint(Canvas& c, const RECT& box, const std::vector<uint32_t>& px,
                 const std::vector<uint8_t>& have) {
  // Both px and have are indexed from the top-left corner of box with w entries a row; a zero in
  // have marks a pixel to leave alone.
  int w = box.right - box.left, h = box.bottom - box.top;
  if (w <= 0 || h <= 0 || c.surface == nullptr) return;
  cairo_t* cr = cairo_create(c.surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, c.ox, c.oy);
  // Runs of one colour become rectangles, drawn colour by colour in the
  // order met, so that lines and plain fills stay vector shapes.
  for (const RECT& clip : c.clip) {
    RECT r = RectIntersection(clip, box);
    for (int y = r.top; y < r.bottom; ++y) {
      int x = r.left;
      while (x < r.right) {
        size_t at = (size_t)(y - box.top) * w + (x - box.left);
        if (!have[at]) {
          ++x;
          continue;
        }
        uint32_t v = px[at];
        int start = x;
        while (x < r.right) {
          size_t k = (size_t)(y - box.top) * w + (x - box.left);
          // A run ends at a gap or a change of colour: three pixels A A B become one rectangle 2
          // wide and one 1 wide.
          if (!have[k] || px[k] != v) break;
          ++x;
        }
        cairo_set_source_rgb(cr, ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0);
        cairo_rectangle(cr, start, y, x - start, 1);
        cairo_fill(cr);
      }
    }
  }
  cairo_destroy(cr);
}

bool CanvasOpen(DcRecord* dc, Canvas* c, bool use_dc_clip) {
  if (dc == nullptr) return false;
  DcTarget t;
  if (!DcResolveTarget(dc, &t) || t.surface == nullptr) return false;
  if (cairo_surface_get_type(t.surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  cairo_format_t f = cairo_image_surface_get_format(t.surface);
  // Pixels are handled as 32-bit words, so formats with another pixel size cannot be opened.
  if (f != CAIRO_FORMAT_RGB24 && f != CAIRO_FORMAT_ARGB32) return false;
  RECT bounds;
  if (!DcDeviceBounds(dc, &bounds)) return false;
  // cairo's pending drawing must reach memory before the pixels are read or changed directly.
  cairo_surface_flush(t.surface);
  c->surface = t.surface;
  c->pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(t.surface));
  if (c->pixels == nullptr) {
    // A failed open must not leave a surface behind in the canvas.
    c->surface = nullptr;
    return false;
  }
  c->stride = cairo_image_surface_get_stride(t.surface) / 4;
  c->width = cairo_image_surface_get_width(t.surface);
  c->height = cairo_image_surface_get_height(t.surface);
  c->ox = t.origin_x;
  c->oy = t.origin_y;
  c->alpha = f == CAIRO_FORMAT_ARGB32;
  c->mono = dc->kind == DcKind::Memory && dc->draw.mono;
  SetClip(dc, c, bounds, use_dc_clip);
  return true;
}

void Mask::Init(const RECT& box) {
  x0 = box.left;
  y0 = box.top;
  // An inverted box gives an empty mask rather than a negative size.
  w = std::max(0, int(box.right - box.left));
  h = std::max(0, int(box.bottom - box.top));
  bits.assign((size_t)w * h, 0);
}

// xb is exclusive, and the 64-bit arguments allow ends far outside the mask, which are cut before
// they become indexes. With x0 = 10 and w = 5, a span from 8 to 12 sets entries 0 and 1.
void Mask::SetSpan(int64_t y, int64_t xa, int64_t xb) {
  if (y < y0 || y >= y0 + h) return;
  xa = std::max<int64_t>(xa, x0);
  xb = std::min<int64_t>(xb, x0 + w);
  if (xa >= xb) return;
  uint8_t* row = &bits[(size_t)(y - y0) * w];
  std::fill(row + (xa - x0), row + (xb - x0), uint8_t(1));
}

void Mask::Subtract(const Mask& o) {
  // Entries are paired by index alone, so both masks must have been set up with the same box. The
  // size test catches only masks of different area and then leaves this one unchanged.
  if (o.bits.size() != bits.size()) return;
  for (size_t i = 0; i < bits.size(); ++i)
    if (o.bits[i]) bits[i] = 0;
}

void Mask::Merge(const Mask& o) {
  if (o.bits.size() != bits.size()) return;
  for (size_t i = 0; i < bits.size(); ++i) bits[i] |= o.bits[i];
}

RECT RectIntersection(const RECT& a, const RECT& b) {
  RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet give an empty result with no negative width or height.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

RECT MaskBox(const Canvas& c, int64_t l, int64_t t, int64_t r, int64_t b) {
  RECT box = c.clip_box;
  if (box.right <= box.left || box.bottom <= box.top) return RECT{0, 0, 0, 0};
  // The box may reach one pixel beyond the clip on each side but never past the shape. A clip from
  // 0 to 100 and a shape from -1000 to 50 give -1 to 50, so huge shapes do not lead to huge masks.
  int64_t bl = box.left - 1, bt = box.top - 1, br = box.right + 1, bb = box.bottom + 1;
  bl = std::max(bl, l);
  bt = std::max(bt, t);
  br = std::min(br, r);
  bb = std::min(bb, b);
  if (br <= bl || bb <= bt) return RECT{0, 0, 0, 0};
  return RECT{LONG(bl), LONG(bt), LONG(br), LONG(bb)};
}

bool HatchBit(ULONG_PTR hatch, int x, int y) {
  // Masking repeats the 8 x 8 cell and also works left of or above the origin: -1 & 7 is 7.
  x &= 7;
  y &= 7;
  switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
  }
}

Source SolidSource(uint32_t pixel) {
  Source s;
  s.kind = Source::kSolid;
  s.pixel = pixel;
  return s;
}

Source BrushSource(const DcRecord* dc, const GdiBrush* brush, bool mono) {
  Source s;
  if (brush == nullptr || brush->style == BS_NULL) return s;
  s.mono = mono;
  // Without a DC the brush is painted as black on opaque white with its origin at (0, 0).
  s.origin = dc != nullptr ? dc->draw.brush_org : POINT{0, 0};
  COLORREF text = dc != nullptr ? dc->draw.text_color : RGB(0, 0, 0);
  COLORREF bk = dc != nullptr ? dc->draw.bk_color : RGB(255, 255, 255);
  s.opaque = dc == nullptr || dc->draw.bk_mode != TRANSPARENT;
  switch (brush->style) {
    case BS_SOLID:
      return SolidSource(ColorToPixel(brush->color, mono));
    case BS_HATCHED:
      s.kind = Source::kBrush;
      // Only the pointer is kept, so the brush must not be deleted while the source is in use.
      s.brush = brush;
      s.brush_pixel = ColorToPixel(brush->color, mono);
      s.back = ColorToPixel(bk, mono);
      return s;
    case BS_PATTERN:
      if (brush->pattern.empty()) return s;
      s.kind = Source::kBrush;
      s.brush = brush;
      s.fore = ColorToPixel(text, mono);
      s.back = ColorToPixel(bk, mono);
      return s;
    default:
      return s;
  }
}

bool SourcePixel(const Source& s, int x, int y, uint32_t* out) {
  switch (s.kind) {
    case Source::kSolid:
      *out = s.pixel;
      return true;
    case Source::kBrush: {
      const GdiBrush* b = s.brush;
      int64_t bx = int64_t(x) - s.origin.x, by = int64_t(y) - s.origin.y;
      if (b->style == BS_HATCHED) {
        if (HatchBit(b->hatch, int(bx & 7), int(by & 7))) {
          *out = s.brush_pixel;
          return true;
        }
        // In transparent mode the gaps between hatch lines have no pixel, and the caller must
        // leave the destination as it is.
        if (!s.opaque) return false;
        *out = s.back;
        return true;
      }
      int pw = b->pattern_width, ph = b->pattern_height;
      // The remainder of a negative number is negative in C++, so the width is added back: at bx =
      // -1 with width 8, -1 + 8 gives column 7.
      int px = int(((bx % pw) + pw) % pw), py = int(((by % ph) + ph) % ph);
      uint32_t v = b->pattern[(size_t)py * pw + px];
      // In a monochrome pattern, set pixels take the background colour and clear ones the text
      // colour.
      if (b->pattern_mono)
        *out = v != 0 ? s.back : s.fore;
      else
        *out = s.mono ? MonoPixel(v) : v;
      return true;
    }
    case Source::kNone:
    default:
      return false;
  }
}

void PaintMask(Canvas& c, const Mask& m, const Source& src, int rop2) {
  if (m.Empty() || src.kind == Source::kNone) return;
  if (c.vector) {
    std::vector<RECT> runs;
    for (int y = 0; y < m.h; ++y) {
      const uint8_t* row = &m.bits[(size_t)y * m.w];
      for (int x = 0; x < m.w;) {
        if (!row[x]) {
          ++x;
          continue;
        }
        int start = x;
        while (x < m.w && row[x]) ++x;
        // Each run is one row high and ends where the mask has a gap, so the rectangles do not
        // overlap, as VectorFill expects. A row 0 1 1 0 1 gives two of them.
        runs.push_back(RECT{m.x0 + start, m.y0 + y, m.x0 + x, m.y0 + y + 1});
      }
    }
    VectorFill(c, runs, src, rop2);
    return;
  }
  for (const RECT& r : c.clip) {
    // Limiting each clip rectangle to the mask's box keeps the row index in range. The clip
    // rectangles must not overlap, or an XOR would hit a pixel twice and cancel itself.
    int xa = std::max<int>(r.left, m.x0), xb = std::min<int>(r.right, m.x0 + m.w);
    int ya = std::max<int>(r.top, m.y0), yb = std::min<int>(r.bottom, m.y0 + m.h);
    for (int y = ya; y < yb; ++y) {
      const uint8_t* row = &m.bits[(size_t)(y - m.y0) * m.w];
      for (int x = xa; x < xb; ++x) {
        if (!row[x - m.x0]) continue;
        uint32_t p;
        if (!SourcePixel(src, x, y, &p)) continue;
        uint32_t d = c.Get(x, y);
        uint32_t v = Rop2Apply(rop2, p, d);
        // Whatever the operation produced, a monochrome surface must hold only 0 or 0xFFFFFF.
        if (c.mono) v = MonoPixel(v);
        c.Put(x, y, v);
      }
    }
  }
}

}  // namespace voka
