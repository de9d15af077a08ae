// The device layer. Mapping uses fixed point with 11 fraction bits; the
// products are formed in 64 bits so that no logical extent can overflow.
#include "converter/depiction/device_layer.h"

#include <cmath>
#include <cstring>

#include "converter/perception/geometry.h"
#include "converter/depiction/wmf_driver.h"
#include "converter/store/mem_manager.h"

namespace {
// Maps logical coordinates to 16-bit device points and passes drawing calls to the driver
// registered for the current context's device. HdSetCurrentGC must come first; without a context
// the drawing calls do nothing. HdRecalcGC derives the origin and scale from the extents, and the
// conversions and logical drawing calls rely on them. The context also remembers the pen position,
// line width and text size, so each line starts where the previous call ended.
HdGC* g_current = nullptr;

struct Slot {
  uint16_t device;
  const HdDriver* driver;
};
// Devices have no driver until HdSetDriver supplies one; a device not listed here cannot be
// registered.
Slot g_slots[] = {{HD_WMF, nullptr}, {HD_WPG, nullptr}, {HD_EPS, nullptr}, {HD_CGM, nullptr},
                  {HD_HPGL, nullptr}};

// The result may be null, and a driver may leave entries null, as kCgm does, so callers test both
// before a call.
const HdDriver* Driver() { return g_current ? HdGetDriver(g_current->device) : nullptr; }

int16_t Clamp16(int64_t v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}

int CurrentWidth() { return g_current ? g_current->coord_width : 0; }
}  // namespace

void HdSetDriver(uint16_t device, const HdDriver* driver) {
  for (Slot& s : g_slots) {
    if (s.device == device) s.driver = driver;
  }
}

const HdDriver* HdGetDriver(uint16_t device) {
  for (const Slot& s : g_slots) {
    if (s.device == device) return s.driver;
  }
  return nullptr;
}

uint16_t HdDeviceFlagsOf(uint16_t device) {
  if (device == HD_EPS || device == HD_WPG) return 19;
  if (device == HD_WMF) return 3;
  return 0;
}

uint16_t HdDefaultResolution(uint16_t device) {
  switch (device) {
    case HD_WMF: return static_cast<uint16_t>(HwmfUnitsPerInch());
    case HD_WPG: return 1200;
    case HD_EPS: return 720;
    case HD_CGM: return 1000;
    case HD_HPGL: return 1000;
    default: return 0;
  }
}

// Zeroing matters: a new context starts with line width 0 and the pen at 0, 0. The caller owns the
// result and releases it with HdFreeGC.
HdGC* HdAllocGC() {
  QvxSetPointModeSource(CurrentWidth);
  auto* gc = static_cast<HdGC*>(HMemAllocLarge(sizeof(HdGC)));
  if (gc) std::memset(gc, 0, sizeof *gc);
  return gc;
}

void HdFreeGC(HdGC* gc) {
  if (!gc) return;
  // Keeps the global from pointing at freed memory.
  if (g_current == gc) g_current = nullptr;
  HMemFree(gc);
}

void HdSetCurrentGC(HdGC* gc) { g_current = gc; }
HdGC* HdCurrentGC() { return g_current; }

void HdDeviceResolution() {
  if (!g_current) return;
  uint16_t r = HdDefaultResolution(g_current->device);
  if (!r) return;
  g_current->res_x = g_current->res_y = r;
}

void HdRecalcGC() {
  HdGC* gc = g_current;
  if (!gc) return;
  gc->origin_x = gc->log_x1;
  gc->origin_y = gc->log_y1;
  int64_t lw = static_cast<int64_t>(gc->log_x2) - gc->log_x1;
  int64_t lh = static_cast<int64_t>(gc->log_y2) - gc->log_y1;
  int64_t dw = static_cast<int64_t>(gc->dev_x2) - gc->dev_x1;
  int64_t dh = static_cast<int64_t>(gc->dev_y2) - gc->dev_y1;
  // Scale is device units per logical unit times 2048: 250 over 10000 gives 51.2, cut to 51. An
  // empty extent gives scale 0, which puts every point at the same place on that axis.
  gc->scale_x = lw ? static_cast<int32_t>(dw * 2048 / lw) : 0;
  gc->scale_y = lh ? static_cast<int32_t>(dh * 2048 / lh) : 0;
}

HdDevPoint HdLogToPhys(int32_t x, int32_t y) {
  HdGC* gc = g_current;
  if (!gc) return HdDevPoint{0, 0};
  // Adding 1024, half of 2048, rounds instead of cutting. With scale 51, a point 10000 from the
  // origin gives 511024 / 2048 = 249.
  int64_t X = ((static_cast<int64_t>(x) - gc->origin_x) * gc->scale_x + 1024) / 2048;
  int64_t Y = ((static_cast<int64_t>(y) - gc->origin_y) * gc->scale_y + 1024) / 2048;
  // Flipped devices count y down from dev_y2, the others up from dev_y1.
  Y = gc->flip_y ? gc->dev_y2 - Y : gc->dev_y1 + Y;
  X = gc->dev_x1 + X;
  return HdDevPoint{Clamp16(X), Clamp16(Y)};
}

// Converts sizes, not positions: the origin is left out and the result is never negative.
HdDevPoint HdLogToPhysUnits(int32_t w, int32_t h) {
  HdGC* gc = g_current;
  if (!gc) return HdDevPoint{0, 0};
  int64_t X = (static_cast<int64_t>(gc->scale_x) * w + 1024) / 2048;
  int64_t Y = (static_cast<int64_t>(gc->scale_y) * h + 1024) / 2048;
  return HdDevPoint{Clamp16(X < 0 ? -X : X), Clamp16(Y < 0 ? -Y : Y)};
}

uint16_t HdDeviceFlags() { return g_current ? g_current->device_flags : 0; }

void HdMoveToPhys(HdDevPoint p) {
  HdGC* gc = g_current;
  if (!gc) return;
  // Only the metafile and PostScript devices have a pen to move; the
  // others start their lines from the remembered point.
  if (gc->device == HD_WMF || gc->device == HD_EPS) {
    if (const HdDriver* d = Driver(); d && d->move_to) d->move_to(gc, p);
  }
  gc->cur_x = p.x;
  gc->cur_y = p.y;
  gc->pen_up = 1;
}

void HdLineToPhys(HdDevPoint p) {
  HdGC* gc = g_current;
  if (!gc) return;
  HdDevPoint from{gc->cur_x, gc->cur_y};
  if (gc->device == HD_WPG) {
    int dx = p.x - from.x, dy = p.y - from.y;
    // A long line that is almost vertical or horizontal is straightened to the mean of its ends: x
    // of 100 and 104 both become 102. The pen then takes the moved end, so a joined line starts
    // there.
    if (std::abs(dx) < 5 && std::abs(dy) > 200) {
      int16_t m = static_cast<int16_t>((p.x + from.x) / 2);
      p.x = from.x = m;
    } else if (std::abs(dy) < 5 && std::abs(dx) > 200) {
      int16_t m = static_cast<int16_t>((p.y + from.y) / 2);
      p.y = from.y = m;
    }
  }
  if (const HdDriver* d = Driver(); d && d->line_to) d->line_to(gc, from, p);
  gc->cur_x = p.x;
  gc->cur_y = p.y;
  gc->pen_up = 0;
}

void HdMoveTo(int32_t x, int32_t y) { HdMoveToPhys(HdLogToPhys(x, y)); }
void HdLineTo(int32_t x, int32_t y) { HdLineToPhys(HdLogToPhys(x, y)); }

void HdChar(int32_t x, int32_t y, int c) {
  HdGC* gc = g_current;
  if (!gc) return;
  HdDevPoint p = HdLogToPhys(x, y);
  gc->cur_x = p.x;
  gc->cur_y = p.y;
  gc->pen_up = 1;
  // Spaces and control characters move the pen but draw nothing.
  if (c <= 32) return;
  if (const HdDriver* d = Driver(); d && d->char_out) d->char_out(gc, p, c);
}

void HdText(int32_t x, int32_t y, const char* text) {
  HdGC* gc = g_current;
  if (!gc) return;
  HdDevPoint p = HdLogToPhys(x, y);
  gc->cur_x = p.x;
  gc->cur_y = p.y;
  gc->pen_up = 1;
  if (const HdDriver* d = Driver(); d && d->text_out) d->text_out(gc, p, text);
}

void HdCentredText(HdDevPoint p, const char* text) {
  HdGC* gc = g_current;
  if (!gc) return;
  gc->cur_x = p.x;
  gc->cur_y = p.y;
  gc->pen_up = 1;
  // Other devices only have their pen position updated.
  if (gc->device != HD_WMF) return;
  if (const HdDriver* d = Driver(); d && d->centred_text) d->centred_text(gc, p, text);
}

void HdTextSelect(int32_t char_w, int32_t char_h, int style) {
  HdGC* gc = g_current;
  if (!gc) return;
  gc->text_style = static_cast<uint16_t>(style);
  HdDevPoint size = HdLogToPhysUnits(char_w, char_h);
  gc->log_char_w = char_w;
  gc->log_char_h = char_h;
  if (!HdDefaultResolution(gc->device)) return;
  // During this call the context still holds the previous device character size; the driver gets
  // the new one through size.
  if (const HdDriver* d = Driver(); d && d->text_select) d->text_select(gc, size, style);
  gc->dev_char_w = size.x;
  gc->dev_char_h = size.y;
}

void HdSetLineWidth(int width) {
  HdGC* gc = g_current;
  // An unchanged width sends nothing to the driver. As a new context holds 0, asking for 0 first
  // leaves the width chosen by the driver's init, which is 1 for CGM.
  if (!gc || width == gc->line_width) return;
  // A width with bit 15 set reaches the driver as 1, but is remembered as given for the comparison
  // above.
  int value = (width & 0x8000) ? 1 : width;
  if (gc->device == HD_WPG || gc->device == HD_EPS || gc->device == HD_CGM) {
    if (const HdDriver* d = Driver(); d && d->set_line_width) d->set_line_width(gc, value);
  }
  gc->line_width = static_cast<uint16_t>(width);
}

void HdPolygon(int count, const int32_t (*points)[2], int fill) {
  HdGC* gc = g_current;
  if (!gc || count <= 0) return;
  const HdDriver* d = Driver();
  HdDevPoint dev[64];
  // The fixed buffer limits a polygon to its first 64 points.
  int n = count > 64 ? 64 : count;
  for (int i = 0; i < n; ++i) dev[i] = HdLogToPhys(points[i][0], points[i][1]);
  if (d && d->polygon) d->polygon(gc, n, dev, fill);
  gc->cur_x = dev[n - 1].x;
  gc->cur_y = dev[n - 1].y;
}

void HdCircle(int32_t cx, int32_t cy, int32_t r) {
  HdGC* gc = g_current;
  if (!gc) return;
  if (gc->device == HD_CGM || gc->device == HD_HPGL) {
    // These devices get 36 chords of 10 degrees each; the 37th point returns to the first and
    // closes the outline.
    for (int i = 0; i <= 36; ++i) {
      double t = i / 36.0 * 6.283185308;
      int32_t x = static_cast<int32_t>(cx + r * std::sin(t));
      int32_t y = static_cast<int32_t>(cy + r * std::cos(t));
      if (i == 0) HdMoveTo(x, y);
      else HdLineTo(x, y);
    }
    return;
  }
  HdDevPoint c = HdLogToPhys(cx, cy);
  HdDevPoint rr = HdLogToPhysUnits(r, r);
  // The radius follows the x scale alone.
  if (const HdDriver* d = Driver(); d && d->circle) d->circle(gc, c, rr.x);
}

void HdDrawInit() {
  if (const HdDriver* d = Driver(); d && d->init) d->init(g_current);
}

void HdEndDraw() {
  if (const HdDriver* d = Driver(); d && d->end) d->end(g_current);
}
