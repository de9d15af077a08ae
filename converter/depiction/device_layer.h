// The graphics device layer: one graphics context that maps logical points
// to 16-bit device units and hands every primitive to the driver of the
// context's device. Drivers are installed into per-device slots.
#pragma once

#include <cstdint>
#include <cstdio>

struct FileBuffer;
struct QvxPoint;

constexpr uint16_t HD_WMF = 0x0020;
constexpr uint16_t HD_WPG = 0x1010;
constexpr uint16_t HD_EPS = 0x1020;
constexpr uint16_t HD_CGM = 0x1030;
constexpr uint16_t HD_HPGL = 0x1040;

struct HdGC {
  uint16_t device;
  FileBuffer* buffer;
  FILE* file;
  uint16_t device_flags;
  int16_t coord_width;
  int16_t pen_up;
  int16_t dev_x1, dev_y1, dev_x2, dev_y2;
  int16_t cur_x, cur_y;
  uint16_t text_style;
  int16_t font_height;
  int32_t log_char_w, log_char_h;
  int16_t dev_char_w, dev_char_h;
  uint16_t line_width;
  int32_t log_x1, log_y1, log_x2, log_y2;
  uint16_t res_x, res_y;
  int32_t origin_x, origin_y;
  int32_t scale_x, scale_y;
  int16_t flip_y;
  uint32_t metafile;
  uint32_t last_object;
};

struct HdDevPoint {
  int16_t x, y;
};

// One device's driver; every entry may be null (the step is then skipped).
struct HdDriver {
  void (*init)(HdGC* gc);
  void (*end)(HdGC* gc);
  void (*set_line_width)(HdGC* gc, int width);
  void (*move_to)(HdGC* gc, HdDevPoint p);
  void (*line_to)(HdGC* gc, HdDevPoint from, HdDevPoint to);
  void (*char_out)(HdGC* gc, HdDevPoint p, int c);
  void (*text_out)(HdGC* gc, HdDevPoint p, const char* text);
  void (*centred_text)(HdGC* gc, HdDevPoint p, const char* text);
  void (*text_select)(HdGC* gc, HdDevPoint size, int style);
  void (*polygon)(HdGC* gc, int count, const HdDevPoint* points, int fill);
  void (*circle)(HdGC* gc, HdDevPoint centre, int16_t radius);
};

// The driver slots: drivers register here; null empties a slot.
void HdSetDriver(uint16_t device, const HdDriver* driver);
const HdDriver* HdGetDriver(uint16_t device);
// Device flags and default resolution of a device code (0 when unknown).
uint16_t HdDeviceFlagsOf(uint16_t device);
uint16_t HdDefaultResolution(uint16_t device);

HdGC* HdAllocGC();
void HdFreeGC(HdGC* gc);
void HdSetCurrentGC(HdGC* gc);
HdGC* HdCurrentGC();
void HdDeviceResolution();
void HdRecalcGC();
HdDevPoint HdLogToPhys(int32_t x, int32_t y);
HdDevPoint HdLogToPhysUnits(int32_t w, int32_t h);
uint16_t HdDeviceFlags();

void HdMoveTo(int32_t x, int32_t y);
void HdLineTo(int32_t x, int32_t y);
void HdMoveToPhys(HdDevPoint p);
void HdLineToPhys(HdDevPoint p);
void HdChar(int32_t x, int32_t y, int c);
void HdText(int32_t x, int32_t y, const char* text);
void HdCentredText(HdDevPoint p, const char* text);
void HdTextSelect(int32_t char_w, int32_t char_h, int style);
void HdSetLineWidth(int width);
void HdPolygon(int count, const int32_t (*points)[2], int fill);
void HdCircle(int32_t cx, int32_t cy, int32_t r);
void HdDrawInit();
void HdEndDraw();
