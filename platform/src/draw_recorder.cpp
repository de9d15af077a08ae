// The test-only drawing log: the drawing calls report each primitive here
// while the log runs; the records carry logical and device points and the
// pen, brush and raster mode of the DC at that moment.
#include "draw_recorder_internal.h"
#include "font_internal.h"
#include "gdi_mapping.h"
#include "gdi_objects_internal.h"

#include <algorithm>
#include <cmath>

namespace voka {

// Keeps a list of drawing primitives in memory for a caller to inspect. Each DrawRecord hook asks
// Wanted first, lets Begin copy the DC's pen, brush and raster mode, puts in its own points or
// colours and ends in Add, which works out the device points and appends the record. The hooks
// share the flag, the window filter and the list. Stop only lowers the flag, so the records stay
// until Take, Clear or the next Start.
bool g_draw_recorder_on = false;

namespace {

HWND g_filter = 0;
std::vector<VokaDrawRecord> g_records;

// Metafile and information DCs are left out even while the log runs; a filter of 0 lets every
// window through.
bool Wanted(const DcRecord* dc) {
  if (!g_draw_recorder_on || dc == nullptr) return false;
  if (dc->kind == DcKind::Metafile || dc->kind == DcKind::Info) return false;
  return g_filter == 0 || dc->hwnd == g_filter;
}

POINT DevicePoint(const DcRecord* dc, int64_t x, int64_t y) {
  Pt64 d = ToDevice(dc->draw, x, y);
  return POINT{Clamp32(d.x), Clamp32(d.y)};
}

void FillBrush(VokaDrawRecord* r, const GdiBrush* b) {
  if (b == nullptr) {
    r->brush_style = BS_NULL;
    return;
  }
  r->brush_style = b->style;
  r->brush_color = b->color;
}

VokaDrawRecord Begin(const DcRecord* dc, VokaDrawKind kind) {
  VokaDrawRecord r;
  r.kind = kind;
  r.dc = dc->hdc;
  r.window = dc->hwnd;
  const GdiPen* pen = DcPen(dc);
  // A PS_NULL pen sets pen_none but still has its style, width and colour copied below; without a
  // pen those fields keep their defaults.
  if (pen == nullptr || (pen->style & PS_STYLE_MASK) == PS_NULL) {
    r.pen_none = true;
  }
  if (pen != nullptr) {
    r.pen_style = pen->style;
    r.pen_width = pen->width;
    r.pen_color = pen->color;
    // The width the shapes code paints with: one pixel for 0, else the
    // logical width scaled and rounded.
    double w = pen->width <= 0 ? 1.0 : std::fabs(pen->width * ScaleX(dc->draw));
    // With a width of 3 and a scale of 0.5, 1.5 rounds to 2; a result that rounds to 0 is raised
    // to 1.
    r.pen_device_width = int(std::clamp(std::round(w), 1.0, 65536.0));
  }
  FillBrush(&r, DcBrush(dc));
  r.rop2 = dc->draw.rop2;
  return r;
}

void Add(const DcRecord* dc, VokaDrawRecord r) {
  r.device.reserve(r.logical.size());
  // The mapping is read here, so a hook must run before the DC's mapping changes.
  for (const POINT& p : r.logical) r.device.push_back(DevicePoint(dc, p.x, p.y));
  g_records.push_back(std::move(r));
}

}  // namespace

void DrawRecordPoints(DcRecord* dc, VokaDrawKind kind, const POINT* points, int count) {
  if (!Wanted(dc) || points == nullptr || count < 0) return;
  VokaDrawRecord r = Begin(dc, kind);
  r.logical.assign(points, points + count);
  Add(dc, std::move(r));
}

void DrawRecordCoords(DcRecord* dc, VokaDrawKind kind, std::initializer_list<int32_t> xy) {
  if (!Wanted(dc)) return;
  VokaDrawRecord r = Begin(dc, kind);
  // Takes the values in pairs; of five values the last is dropped and two points remain.
  for (auto it = xy.begin(); it != xy.end() && it + 1 != xy.end(); it += 2)
    r.logical.push_back(POINT{*it, *(it + 1)});
  Add(dc, std::move(r));
}

void DrawRecordPolyPolygon(DcRecord* dc, const POINT* points, const INT* counts, int polygons) {
  if (!Wanted(dc) || points == nullptr || counts == nullptr) return;
  VokaDrawRecord r = Begin(dc, VOKA_DRAW_POLYPOLYGON);
  int64_t total = 0;
  for (int i = 0; i < polygons; ++i) {
    // A negative count drops the whole record, since nothing reaches the log before Add.
    if (counts[i] < 0) return;
    r.counts.push_back(counts[i]);
    total += counts[i];
  }
  r.logical.assign(points, points + total);
  Add(dc, std::move(r));
}

void DrawRecordPixel(DcRecord* dc, int x, int y, COLORREF color) {
  if (!Wanted(dc)) return;
  VokaDrawRecord r = Begin(dc, VOKA_DRAW_PIXEL);
  r.brush_style = BS_SOLID;
  r.brush_color = color;
  r.logical.push_back(POINT{x, y});
  Add(dc, std::move(r));
}

void DrawRecordText(DcRecord* dc, int x, int y, const char* text, size_t count) {
  if (!Wanted(dc)) return;
  VokaDrawRecord r = Begin(dc, VOKA_DRAW_TEXT);
  if (text != nullptr) r.text.assign(text, count);
  r.text_color = dc->draw.text_color;
  r.text_align = dc->draw.text_align;
  if (const FontObject* f = FontOfDc(dc)) {
    r.font_face = f->lf.lfFaceName;
    r.font_height = f->lf.lfHeight;
  }
  r.logical.push_back(POINT{x, y});
  Add(dc, std::move(r));
}

void DrawRecordRect(DcRecord* dc, VokaDrawKind kind, const RECT& rect, DWORD rop, HBRUSH brush) {
  if (!Wanted(dc)) return;
  VokaDrawRecord r = Begin(dc, kind);
  r.rop = rop;
  if (brush != 0) {
    // Win32 lets a system colour index plus one stand for a brush, so 6 means colour 5. Larger
    // values are looked up as handles, and a null result is recorded as BS_NULL.
    if (brush <= COLOR_INFOBK + 1) {
      r.brush_style = BS_SOLID;
      r.brush_color = GetSysColor(int(brush) - 1);
    } else {
      FillBrush(&r, BrushGet(brush));
    }
  }
  r.logical.push_back(POINT{rect.left, rect.top});
  r.logical.push_back(POINT{rect.right, rect.bottom});
  Add(dc, std::move(r));
}

}  // namespace voka

using namespace voka;

void VokaDrawRecorderStart(HWND window) {
  g_records.clear();
  g_filter = window;
  g_draw_recorder_on = true;
}

void VokaDrawRecorderStop(void) { g_draw_recorder_on = false; }

bool VokaDrawRecorderIsOn(void) { return g_draw_recorder_on; }

std::vector<VokaDrawRecord> VokaDrawRecorderTake(void) {
  std::vector<VokaDrawRecord> out;
  // The swap hands over the records and empties the log without stopping it.
  out.swap(g_records);
  return out;
}

void VokaDrawRecorderClear(void) { g_records.clear(); }
