// The software raster under every drawing call: a DC's pixels and clip
// (Canvas), coverage masks that shapes are rasterised into, sources (a
// colour or a brush) and the binary and ternary raster operations, done
// on the 0x00RRGGBB pixels of the surface.
//
// A shape is first rasterised into a mask, so each of its pixels is
// touched once by the raster operation however its parts overlap.
#pragma once

#include "dc_internal.h"
#include "gdi_objects_internal.h"

#include <cstdint>
#include <vector>

namespace voka {

// Pixel of a colour on a colour or a monochrome surface.
uint32_t ColorToPixel(COLORREF color, bool mono);
COLORREF PixelToColor(uint32_t pixel);
// The nearer of black and white.
uint32_t MonoPixel(uint32_t pixel);

uint32_t Rop2Apply(int rop2, uint32_t pen, uint32_t dst);
// One ternary raster operation by its index byte (bits 16-23 of the code).
uint32_t Rop3Apply(uint8_t rop, uint32_t pat, uint32_t src, uint32_t dst);
inline bool Rop3UsesPattern(uint8_t r) { return ((r >> 4) & 0x0F) != (r & 0x0F); }
inline bool Rop3UsesSource(uint8_t r) { return ((r >> 2) & 0x33) != (r & 0x33); }
inline bool Rop3UsesDest(uint8_t r) { return ((r >> 1) & 0x55) != (r & 0x55); }

// The pixels a DC may draw on now.
struct Canvas {
  cairo_surface_t* surface = nullptr;
  uint32_t* pixels = nullptr;
  int stride = 0;  // in pixels
  int width = 0;
  int height = 0;
  int ox = 0;  // surface pixel of device point (0,0)
  int oy = 0;
  bool mono = false;
  bool alpha = false;  // ARGB32: written pixels get an opaque alpha byte
  // A surface without pixels to read (a PDF page, a recording): drawing
  // goes through cairo, and operations that read the destination are
  // left out.
  bool vector = false;
  // Cleared for a canvas that is only read: its surface is then not marked
  // as changed (it may meanwhile be the source of a recording).
  bool writes = true;
  std::vector<RECT> clip;  // device coordinates, non-overlapping
  RECT clip_box = {0, 0, 0, 0};

  Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas();

  uint32_t* At(int dx, int dy) { return pixels + (int64_t)(dy + oy) * stride + (dx + ox); }
  bool Visible(int dx, int dy) const;
  void Put(int dx, int dy, uint32_t v) { *At(dx, dy) = alpha ? (v | 0xFF000000u) : (v & 0x00FFFFFFu); }
  uint32_t Get(int dx, int dy) { return *At(dx, dy) & 0x00FFFFFFu; }
};

// Opens the DC's pixels for drawing. use_dc_clip false ignores the
// program's clipping region (only the window system's bounds apply).
// False when the DC has nothing to draw on.
bool CanvasOpen(DcRecord* dc, Canvas* canvas, bool use_dc_clip = true);

// The same, also for surfaces without pixels (the canvas is then a vector
// one: pixels is null).
bool CanvasOpenAny(DcRecord* dc, Canvas* canvas, bool use_dc_clip = true);

// Whether a binary raster operation's result depends on the destination.
bool Rop2UsesDest(int rop2);
struct Source;
// Fills device rectangles of a vector canvas (clipped here) with a source
// under a raster operation that does not read the destination. Brushes
// become repeating tiles, so fills stay shapes rather than pixels.
void VectorFill(Canvas& canvas, const std::vector<RECT>& rects, const Source& src, int rop2);
// Paints result pixels (0x00RRGGBB) of box on a vector canvas where the
// have-flag is set, as runs of equal colour.
void VectorPaint(Canvas& canvas, const RECT& box, const std::vector<uint32_t>& pixels,
                 const std::vector<uint8_t>& have);

// The visible area of a DC in device coordinates, before the program's
// clip: the window's client area or paint rectangle, or the bitmap.
bool DcDeviceBounds(DcRecord* dc, RECT* bounds);

struct Mask {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<uint8_t> bits;

  void Init(const RECT& box);
  bool Empty() const { return w <= 0 || h <= 0; }
  bool Contains(int64_t x, int64_t y) const {
    return x >= x0 && y >= y0 && x < x0 + w && y < y0 + h;
  }
  bool Get(int64_t x, int64_t y) const {
    return Contains(x, y) && bits[(size_t)(y - y0) * w + (x - x0)] != 0;
  }
  void Set(int64_t x, int64_t y) {
    if (Contains(x, y)) bits[(size_t)(y - y0) * w + (x - x0)] = 1;
  }
  void Clear(int64_t x, int64_t y) {
    if (Contains(x, y)) bits[(size_t)(y - y0) * w + (x - x0)] = 0;
  }
  // Pixels [xa, xb) of row y.
  void SetSpan(int64_t y, int64_t xa, int64_t xb);
  void Subtract(const Mask& other);  // same box
  void Merge(const Mask& other);     // same box
};

// The common part of two rectangles; empty ones keep their top-left.
RECT RectIntersection(const RECT& a, const RECT& b);

// The box a shape's mask needs: the canvas clip box, grown by one pixel so
// that outlines are not invented at the clip edge, cut to the shape.
RECT MaskBox(const Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom);

// What a mask is painted with.
struct Source {
  enum Kind { kSolid, kBrush, kNone } kind = kNone;
  uint32_t pixel = 0;
  const GdiBrush* brush = nullptr;
  uint32_t brush_pixel = 0;  // BS_SOLID and hatch lines
  uint32_t fore = 0;         // monochrome patterns: bit 0
  uint32_t back = 0;         // hatch gaps and monochrome pattern bit 1
  bool opaque = true;        // hatch gaps drawn in `back`
  POINT origin = {0, 0};
  bool mono = false;
};

Source SolidSource(uint32_t pixel);
// A brush as the DC paints with it (its colours, background mode and
// brush origin). A null or hollow brush gives a source of kind kNone.
Source BrushSource(const DcRecord* dc, const GdiBrush* brush, bool mono);
// The source pixel at a device point; false where it leaves the pixel
// alone (a hollow brush, a hatch gap in transparent mode).
bool SourcePixel(const Source& s, int x, int y, uint32_t* out);

void PaintMask(Canvas& canvas, const Mask& mask, const Source& src, int rop2);

// Bits of the six hatches in an 8 x 8 cell.
bool HatchBit(ULONG_PTR hatch, int x, int y);

// ------------------------------------------------------------ geometry
struct DPoint {
  double x;
  double y;
};

// Fills polygons (vertices on pixel corners) with the even-odd or
// winding rule, sampling pixel centres.
void FillPolygons(Mask& mask, const std::vector<std::vector<DPoint>>& polys, bool winding);
// A rectangle [l, r) x [t, b) with elliptic corners of radii rx, ry (an
// ellipse when they are half the sides), sampled at pixel centres.
void FillRoundRect(Mask& mask, double l, double t, double r, double b, double rx, double ry);
void FillDisc(Mask& mask, double cx, double cy, double radius);
// Pixels of filled with a 4-neighbour outside it.
void Boundary(const Mask& filled, Mask* out);

// Dash pattern of a cosmetic pen, advanced pixel by pixel along a line.
struct LineStyle {
  const uint8_t* lengths = nullptr;  // on, off, on, off ...; null = solid
  int count = 0;
  int period = 0;
  int64_t pos = 0;
  bool On() const;
};
LineStyle StyleFor(int pen_style);

// A one-pixel line from (x0,y0) towards (x1,y1), the end excluded unless
// include_end. Dash pixels go to on, gap pixels to gap (when not null).
void ThinLine(Mask* on, Mask* gap, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
              LineStyle* style, bool include_end);

// A wide line along pts (pixel-centre coordinates) with the pen's caps,
// joins and, for geometric pens, dashes.
struct StrokeStyle {
  double width = 1;
  UINT cap = PS_ENDCAP_ROUND;
  UINT join = PS_JOIN_ROUND;
  std::vector<double> dashes;  // on, off ... in pixels; empty = solid
};
void StrokePath(Mask& mask, const std::vector<DPoint>& pts, bool closed, const StrokeStyle& st);

}  // namespace voka
