// Drawing text: TextOut and ExtTextOut with the DC's alignment, colours and
// background mode, DrawText's simple layout, and GrayString.
//
// Glyphs are rendered by cairo into a coverage mask at whole-pixel pen
// positions (so the widths the program measured are the widths drawn),
// then blended into the DC's pixels within its clip: antialiased on colour
// surfaces, thresholded on monochrome bitmaps.
#include "draw_recorder_internal.h"
#include "font_internal.h"
#include "gdi_mapping.h"
#include "gdi_raster.h"
#include "metafile_internal.h"

#include "platform/gdi.h"
#include "platform/windows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace voka {
namespace {

// A text run is cut at this many bytes and this many pixels of width, so a
// bad count or a huge font cannot ask for an unbounded mask.
constexpr size_t kMaxRun = 8192;
// A mask larger than this on either side is not made at all: the run's glyphs are then left out,
// not shortened.
constexpr int64_t kMaxMaskSide = 16384;

// Mixes the three 8-bit channels separately; adding 127 rounds to nearest. With d = 200, s = 0 and
// a = 100 the result is (31000 + 127) / 255 = 122, where plain division gives 121.
uint32_t Blend(uint32_t dst, uint32_t src, unsigned a) {
  if (a >= 255) return src;
  uint32_t out = 0;
  for (int sh = 0; sh <= 16; sh += 8) {
    unsigned d = (dst >> sh) & 0xFF, s = (src >> sh) & 0xFF;
    out |= ((d * (255 - a) + s * a + 127) / 255) << sh;
  }
  return out;
}

void FillDeviceRect(Canvas& cv, const RECT& r, uint32_t pixel) {
  // The clip box only bounds the loops; Visible then decides for each pixel, since the clip may be
  // more than one rectangle.
  RECT c = RectIntersection(r, cv.clip_box);
  for (int y = c.top; y < c.bottom; ++y)
    for (int x = c.left; x < c.right; ++x)
      if (cv.Visible(x, y)) cv.Put(x, y, pixel);
}

// Draws the run with its baseline origin at device (ox, oy); pen
// positions are ox + offsets[i].
void DrawGlyphs(Canvas& cv, const FontObject* f, const SizedFont& sf, const char* text, size_t n,
                const std::vector<int64_t>& offsets, int64_t ox, int64_t oy, uint32_t pixel,
                const RECT* clip) {
  if (n == 0 || f->file == nullptr || f->file->cairo_face == nullptr) return;
  // One em of margin on both sides, and half an em above and below, leaves room for glyph parts
  // that reach outside their cells. Here offsets.back() is the pen position of the last character,
  // so its width is added.
  int64_t left = ox + std::min<int64_t>(0, offsets.front()) - sf.ppem;
  int64_t right = ox + offsets.back() + sf.widths[uint8_t(text[n - 1])] + sf.ppem;
  int64_t top = oy - sf.ascent - sf.ppem / 2 - 2;
  int64_t bottom = oy + sf.descent + sf.ppem / 2 + 2;
  RECT box = {Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)};
  // Clipped before the mask is made, so memory goes only to what can show, and a long run that is
  // mostly clipped away still passes the size limit below.
  box = RectIntersection(box, cv.clip_box);
  if (clip != nullptr) box = RectIntersection(box, *clip);
  int64_t w = int64_t(box.right) - box.left, h = int64_t(box.bottom) - box.top;
  if (w <= 0 || h <= 0 || w > kMaxMaskSide || h > kMaxMaskSide) return;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, int(w), int(h));
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return;
  }
  cairo_t* cr = cairo_create(mask);
  cairo_set_font_face(cr, f->file->cairo_face);
  cairo_set_font_size(cr, sf.ppem);
  cairo_font_options_t* fo = cairo_font_options_create();
  // Hinting of shapes and of metrics is off, so cairo does not adjust the outlines to the pixel
  // grid.
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(fo, cv.mono ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
  std::vector<cairo_glyph_t> glyphs(n);
  for (size_t i = 0; i < n; ++i) {
    // The cast matters for characters above 127: where char is signed they would index the table
    // with a negative number.
    glyphs[i].index = sf.glyphs[uint8_t(text[i])];
    // From device to mask coordinates, whose origin is the corner of the clipped box.
    glyphs[i].x = double(ox + offsets[i] - box.left);
    glyphs[i].y = double(oy - box.top);
  }
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_show_glyphs(cr, glyphs.data(), int(n));
  cairo_destroy(cr);
  // Cairo requires a flush before the pixels of a surface are read directly. Rows are stride bytes
  // apart, which can be more than w.
  cairo_surface_flush(mask);
  const uint8_t* a = cairo_image_surface_get_data(mask);
  int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned cover = a[int64_t(y) * stride + x];
      if (cover == 0) continue;
      int dx = box.left + x, dy = box.top + y;
      if (!cv.Visible(dx, dy)) continue;
      if (cv.mono) {
        if (cover >= 128) cv.Put(dx, dy, pixel);
      } else {
        cv.Put(dx, dy, Blend(cv.Get(dx, dy), pixel, cover));
      }
    }
  cairo_surface_destroy(mask);
}

// The quarter turns of a font's escapement (tenths of a degree,
// anticlockwise): 0 for horizontal text and for angles between the axes,
// which are drawn horizontally.
int QuarterTurns(const FontObject* f) {
  int e = f != nullptr ? int(f->lf.lfEscapement % 3600) : 0;
  // The remainder keeps the sign of a negative angle: -900 becomes 2700, three quarter turns. An
  // angle such as 450 is not a multiple of 900 and gives 0.
  if (e < 0) e += 3600;
  return e % 900 == 0 ? e / 900 : 0;
}

// Where the pixel (rx, ry) of the horizontal run, relative to the
// reference point, lies on the device when the run is turned round the
// reference point (X, Y) by q quarter turns anticlockwise.
POINT TurnPixel(int64_t rx, int64_t ry, int64_t X, int64_t Y, int q) {
  // A pixel covers the span from rx to rx + 1, so when an axis is reversed its cell starts one
  // further back; hence the -1. With q = 1, the pixel (5, -3) lands at (X - 3, Y - 6). The default
  // case is q = 3, as 0 never gets here.
  switch (q) {
    case 1: return POINT{Clamp32(X + ry), Clamp32(Y - rx - 1)};
    case 2: return POINT{Clamp32(X - rx - 1), Clamp32(Y - ry - 1)};
    default: return POINT{Clamp32(X - ry - 1), Clamp32(Y + rx)};
  }
}

// A run drawn along a turned baseline: the glyphs, the opaque cell and
// the lines are laid out as for horizontal text in the run's own frame
// (origin at the reference point), then every pixel is turned onto the
// device. (ox, oy) is the baseline origin in that frame.
void DrawTurnedRun(Canvas& cv, const FontObject* f, const SizedFont& sf, const char* text, size_t n,
                   const std::vector<int64_t>& offsets, int64_t ox, int64_t oy, int64_t X, int64_t Y, int q,
                   uint32_t pixel, const uint32_t* bk, const RECT* clip) {
  // Needs n + 1 offsets, the last being the width of the whole run, unlike DrawGlyphs, which takes
  // one per character.
  int64_t width = offsets[n];
  int64_t left = ox + std::min<int64_t>(0, offsets.front()) - sf.ppem;
  int64_t right = ox + width + (n > 0 ? sf.widths[uint8_t(text[n - 1])] : 0) + sf.ppem;
  int64_t top = oy - sf.ascent - sf.ppem / 2 - 2;
  int64_t bottom = oy + sf.descent + sf.ppem / 2 + 2;
  int64_t w = right - left, h = bottom - top;
  // The mask covers the whole run, not just its visible part, so the limit applies to the full
  // length. A run over the limit loses its background cell as well.
  if (n == 0 || w <= 0 || h <= 0 || w > kMaxMaskSide || h > kMaxMaskSide) return;
  // Clipping is tested after the turn, because both the canvas clip and the caller's rectangle are
  // upright on the device.
  auto put = [&](int64_t rx, int64_t ry, unsigned cover, uint32_t colour) {
    POINT d = TurnPixel(rx, ry, X, Y, q);
    if (!cv.Visible(d.x, d.y) || !PtInRect(&cv.clip_box, d)) return;
    if (clip != nullptr && !PtInRect(clip, d)) return;
    if (cv.mono) {
      if (cover >= 128) cv.Put(d.x, d.y, colour);
    } else {
      cv.Put(d.x, d.y, Blend(cv.Get(d.x, d.y), colour, cover));
    }
  };
  // Painted first and at full cover, so the glyphs blend against the background colour and not
  // against what was there before.
  if (bk != nullptr)
    for (int64_t ry = oy - sf.ascent; ry < oy + sf.descent; ++ry)
      for (int64_t rx = ox; rx < ox + width; ++rx) put(rx, ry, 255, *bk);
  // Without a usable face the cell above has been painted, but neither glyphs nor lines follow.
  if (f->file == nullptr || f->file->cairo_face == nullptr) return;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, int(w), int(h));
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return;
  }
  cairo_t* cr = cairo_create(mask);
  cairo_set_font_face(cr, f->file->cairo_face);
  cairo_set_font_size(cr, sf.ppem);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(fo, cv.mono ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
  std::vector<cairo_glyph_t> glyphs(n);
  for (size_t i = 0; i < n; ++i) {
    glyphs[i].index = sf.glyphs[uint8_t(text[i])];
    glyphs[i].x = double(ox + offsets[i] - left);
    glyphs[i].y = double(oy - top);
  }
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_show_glyphs(cr, glyphs.data(), int(n));
  // The lines go into the same mask as the glyphs, so they are turned with them and share the text
  // colour.
  auto line = [&](int64_t yy) {
    cairo_rectangle(cr, double(ox - left), double(yy - top), double(width), double(sf.underline_thickness));
    cairo_fill(cr);
  };
  if (f->lf.lfUnderline) line(oy + sf.underline_pos);
  // A third of the ascent above the baseline: 4 pixels for an ascent of 12.
  if (f->lf.lfStrikeOut) line(oy - sf.ascent / 3);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  const uint8_t* a = cairo_image_surface_get_data(mask);
  int stride = cairo_image_surface_get_stride(mask);
  for (int64_t y = 0; y < h; ++y)
    for (int64_t x = 0; x < w; ++x) {
      unsigned cover = a[y * stride + x];
      // Adding left and top leads from the mask back to the run's frame, which is what put
      // expects.
      if (cover != 0) put(left + x, top + y, cover, pixel);
    }
  cairo_surface_destroy(mask);
}

// A run on a vector canvas (a printed page): the glyphs go to the page as
// text in the font, the opaque cell and the lines as filled rectangles,
// in the run's own frame turned round the reference point (X, Y) by q
// quarter turns. (ox, oy) is the baseline origin on the device.
void DrawVectorRun(const Canvas& cv, const FontObject* f, const SizedFont& sf, const char* text, size_t n,
                   const std::vector<int64_t>& offsets, int64_t ox, int64_t oy, int64_t X, int64_t Y, int q,
                   uint32_t pixel, uint32_t bk, bool cell, const RECT* opaque, const RECT* clip) {
  cairo_t* cr = cairo_create(cv.surface);
  // Shifts the page so that the device coordinates used below can be passed on unchanged.
  cairo_translate(cr, cv.ox, cv.oy);
  // The rectangles are gathered into one path, so the clip is their union; clipping after each one
  // would leave only their intersection. With no rectangles the path is empty and nothing is
  // drawn.
  for (const RECT& r : cv.clip) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cr);
  if (clip != nullptr) {
    // A second cairo_clip narrows the first, so both limits hold.
    cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    cairo_clip(cr);
  }
  auto colour = [&](uint32_t v) {
    cairo_set_source_rgb(cr, ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0);
  };
  // Filled before the frame is turned, so the caller's rectangle stays upright while the cell,
  // glyphs and lines below follow the run.
  if (opaque != nullptr) {
    colour(bk);
    cairo_rectangle(cr, opaque->left, opaque->top, opaque->right - opaque->left, opaque->bottom - opaque->top);
    cairo_fill(cr);
  }
  // The run's frame: turned anticlockwise on the screen round (X, Y).
  cairo_translate(cr, double(X), double(Y));
  // In cairo positive angles turn clockwise on a surface whose y axis points down, hence the
  // minus. The two translations around it keep (X, Y) in place.
  cairo_rotate(cr, -q * M_PI / 2);
  cairo_translate(cr, -double(X), -double(Y));
  int64_t width = offsets[n];
  if (cell && n > 0) {
    colour(bk);
    cairo_rectangle(cr, double(ox), double(oy - sf.ascent), double(width), double(sf.ascent + sf.descent));
    cairo_fill(cr);
  }
  colour(pixel);
  // Without a face the glyphs are skipped, but the underline and strikeout are still drawn.
  if (n > 0 && f->file != nullptr && f->file->cairo_face != nullptr) {
    cairo_set_font_face(cr, f->file->cairo_face);
    cairo_set_font_size(cr, sf.ppem);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
    std::vector<cairo_glyph_t> glyphs(n);
    for (size_t i = 0; i < n; ++i) {
      glyphs[i].index = sf.glyphs[uint8_t(text[i])];
      // Device coordinates, with no mask corner to subtract: the glyphs go to the page itself.
      glyphs[i].x = double(ox + offsets[i]);
      glyphs[i].y = double(oy);
    }
    cairo_show_glyphs(cr, glyphs.data(), int(n));
  }
  auto line = [&](int64_t yy) {
    cairo_rectangle(cr, double(ox), double(yy), double(width), double(sf.underline_thickness));
    cairo_fill(cr);
  };
  if (n > 0 && f->lf.lfUnderline) line(oy + sf.underline_pos);
  if (n > 0 && f->lf.lfStrikeOut) line(oy - sf.ascent / 3);
  cairo_destroy(cr);
}

}  // namespace
}  // namespace voka

using namespace voka;

// Records the call, lays the run out in device pixels, draws it by one of three routes (vector
// page, turned run, upright run) and then moves the current position. When no canvas opens,
// nothing is drawn, but the position still moves and the result is TRUE.
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  if (text == nullptr) count = 0;
  // The recorders get the full count; the cut to kMaxRun below concerns drawing and the current
  // position only.
  MetaRecordText(dc, x, y, options, rect, text, count, dx);
  if (DrawRecorderWants()) DrawRecordText(dc, x, y, text, count);
  size_t n = std::min<size_t>(count, kMaxRun);
  const FontObject* f = FontOfDc(dc);
  const SizedFont& sf = FontSized(f, dc);
  DcDrawState& st = dc->draw;

  // Pen offsets of each character from the reference point, in pixels.
  std::vector<int64_t> offsets(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    // Spacing given by the caller is in logical units and replaces the font's widths, which are
    // already in pixels.
    int64_t adv = dx != nullptr ? LogicalToDeviceX(dc, dx[i]) : sf.widths[uint8_t(text[i])];
    offsets[i + 1] = offsets[i] + adv;
  }
  int64_t width = offsets[n];
  bool update_cp = (st.text_align & TA_UPDATECP) != 0;
  // With TA_UPDATECP the x and y arguments are ignored and the run starts at the current position.
  Pt64 origin = update_cp ? ToDevice(st, st.position.x, st.position.y) : ToDevice(st, x, y);
  int64_t ox = origin.x, oy = origin.y;
  // TA_CENTER (6) contains the bits of TA_RIGHT (2), so it doubles as the mask for the horizontal
  // choice; TA_BASELINE (24) does the same for TA_BOTTOM (8) below.
  switch (st.text_align & TA_CENTER) {
    case TA_RIGHT: ox -= width; break;
    case TA_CENTER: ox -= width / 2; break;
    default: break;
  }
  switch (st.text_align & TA_BASELINE) {
    case TA_BASELINE: break;
    case TA_BOTTOM: oy -= sf.descent; break;
    // Top alignment: the baseline lies one ascent below the reference point. With ascent 12 and a
    // right-aligned width of 50, the pen starts 50 to the left and 12 down.
    default: oy += sf.ascent; break;
  }

  Canvas cv;
  bool drawable = CanvasOpen(dc, &cv);
  int turns = QuarterTurns(f);
  Canvas page;
  // Tried only when no pixel canvas opened. This route handles upright and turned runs alike, and
  // as drawable stays false both blocks below are passed over.
  if (!drawable && CanvasOpenAny(dc, &page) && page.vector) {
    RECT clip_rect = {};
    bool have_rect = rect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    if (have_rect) clip_rect = RectToDevice(st, *rect);
    uint32_t bk = ColorToPixel(st.bk_color, false);
    // The baseline is passed in device coordinates along with the reference point; DrawTurnedRun
    // takes it relative to that point instead.
    DrawVectorRun(page, f, sf, text, n, offsets, ox, oy, origin.x, origin.y, turns,
                  ColorToPixel(st.text_color, false), bk, st.bk_mode == OPAQUE,
                  have_rect && (options & ETO_OPAQUE) ? &clip_rect : nullptr,
                  have_rect && (options & ETO_CLIPPED) ? &clip_rect : nullptr);
  }
  if (drawable && turns != 0) {
    // The run is laid out in its own frame and turned round the reference
    // point; the clipping rectangle stays upright, as a device rectangle.
    RECT clip_rect = {};
    bool have_rect = rect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    if (have_rect) clip_rect = RectToDevice(st, *rect);
    uint32_t bk = ColorToPixel(st.bk_color, cv.mono);
    // The rectangle is filled before the run, which would otherwise be covered.
    if (have_rect && (options & ETO_OPAQUE)) FillDeviceRect(cv, clip_rect, bk);
    const RECT* clip = have_rect && (options & ETO_CLIPPED) ? &clip_rect : nullptr;
    uint32_t pixel = ColorToPixel(st.text_color, cv.mono);
    std::vector<int64_t> pens(offsets.begin(), offsets.end());
    DrawTurnedRun(cv, f, sf, text, n, pens, ox - origin.x, oy - origin.y, origin.x, origin.y, turns, pixel,
                  st.bk_mode == OPAQUE ? &bk : nullptr, clip);
    // The pixels were changed behind cairo's back, so it must be told before it uses the surface
    // again.
    cairo_surface_mark_dirty(cv.surface);
    // Keeps the next block from drawing the same run a second time, upright.
    drawable = false;
  }
  if (drawable) {
    RECT clip_rect = {};
    bool have_rect = rect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    if (have_rect) clip_rect = RectToDevice(st, *rect);
    uint32_t bk = ColorToPixel(st.bk_color, cv.mono);
    if (have_rect && (options & ETO_OPAQUE)) FillDeviceRect(cv, clip_rect, bk);
    const RECT* clip = have_rect && (options & ETO_CLIPPED) ? &clip_rect : nullptr;
    // The cell comes after the rectangle and before the glyphs, which blend into it. It spans the
    // run's advance width and one ascent plus descent.
    if (st.bk_mode == OPAQUE && n > 0) {
      RECT cell = {Clamp32(ox), Clamp32(oy - sf.ascent), Clamp32(ox + width), Clamp32(oy + sf.descent)};
      if (clip != nullptr) cell = RectIntersection(cell, *clip);
      FillDeviceRect(cv, cell, bk);
    }
    uint32_t pixel = ColorToPixel(st.text_color, cv.mono);
    // Leaves out the final offset, because DrawGlyphs adds the last character's width to the last
    // pen position itself.
    std::vector<int64_t> pens(offsets.begin(), offsets.begin() + int64_t(n));
    if (n > 0) DrawGlyphs(cv, f, sf, text, n, pens, ox, oy, pixel, clip);
    auto line = [&](int64_t yy) {
      RECT r = {Clamp32(ox), Clamp32(yy), Clamp32(ox + width), Clamp32(yy + sf.underline_thickness)};
      if (clip != nullptr) r = RectIntersection(r, *clip);
      FillDeviceRect(cv, r, pixel);
    };
    if (n > 0 && f->lf.lfUnderline) line(oy + sf.underline_pos);
    if (n > 0 && f->lf.lfStrikeOut) line(oy - sf.ascent / 3);
    cairo_surface_mark_dirty(cv.surface);
  }
  if (update_cp) {
    // Left-aligned text moves the position right by its width, right-aligned text moves it left,
    // centred text not at all: at 1:1 with a width of 40, x = 100 becomes 140, 60 or stays. The
    // sign is applied after the conversion, so both directions round alike.
    int64_t adv = (st.text_align & TA_CENTER) == TA_RIGHT ? -width : width;
    if ((st.text_align & TA_CENTER) != TA_CENTER)
      st.position.x = Clamp32(int64_t(st.position.x) + (adv >= 0 ? 1 : -1) * DeviceToLogicalX(dc, std::llabs(adv)));
  }
  return TRUE;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
  // A negative count is refused here and does not mean null-terminated, as it does in DrawTextA.
  if (count < 0) return FALSE;
  return ExtTextOutA(hdc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

// Strips the prefixes, splits the text into lines, measures them, and then either reports the size
// or draws line by line through ExtTextOutA. The result is the height of all lines in logical
// units, or 0 for a bad argument.
int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || rect == nullptr || text == nullptr) return 0;
  std::string s = count < 0 ? std::string(text) : std::string(text, size_t(count));
  // The character after a single "&" is the mnemonic, underlined in
  // single-line text; "&&" shows one ampersand.
  size_t mnemonic = std::string::npos;
  if (!(format & DT_NOPREFIX)) {
    std::string out;
    // "A&&B &C" becomes "A&B C" with mnemonic 4, an index into the stripped text. Only the first
    // single "&" is remembered; later ones, and one at the very end, are just removed.
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '&') {
        if (i + 1 < s.size() && s[i + 1] == '&') {
          out += '&', ++i;
        } else if (i + 1 < s.size() && mnemonic == std::string::npos) {
          mnemonic = out.size();
        }
        continue;
      }
      out += s[i];
    }
    s = out;
  }
  TEXTMETRICA tm;
  GetTextMetricsA(hdc, &tm);
  int line_h = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  auto width_of = [&](const std::string& t) {
    SIZE sz = {0, 0};
    GetTextExtentPoint32A(hdc, t.data(), int(t.size()), &sz);
    return int(sz.cx);
  };
  auto expand = [&](std::string t) {
    if (!(format & DT_EXPANDTABS)) return t;
    std::string o;
    // A tab becomes eight spaces wherever it stands; it does not align to a column.
    for (char c : t) o += c == '\t' ? std::string(8, ' ') : std::string(1, c);
    return o;
  };
  // Lines: at newlines unless single-line; word breaks when asked.
  std::vector<std::string> lines;
  int box_w = rect->right - rect->left;
  if (format & DT_SINGLELINE) {
    // Line ends are dropped without a space in their place, so the words on either side join.
    std::string t;
    for (char c : s)
      if (c != '\r' && c != '\n') t += c;
    lines.push_back(expand(t));
  } else {
    size_t start = 0;
    // The comparison includes the end, so an empty text yields one empty line and "a\n" yields two
    // lines, the second empty.
    while (start <= s.size()) {
      // A line ends at CR, LF or CR LF alike.
      size_t end = s.find_first_of("\r\n", start);
      std::string para = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
      para = expand(para);
      if ((format & DT_WORDBREAK) && box_w > 0) {
        std::string cur;
        size_t i = 0;
        while (i < para.size()) {
          size_t j = para.find(' ', i);
          // The word keeps the space after it, so joining words restores the original spacing.
          std::string word = para.substr(i, j == std::string::npos ? std::string::npos : j - i + 1);
          std::string trial = cur + word;
          std::string trimmed = trial;
          while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
          // Trailing spaces do not count towards the width. The test on cur puts a word wider than
          // the box on a line of its own, unbroken. With characters 10 wide and a box of 60, "one
          // two three" gives three lines, since "one two" needs 70.
          if (!cur.empty() && width_of(trimmed) > box_w) {
            while (!cur.empty() && cur.back() == ' ') cur.pop_back();
            lines.push_back(cur);
            cur = word;
          } else {
            cur = trial;
          }
          i = j == std::string::npos ? para.size() : j + 1;
        }
        while (!cur.empty() && cur.back() == ' ') cur.pop_back();
        lines.push_back(cur);
      } else {
        lines.push_back(para);
      }
      if (end == std::string::npos) break;
      // CR LF counts as one line end and is stepped over as a pair; LF CR would count as two.
      start = end + (s[end] == '\r' && end + 1 < s.size() && s[end + 1] == '\n' ? 2 : 1);
    }
  }
  int total_h = line_h * int(lines.size());
  int widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, width_of(l));
  // Only the right and bottom edges change, and nothing is drawn. The width is that of the widest
  // line, which may be more or less than the box that was passed in.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total_h;
    return total_h;
  }
  int y = rect->top;
  // Vertical placement applies to single-line text only; several lines start at the top.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - line_h) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - line_h;
  }
  // The positions computed below are top left corners, so the caller's alignment is set aside.
  // This also turns TA_UPDATECP off, which would make ExtTextOutA ignore x and y.
  UINT old_align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
  for (const std::string& l : lines) {
    int w = width_of(l);
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - w) / 2;
    else if (format & DT_RIGHT) x = rect->right - w;
    UINT opts = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    ExtTextOutA(hdc, x, y, opts, rect, l.data(), UINT(l.size()), nullptr);
    // Without a mnemonic the index is npos, which fails the comparison. Expanded tabs shift the
    // characters, so the index would no longer fit and the underline is left out.
    if ((format & DT_SINGLELINE) && mnemonic < l.size() && !(format & DT_EXPANDTABS)) {
      SIZE before = {0, 0}, ch = {0, 0};
      GetTextExtentPoint32A(hdc, l.data(), int(mnemonic), &before);
      GetTextExtentPoint32A(hdc, l.data() + mnemonic, 1, &ch);
      // A bar one unit high just under the baseline: with y = 100 and ascent 12 it runs from 113
      // to 114.
      RECT under = {x + before.cx, y + tm.tmAscent + 1, x + before.cx + ch.cx, y + tm.tmAscent + 2};
      if (!(format & DT_NOCLIP)) IntersectRect(&under, &under, rect);
      HBRUSH pen = CreateSolidBrush(GetTextColor(hdc));
      if (!IsRectEmpty(&under)) FillRect(hdc, &under, pen);
      DeleteObject(pen);
    }
    y += line_h;
  }
  SetTextAlign(hdc, old_align);
  return total_h;
}

// Draws in gray either through the callback, which gets data as it is, or, without one, by taking
// data as a pointer to the text. The last two arguments are ignored. Colour, background mode and
// origin are put back afterwards.
BOOL GrayStringA(HDC hdc, HBRUSH brush, GRAYSTRINGPROC proc, LPARAM data, int count, int x, int y,
                 int, int) {
  if (DcGet(hdc) == nullptr) return FALSE;
  // A solid brush given grays the text in its colour; without one the
  // system's gray-text colour is used.
  COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
  LOGBRUSH lb{};
  if (brush != 0 && GetObjectA(brush, sizeof lb, &lb) == int(sizeof lb) && lb.lbStyle == BS_SOLID)
    gray = lb.lbColor;
  COLORREF old_color = SetTextColor(hdc, gray);
  int old_mode = SetBkMode(hdc, TRANSPARENT);
  BOOL ok = TRUE;
  if (proc != nullptr) {
    POINT old_org;
    // Moves the origin to (x, y), so a callback that draws at (0, 0) lands there.
    OffsetViewportOrgEx(hdc, x, y, &old_org);
    ok = proc(hdc, data, count);
    SetViewportOrgEx(hdc, old_org.x, old_org.y, nullptr);
  } else {
    const char* text = reinterpret_cast<const char*>(data);
    // A count of 0 or less means the text is null-terminated; a null pointer then gives length 0.
    int n = count > 0 ? count : (text != nullptr ? int(std::strlen(text)) : 0);
    ok = TextOutA(hdc, x, y, text, n);
  }
  SetBkMode(hdc, old_mode);
  SetTextColor(hdc, old_color);
  return ok;
}
