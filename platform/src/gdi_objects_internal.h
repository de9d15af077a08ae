// Records behind the drawing-object handles (pens, brushes, bitmaps,
// regions) and the lookups the drawing files share.
#pragma once

#include "dc_internal.h"
#include "platform/gdi.h"
#include "platform/handles.h"
#include "platform/windows.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace voka {

struct GdiBrush {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  ULONG_PTR hatch = 0;
  // A pattern brush keeps its own copy of the bitmap's pixels.
  int pattern_width = 0;
  int pattern_height = 0;
  bool pattern_mono = false;
  HBITMAP pattern_source = 0;
  std::vector<uint32_t> pattern;
  bool stock = false;
};

struct GdiPen {
  UINT style = PS_SOLID;   // full style word (type, caps, joins, style)
  int width = 0;           // logical units; 0 = one pixel
  COLORREF color = 0;
  bool extended = false;   // made by ExtCreatePen
  LOGBRUSH brush = {BS_SOLID, 0, 0};  // as given to ExtCreatePen
  GdiBrush fill;  // what a geometric pen paints with
  std::vector<DWORD> user_style;
  bool stock = false;
};


struct GdiBitmap {
  int width = 0;
  int height = 0;
  int bits_pixel = 32;  // 1 or 32 (24 is kept as 32 in memory)
  int declared_bits = 32;
  cairo_surface_t* surface = nullptr;  // RGB24 pixels; monochrome is 0 or 0xFFFFFF
  HDC selected_in = 0;
  bool stock = false;
  ~GdiBitmap() {
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
};

struct GdiRegion {
  std::vector<RECT> rects;  // canonical y-x banded list
};

GdiPen* PenGet(HPEN h);
GdiBrush* BrushGet(HBRUSH h);
GdiBitmap* BitmapGet(HBITMAP h);
GdiRegion* RegionGet(HRGN h);

// The stock handle for an id of GetStockObject; 0 for an unknown id.
HGDIOBJ StockHandle(int id);

// The pen and brush a DC draws with now: its selection, or the stock
// default when nothing or a deleted object is selected.
const GdiPen* DcPen(const DcRecord* dc);
const GdiBrush* DcBrush(const DcRecord* dc);

// Largest bitmap the layer makes (pixels per side, and in all).
constexpr int kMaxBitmapSide = 16384;
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 24;

// A new RGB24 surface filled with fill (0x00RRGGBB); null when too big.
cairo_surface_t* NewPixelSurface(int width, int height, uint32_t fill);

// A geometric pen paints with a private copy of its brush.
const GdiBrush* PenFill(const GdiPen* pen);

// The 1 x 1 monochrome bitmap a new memory DC holds.
HBITMAP GdiDefaultBitmap();

// Makes a DC draw on a bitmap (memory DCs).
void DcAttachBitmap(DcRecord* dc, HBITMAP h);

// Registers the brush filler with the window files (once).
void GdiEnsureBrushFill();
// Fills a rectangle in device coordinates with a brush (PATCOPY), for the
// window files' background erasing.
bool GdiFillDeviceRect(HDC hdc, const RECT& rect, HBRUSH brush);

// Seams for the areas that own other kinds of objects and devices.
// The fonts area replaces the placeholder objects behind the stock font
// handles (HandleReplace) and installs these so that DeleteObject and
// GetObject reach its fonts.
struct GdiFontHooks {
  bool (*destroy)(HFONT font) = nullptr;          // true when it owned it
  int (*get_object)(HFONT font, int size, void* out) = nullptr;
};
void GdiSetFontHooks(const GdiFontHooks& hooks);
// The printer area makes DCs for devices other than "DISPLAY" and answers
// GetDeviceCaps for them.
using GdiDeviceFactory = HDC (*)(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devmode,
                                 bool information_only);
using GdiCapsHook = bool (*)(DcRecord* dc, int index, int* value);
void GdiSetDeviceFactory(GdiDeviceFactory factory);
void GdiSetCapsHook(GdiCapsHook hook);

}  // namespace voka
