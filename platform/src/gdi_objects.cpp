// Pens, brushes, bitmaps and regions as handles; stock objects; selecting
// objects into DCs, deleting them and reading them back.
#include "gdi_objects_internal.h"

#include "gdi_raster.h"
#include "gdi_region_ops.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace voka {
namespace {

// Keeps pens, brushes, bitmaps and regions in one handle table per kind and implements the GDI
// calls that create, select, describe and delete them. A create call checks its arguments, fills a
// record and moves it into its table, which yields the handle; later calls find the record again
// through the handle's kind. Stock objects are built together on first use and stand in when a
// DC's selected handle no longer resolves. A bitmap owns a cairo surface, a DC takes its own
// reference to it, and selected_in links back, so a bitmap in use by one memory DC cannot enter
// another or be deleted.
HandleTable<GdiPen>& Pens() {
  static auto* t = new HandleTable<GdiPen>(HandleKind::Pen);
  return *t;
}
HandleTable<GdiBrush>& Brushes() {
  static auto* t = new HandleTable<GdiBrush>(HandleKind::Brush);
  return *t;
}
HandleTable<GdiBitmap>& Bitmaps() {
  static auto* t = new HandleTable<GdiBitmap>(HandleKind::Bitmap);
  return *t;
}
HandleTable<GdiRegion>& Regions() {
  static auto* t = new HandleTable<GdiRegion>(HandleKind::Region);
  return *t;
}

// Objects behind the stock font and palette handles until the areas that
// own them replace them.
struct Placeholder {
  int id;
};

// Both pointers stay null until GdiSetFontHooks runs; until then DeleteObject and GetObjectA
// report failure for fonts.
GdiFontHooks g_font_hooks;

// Stock ids index the arrays below directly, so valid ids are 0 to 19, and an id for which nothing
// is built keeps handle 0.
constexpr int kStockCount = 20;

// The font and palette handles point at placeholders inside this struct, so it must stay at one
// address while they are in use.
struct Stock {
  HGDIOBJ handles[kStockCount] = {};
  HBITMAP default_bitmap = 0;
  Placeholder placeholders[kStockCount];
};

Stock& Stocks() {
  // The initialiser runs once, even with several threads arriving together, and the object is
  // never freed. Nothing called inside it may reach Stocks() again, since re-entering the
  // initialisation of a static local is undefined.
  static Stock* s = [] {
    auto* st = new Stock();
    auto brush = [st](int id, COLORREF c, UINT style) {
      auto b = std::make_unique<GdiBrush>();
      b->style = style;
      b->color = c;
      b->stock = true;
      st->handles[id] = Brushes().Add(std::move(b));
    };
    brush(WHITE_BRUSH, RGB(255, 255, 255), BS_SOLID);
    brush(LTGRAY_BRUSH, RGB(192, 192, 192), BS_SOLID);
    brush(GRAY_BRUSH, RGB(128, 128, 128), BS_SOLID);
    brush(DKGRAY_BRUSH, RGB(64, 64, 64), BS_SOLID);
    brush(BLACK_BRUSH, RGB(0, 0, 0), BS_SOLID);
    // The style, not the colour, makes this brush paint nothing: BrushSource returns early on
    // BS_NULL.
    brush(NULL_BRUSH, 0, BS_NULL);
    auto pen = [st](int id, COLORREF c, UINT style) {
      auto p = std::make_unique<GdiPen>();
      p->style = style;
      p->color = c;
      // PenFill hands out the fill record, so the colour has to be stored there as well as in the
      // pen.
      p->fill.color = c;
      p->stock = true;
      st->handles[id] = Pens().Add(std::move(p));
    };
    pen(WHITE_PEN, RGB(255, 255, 255), PS_SOLID);
    pen(BLACK_PEN, RGB(0, 0, 0), PS_SOLID);
    pen(NULL_PEN, 0, PS_NULL);
    for (int id : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                   SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT}) {
      st->placeholders[id].id = id;
      st->handles[id] = HandleIssue(HandleKind::Font, &st->placeholders[id]);
    }
    st->placeholders[DEFAULT_PALETTE].id = DEFAULT_PALETTE;
    st->handles[DEFAULT_PALETTE] = HandleIssue(HandleKind::Palette, &st->placeholders[DEFAULT_PALETTE]);
    auto bm = std::make_unique<GdiBitmap>();
    bm->width = 1;
    bm->height = 1;
    bm->bits_pixel = 1;
    bm->declared_bits = 1;
    bm->surface = NewPixelSurface(1, 1, 0);
    // This one bitmap can sit in many DCs at once. The flag exempts it from the one-DC rule in
    // SelectObject, from writes by SetBitmapBits and from the selected_in link.
    bm->stock = true;
    st->default_bitmap = Bitmaps().Add(std::move(bm));
    return st;
  }();
  return *s;
}

// Slots without an object hold 0, so the h != 0 test stops a null handle from matching one. The
// brushes of GetSysColorBrush are not listed here; their stock flag protects them in DeleteObject
// instead.
bool StockId(HGDIOBJ h) {
  const Stock& s = Stocks();
  for (HGDIOBJ x : s.handles)
    if (x == h && h != 0) return true;
  return h == s.default_bitmap;
}

// Taking 64-bit values keeps the product exact. Both limits count: 16384 x 1024 is exactly 2^24
// pixels and passes, while 16384 x 1025 fails although each side is allowed.
bool ValidBitmapSize(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide && w * h <= kMaxBitmapPixels;
}

// Zero and negative sides fail here, so callers that treat zero as a request for the default
// bitmap must test for it first. If the surface cannot be made, the unique_ptr drops the
// half-built record and no handle is issued.
HBITMAP NewBitmap(int w, int h, int bits, uint32_t fill) {
  if (!ValidBitmapSize(w, h)) return 0;
  auto bm = std::make_unique<GdiBitmap>();
  bm->width = w;
  bm->height = h;
  // 24-bit bitmaps are held as 32-bit pixels too. declared_bits keeps the depth that was asked
  // for, because the packed row layout seen by callers depends on it.
  bm->bits_pixel = bits == 1 ? 1 : 32;
  bm->declared_bits = bits;
  bm->surface = NewPixelSurface(w, h, fill);
  if (bm->surface == nullptr) return 0;
  return Bitmaps().Add(std::move(bm));
}

// A 10-pixel monochrome row needs 10 bits: (10 + 15) / 16 = 1 word, 2 bytes. A 3-pixel row at 24
// bits needs 72 bits: 87 / 16 = 5 words, 10 bytes, one of them padding.
int64_t RowBytes(int width, int bits) {
  return ((int64_t(width) * bits + 15) / 16) * 2;  // rows end on a 16-bit boundary
}

// Reads or writes a bitmap's pixels in the packed layout of CreateBitmap.
int64_t CopyBits(GdiBitmap* bm, uint8_t* out, const uint8_t* in, int64_t size) {
  // Exactly one of out and in is set, and that decides the direction: out receives the bitmap's
  // pixels, in supplies them.
  int bits = bm->declared_bits;
  int64_t row = RowBytes(bm->width, bits);
  // Direct access to the pixels needs cairo's pending drawing finished first, and the mark_dirty
  // at the end tells cairo about pixels changed behind its back.
  cairo_surface_flush(bm->surface);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(bm->surface));
  int stride = cairo_image_surface_get_stride(bm->surface) / 4;
  // Only whole rows are moved. With 2-byte rows and a size of 5, two rows are copied, the fifth
  // byte is left alone and the result is 4.
  int64_t rows = std::min<int64_t>(bm->height, size / row);
  // Clearing first lets the monochrome branch set bits with OR alone, and leaves the padding at
  // the row ends zero.
  if (out != nullptr) std::memset(out, 0, size_t(rows * row));
  for (int64_t y = 0; y < rows; ++y) {
    for (int x = 0; x < bm->width; ++x) {
      uint32_t* p = &px[y * stride + x];
      int64_t at = y * row;
      if (bits == 1) {
        // The leftmost pixel is the highest bit. Pixel 10 lies in byte 10 / 8 = 1 with mask 0x80
        // >> 2 = 0x20.
        uint8_t mask = uint8_t(0x80 >> (x & 7));
        // The cast only gives both directions one pointer type; when in is the source, the byte is
        // read and not written.
        uint8_t* byte = (out != nullptr ? out : const_cast<uint8_t*>(in)) + at + x / 8;
        if (out != nullptr) {
          if (*p & 0x00FFFFFFu) *byte |= mask;
        } else {
          *p = (*byte & mask) ? 0x00FFFFFFu : 0u;
        }
      } else {
        int bpp = bits / 8;
        int64_t o = at + int64_t(x) * bpp;
        if (out != nullptr) {
          // A surface pixel is 0x00RRGGBB, so the lowest byte, blue, goes out first, then green,
          // then red.
          out[o] = uint8_t(*p);
          out[o + 1] = uint8_t(*p >> 8);
          out[o + 2] = uint8_t(*p >> 16);
          if (bpp == 4) out[o + 3] = 0;
        } else {
          *p = uint32_t(in[o]) | (uint32_t(in[o + 1]) << 8) | (uint32_t(in[o + 2]) << 16);
        }
      }
    }
  }
  if (out == nullptr) cairo_surface_mark_dirty(bm->surface);
  return rows * row;
}

// CopyBits depends on this list: besides 1 it computes bits / 8 and expects 3 or 4 bytes a pixel.
bool SupportedBits(UINT bits) { return bits == 1 || bits == 24 || bits == 32; }

// selected_in may be out of date, because the DC can be gone or hold another bitmap by now. The
// link counts only if that DC still exists, is a memory DC and names this very bitmap.
bool LiveSelection(HBITMAP h, const GdiBitmap* bm) {
  DcRecord* dc = DcGet(bm->selected_in);
  return dc != nullptr && dc->kind == DcKind::Memory && dc->draw.bitmap == h;
}

}  // namespace

// The caller owns the returned reference; for a bitmap record, the GdiBitmap destructor gives it
// back.
cairo_surface_t* NewPixelSurface(int width, int height, uint32_t fill) {
  if (!ValidBitmapSize(width, height)) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // cairo reports failure through an error surface rather than a null pointer, so the status has
  // to be tested before the pixels are touched.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  // The stride is counted in pixels from here on and may exceed the width, so rows are addressed
  // with it and filled only up to width.
  int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < height; ++y) std::fill(px + (int64_t)y * stride, px + (int64_t)y * stride + width, fill);
  cairo_surface_mark_dirty(s);
  return s;
}

GdiPen* PenGet(HPEN h) { return Pens().Get(h); }
GdiBrush* BrushGet(HBRUSH h) { return Brushes().Get(h); }
GdiBitmap* BitmapGet(HBITMAP h) { return Bitmaps().Get(h); }
GdiRegion* RegionGet(HRGN h) { return Regions().Get(h); }

// The range test must come first, as the id is used directly as an array index.
HGDIOBJ StockHandle(int id) {
  if (id < 0 || id >= kStockCount) return 0;
  return Stocks().handles[id];
}

// The DC stores a handle, not a pointer, and it is looked up on each call. A pen deleted while
// selected therefore turns into BLACK_PEN at the next drawing call, as does a null DC.
const GdiPen* DcPen(const DcRecord* dc) {
  if (dc != nullptr)
    if (GdiPen* p = PenGet(dc->draw.pen)) return p;
  return PenGet(StockHandle(BLACK_PEN));
}

const GdiBrush* DcBrush(const DcRecord* dc) {
  if (dc != nullptr)
    if (GdiBrush* b = BrushGet(dc->draw.brush)) return b;
  return BrushGet(StockHandle(WHITE_BRUSH));
}

// The result points into the pen record, so it must not be used after the pen is deleted.
const GdiBrush* PenFill(const GdiPen* pen) { return &pen->fill; }

// When the handle does not resolve, the default bitmap takes its place, and draw.bitmap records
// the handle really attached rather than the one passed in.
void DcAttachBitmap(DcRecord* dc, HBITMAP h) {
  GdiBitmap* bm = BitmapGet(h);
  if (bm == nullptr) {
    h = Stocks().default_bitmap;
    bm = BitmapGet(h);
  }
  // Dropping the old surface before taking the new one is fine even when both are the same,
  // because the bitmap record holds a reference of its own. The DC's reference likewise keeps its
  // surface alive independently of the record.
  if (dc->surface != nullptr) cairo_surface_destroy(dc->surface);
  dc->surface = bm != nullptr && bm->surface != nullptr ? cairo_surface_reference(bm->surface) : nullptr;
  dc->draw.bitmap = h;
  dc->draw.mono = bm == nullptr || bm->bits_pixel == 1;
  if (bm != nullptr && !bm->stock) bm->selected_in = dc->hdc;
}

// The functions that hand out brushes call this first, so the filler is registered before a brush
// made here can serve as a window background. call_once makes repeated and concurrent calls
// harmless.
void GdiEnsureBrushFill() {
  static std::once_flag once;
  std::call_once(once, [] { DcSetBrushFill(&GdiFillDeviceRect); });
}

// The struct is copied, so the caller's object need not outlive the call.
void GdiSetFontHooks(const GdiFontHooks& hooks) { g_font_hooks = hooks; }

HBITMAP GdiDefaultBitmap() { return Stocks().default_bitmap; }

}  // namespace voka

using namespace voka;

// ------------------------------------------------------------------ pens
HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return 0;
  auto p = std::make_unique<GdiPen>();
  p->style = UINT(style);
  // A negative width becomes 0, which stands for a one-pixel line.
  p->width = std::max(0, width);
  // The high byte of a COLORREF is dropped, leaving only the three colour bytes.
  p->color = color & 0x00FFFFFFu;
  p->fill.color = p->color;
  // Wide cosmetic pens are solid whatever style was asked for.
  if (p->width > 1 && style != PS_NULL && style != PS_INSIDEFRAME) p->style = PS_SOLID;
  return Pens().Add(std::move(p));
}

// Only the x part of lopnWidth is used; y is ignored.
HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (lp == nullptr) return 0;
  return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD count, const DWORD* entries) {
  if (lb == nullptr) return 0;
  bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  // The low bits choose the line style while the type, caps and joins sit in other bits. The
  // checks use the split-out parts, but the record keeps the full word.
  DWORD kind = style & PS_STYLE_MASK;
  if (kind > PS_ALTERNATE) return 0;
  if (!geometric && width != 1) return 0;  // cosmetic pens are one pixel
  // A user style needs 1 to 16 dash entries. For the other styles, passing a count or an entries
  // pointer is an error, not something to ignore.
  if (kind == PS_USERSTYLE) {
    if (count == 0 || count > 16 || entries == nullptr) return 0;
  } else if (count != 0 || entries != nullptr) {
    return 0;
  }
  if (!geometric && lb->lbStyle != BS_SOLID) return 0;
  // The bound also keeps the conversion of the width to int from going negative.
  if (width > 0x7FFF) return 0;
  auto p = std::make_unique<GdiPen>();
  p->style = style;
  p->width = geometric ? int(width) : 0;
  p->color = lb->lbColor & 0x00FFFFFFu;
  p->extended = true;
  // The caller's LOGBRUSH is kept unchanged so that GetObjectA can report it; drawing uses the
  // fill built below.
  p->brush = *lb;
  if (kind == PS_USERSTYLE) p->user_style.assign(entries, entries + count);
  switch (lb->lbStyle) {
    case BS_SOLID:
    case BS_NULL:
      p->fill.style = lb->lbStyle;
      p->fill.color = p->color;
      break;
    case BS_HATCHED:
      // lbHatch is unsigned, so one upper bound is enough. Returning here simply discards the pen,
      // which is not in the table yet.
      if (lb->lbHatch > HS_DIAGCROSS) return 0;
      p->fill.style = BS_HATCHED;
      p->fill.color = p->color;
      p->fill.hatch = lb->lbHatch;
      break;
    case BS_PATTERN: {
      // A temporary pattern brush does the work of reading the bitmap and cutting it to size. Its
      // record, pixels included, is copied into the pen, which then depends on neither the brush
      // nor the bitmap.
      HBRUSH tmp = CreatePatternBrush(HBITMAP(lb->lbHatch));
      GdiBrush* b = BrushGet(tmp);
      if (b == nullptr) return 0;
      // The copy must come before DeleteObject, since b points at the record that call frees.
      p->fill = *b;
      DeleteObject(tmp);
      break;
    }
    default:
      return 0;
  }
  return Pens().Add(std::move(p));
}

// ---------------------------------------------------------------- brushes
HBRUSH CreateSolidBrush(COLORREF color) {
  GdiEnsureBrushFill();
  auto b = std::make_unique<GdiBrush>();
  b->style = BS_SOLID;
  b->color = color & 0x00FFFFFFu;
  return Brushes().Add(std::move(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
  GdiEnsureBrushFill();
  auto b = std::make_unique<GdiBrush>();
  b->style = BS_HATCHED;
  b->color = color & 0x00FFFFFFu;
  b->hatch = ULONG_PTR(hatch);
  return Brushes().Add(std::move(b));
}

HBRUSH CreatePatternBrush(HBITMAP hbm) {
  // The pixels are copied, so changing or deleting the bitmap afterwards does not alter the brush.
  // Only the handle is remembered.
  GdiBitmap* bm = BitmapGet(hbm);
  if (bm == nullptr || bm->surface == nullptr) return 0;
  GdiEnsureBrushFill();
  auto b = std::make_unique<GdiBrush>();
  b->style = BS_PATTERN;
  // GetObjectA returns this field as lbHatch, which for a pattern brush is the bitmap's handle.
  b->hatch = hbm;
  b->pattern_source = hbm;
  // Larger bitmaps are cut to their top-left 64 x 64 pixels: patterns are
  // small tiles.
  b->pattern_width = std::min(bm->width, 64);
  b->pattern_height = std::min(bm->height, 64);
  // For a monochrome source the copied pixels act as a two-way switch: SourcePixel replaces them
  // with the DC's text and background colours.
  b->pattern_mono = bm->bits_pixel == 1;
  cairo_surface_flush(bm->surface);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(bm->surface));
  int stride = cairo_image_surface_get_stride(bm->surface) / 4;
  // The copy is packed with pattern_width pixels a row, unlike the surface, whose rows are stride
  // pixels apart.
  b->pattern.resize((size_t)b->pattern_width * b->pattern_height);
  for (int y = 0; y < b->pattern_height; ++y)
    for (int x = 0; x < b->pattern_width; ++x)
      b->pattern[(size_t)y * b->pattern_width + x] = px[(int64_t)y * stride + x] & 0x00FFFFFFu;
  return Brushes().Add(std::move(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (lb == nullptr) return 0;
  // The style decides how lbHatch is read: as a hatch index, as a bitmap handle, or not at all.
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: {
      GdiEnsureBrushFill();
      auto b = std::make_unique<GdiBrush>();
      b->style = BS_NULL;
      return Brushes().Add(std::move(b));
    }
    case BS_HATCHED: return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8: return CreatePatternBrush(HBITMAP(lb->lbHatch));
    default: return 0;
  }
}

HBRUSH GetSysColorBrush(int index) {
  // One brush per index is made on first use and handed out again later. If a cached handle no
  // longer resolves, a new brush is made.
  static HBRUSH cache[32] = {};
  if (index < 0 || index >= 32) return 0;
  GdiBrush* b = BrushGet(cache[index]);
  if (b == nullptr) {
    cache[index] = CreateSolidBrush(GetSysColor(index));
    b = BrushGet(cache[index]);
    if (b == nullptr) return 0;
    // StockId does not know these brushes, so this flag is what keeps DeleteObject from freeing a
    // brush shared by all callers.
    b->stock = true;
  }
  // The colour is refreshed on each call, so a changed system colour also reaches handles given
  // out earlier.
  b->color = GetSysColor(index) & 0x00FFFFFFu;
  return cache[index];
}

// ---------------------------------------------------------------- bitmaps
HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bits, const void* data) {
  // A zero side yields the shared 1 x 1 monochrome bitmap, not an error; negative sides fail in
  // NewBitmap.
  if (w == 0 || h == 0) return Stocks().default_bitmap;
  UINT total = planes * bits;
  if (planes == 0 || !SupportedBits(total)) return 0;
  HBITMAP hb = NewBitmap(w, h, int(total), 0);
  // Without data the bitmap keeps its zero fill, which is black.
  if (hb != 0 && data != nullptr) {
    GdiBitmap* bm = BitmapGet(hb);
    // The size passed covers the whole bitmap, so data must hold that much: a 10 x 4 monochrome
    // bitmap reads 2 * 4 = 8 bytes.
    CopyBits(bm, nullptr, static_cast<const uint8_t*>(data), RowBytes(w, int(total)) * h);
  }
  return hb;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (bm == nullptr) return 0;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return 0;
  if (cx == 0 || cy == 0) return Stocks().default_bitmap;
  // A memory DC that still holds the default bitmap counts as monochrome, so callers wanting
  // colour must pass a DC that already draws in colour, such as a window's.
  bool mono = dc->kind == DcKind::Memory && dc->draw.mono;
  return NewBitmap(cx, cy, mono ? 1 : 32, 0);
}

LONG GetBitmapBits(HBITMAP h, LONG cb, LPVOID out) {
  GdiBitmap* bm = BitmapGet(h);
  if (bm == nullptr || cb < 0) return 0;
  int64_t total = RowBytes(bm->width, bm->declared_bits) * bm->height;
  // A null buffer asks for the size needed, and nothing is copied.
  if (out == nullptr) return LONG(std::min<int64_t>(total, INT32_MAX));
  return LONG(CopyBits(bm, static_cast<uint8_t*>(out), nullptr, std::min<int64_t>(cb, total)));
}

LONG SetBitmapBits(HBITMAP h, DWORD cb, const void* in) {
  GdiBitmap* bm = BitmapGet(h);
  // Stock bitmaps are refused because writing to the default bitmap would show in each DC that
  // holds it.
  if (bm == nullptr || in == nullptr || bm->stock) return 0;
  int64_t total = RowBytes(bm->width, bm->declared_bits) * bm->height;
  return LONG(CopyBits(bm, nullptr, static_cast<const uint8_t*>(in), std::min<int64_t>(cb, total)));
}

// ------------------------------------------------------------ the objects
HGDIOBJ GetStockObject(int id) {
  GdiEnsureBrushFill();  // a stock brush may become a class background
  return StockHandle(id);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return 0;
  DcDrawState& s = dc->draw;
  // The pen, brush, font and bitmap cases return the previous selection so that the caller can
  // restore it. If that object has been deleted meanwhile, its stock default is returned instead
  // of a dead handle.
  switch (HandleKindOf(h)) {
    case HandleKind::Pen: {
      MetaRecordSelect(dc, h);
      HGDIOBJ old = PenGet(s.pen) != nullptr ? s.pen : StockHandle(BLACK_PEN);
      s.pen = h;
      return old;
    }
    case HandleKind::Brush: {
      MetaRecordSelect(dc, h);
      HGDIOBJ old = BrushGet(s.brush) != nullptr ? s.brush : StockHandle(WHITE_BRUSH);
      s.brush = h;
      return old;
    }
    case HandleKind::Font: {
      MetaRecordSelect(dc, h);
      // Fonts have no table here, so only the kind of the handle can be tested.
      HGDIOBJ old = HandleKindOf(s.font) == HandleKind::Font ? s.font : StockHandle(SYSTEM_FONT);
      s.font = h;
      return old;
    }
    case HandleKind::Bitmap: {
      if (dc->kind != DcKind::Memory) return 0;
      GdiBitmap* bm = BitmapGet(h);
      if (bm == nullptr) return 0;
      // Selecting the bitmap again into the same DC is allowed, and a stale selected_in does not
      // block; only another live memory DC that holds it does.
      if (!bm->stock && bm->selected_in != hdc && LiveSelection(h, bm)) return 0;
      HGDIOBJ old = BitmapGet(s.bitmap) != nullptr ? s.bitmap : Stocks().default_bitmap;
      // The old link must be cleared before the attach. When the same bitmap is selected again,
      // DcAttachBitmap sets the link anew, and the reverse order would wipe it out.
      if (GdiBitmap* ob = BitmapGet(s.bitmap))
        if (ob->selected_in == hdc) ob->selected_in = 0;
      DcAttachBitmap(dc, h);
      return old;
    }
    case HandleKind::Region:
      // For a region the result is SelectClipRgn's status code, not a handle to restore.
      return HGDIOBJ(SelectClipRgn(hdc, h));
    default:
      return 0;
  }
}

BOOL DeleteObject(HGDIOBJ h) {
  if (h == 0) return FALSE;
  // Deleting a stock object counts as success but does nothing.
  if (StockId(h)) return TRUE;
  // The metafile code is told while the handle still resolves, before the record is freed.
  MetaObjectDeleted(h);
  switch (HandleKindOf(h)) {
    case HandleKind::Pen: {
      GdiPen* p = PenGet(h);
      if (p->stock) return TRUE;
      return Pens().Free(h) ? TRUE : FALSE;
    }
    case HandleKind::Brush: {
      GdiBrush* b = BrushGet(h);
      // This catches the system colour brushes, which carry the flag but are missing from the
      // stock list.
      if (b->stock) return TRUE;
      return Brushes().Free(h) ? TRUE : FALSE;
    }
    case HandleKind::Bitmap: {
      GdiBitmap* bm = BitmapGet(h);
      if (bm->stock) return TRUE;
      if (LiveSelection(h, bm)) return FALSE;  // still drawn on by a memory DC
      return Bitmaps().Free(h) ? TRUE : FALSE;
    }
    case HandleKind::Region:
      return Regions().Free(h) ? TRUE : FALSE;
    case HandleKind::Font:
      // Font records belong to the code that installed the hooks, so the deletion is passed on;
      // with no hook it fails.
      if (g_font_hooks.destroy != nullptr) return g_font_hooks.destroy(h) ? TRUE : FALSE;
      return FALSE;
    default:
      return FALSE;
  }
}

int GetObjectA(HGDIOBJ h, int size, LPVOID out) {
  // For pens, brushes and bitmaps a null out returns the size needed, and a buffer that is too
  // small returns 0 with nothing written. Regions and other kinds also give 0.
  if (size < 0) return 0;
  switch (HandleKindOf(h)) {
    case HandleKind::Pen: {
      GdiPen* p = PenGet(h);
      if (p->extended) {
        // The structure ends in the dash entries and has room for at least one. With no entries or
        // one the size is the offset plus 4 bytes; with four entries it is the offset plus 16.
        int need = int(offsetof(EXTLOGPEN, elpStyleEntry) +
                       sizeof(DWORD) * std::max<size_t>(1, p->user_style.size()));
        if (out == nullptr) return need;
        if (size < need) return 0;
        auto* e = static_cast<EXTLOGPEN*>(out);
        e->elpPenStyle = p->style;
        e->elpWidth = DWORD(p->width);
        e->elpBrushStyle = p->brush.lbStyle;
        e->elpColor = p->brush.lbColor;
        e->elpHatch = p->brush.lbHatch;
        e->elpNumEntries = DWORD(p->user_style.size());
        DWORD* entries = e->elpStyleEntry;
        for (size_t i = 0; i < p->user_style.size(); ++i) entries[i] = p->user_style[i];
        // The one slot that is still counted in the size gets a defined value.
        if (p->user_style.empty()) entries[0] = 0;
        return need;
      }
      if (out == nullptr) return int(sizeof(LOGPEN));
      if (size < int(sizeof(LOGPEN))) return 0;
      LOGPEN lp = {p->style, {p->width, 0}, p->color};
      std::memcpy(out, &lp, sizeof lp);
      return int(sizeof(LOGPEN));
    }
    case HandleKind::Brush: {
      GdiBrush* b = BrushGet(h);
      if (out == nullptr) return int(sizeof(LOGBRUSH));
      if (size < int(sizeof(LOGBRUSH))) return 0;
      LOGBRUSH lb = {b->style, b->color, b->hatch};
      std::memcpy(out, &lb, sizeof lb);
      return int(sizeof(LOGBRUSH));
    }
    case HandleKind::Bitmap: {
      GdiBitmap* bm = BitmapGet(h);
      if (out == nullptr) return int(sizeof(BITMAP));
      if (size < int(sizeof(BITMAP))) return 0;
      BITMAP b = {};
      b.bmType = 0;
      b.bmWidth = bm->width;
      b.bmHeight = bm->height;
      // The row size follows the declared depth, so it matches the layout GetBitmapBits writes,
      // not the 32-bit pixels in memory.
      b.bmWidthBytes = LONG(RowBytes(bm->width, bm->declared_bits));
      b.bmPlanes = 1;
      b.bmBitsPixel = WORD(bm->declared_bits);
      // The surface's memory is not exposed; callers read pixels through GetBitmapBits.
      b.bmBits = nullptr;
      std::memcpy(out, &b, sizeof b);
      return int(sizeof(BITMAP));
    }
    case HandleKind::Font:
      if (g_font_hooks.get_object != nullptr) return g_font_hooks.get_object(h, size, out);
      return 0;
    default:
      return 0;
  }
}

DWORD GetObjectType(HGDIOBJ h) {
  switch (HandleKindOf(h)) {
    case HandleKind::Pen: return PenGet(h)->extended ? OBJ_EXTPEN : OBJ_PEN;
    case HandleKind::Brush: return OBJ_BRUSH;
    case HandleKind::Bitmap: return OBJ_BITMAP;
    case HandleKind::Region: return OBJ_REGION;
    case HandleKind::Font: return OBJ_FONT;
    case HandleKind::Palette: return OBJ_PAL;
    case HandleKind::Metafile: return OBJ_METAFILE;
    case HandleKind::EnhMetafile: return OBJ_ENHMETAFILE;
    case HandleKind::DeviceContext: {
      DcRecord* dc = DcGet(h);
      if (dc->kind == DcKind::Memory) return OBJ_MEMDC;
      if (dc->kind == DcKind::Metafile) return OBJ_METADC;
      return OBJ_DC;
    }
    default: return 0;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return 0;
  const DcDrawState& s = dc->draw;
  switch (type) {
    case OBJ_PEN:
    // Both types return whichever pen is selected; GetObjectType tells the two sorts apart.
    case OBJ_EXTPEN: return PenGet(s.pen) != nullptr ? s.pen : StockHandle(BLACK_PEN);
    case OBJ_BRUSH: return BrushGet(s.brush) != nullptr ? s.brush : StockHandle(WHITE_BRUSH);
    case OBJ_FONT: return HandleKindOf(s.font) == HandleKind::Font ? s.font : StockHandle(SYSTEM_FONT);
    case OBJ_PAL: return StockHandle(DEFAULT_PALETTE);
    case OBJ_BITMAP:
      if (dc->kind != DcKind::Memory) return 0;
      return BitmapGet(s.bitmap) != nullptr ? s.bitmap : Stocks().default_bitmap;
    default: return 0;
  }
}

// Nothing needs resetting, so the call only reports whether the handle is of a known kind.
BOOL UnrealizeObject(HGDIOBJ h) { return HandleKindOf(h) != HandleKind::None ? TRUE : FALSE; }

// ---------------------------------------------------------------- regions
HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  auto r = std::make_unique<GdiRegion>();
  // The corners may come in any order: (10, 10, 0, 0) becomes (0, 0, 10, 10).
  RECT rc = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  // A rectangle without area gives a valid handle to a region with no rectangles, not a failure.
  if (rc.left < rc.right && rc.top < rc.bottom) r->rects.push_back(rc);
  return Regions().Add(std::move(r));
}

HRGN CreateRectRgnIndirect(const RECT* rc) {
  if (rc == nullptr) return 0;
  return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}
