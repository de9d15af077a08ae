// Virtual mapping of the drawing DCs and the conversions between virtual
// units and device pixels, rounding half away from zero.
#include "core/drawing/drawing_state.h"

#include "core/service_calls/fonts_and_bitmaps.h"

#include <climits>
#include <cstdio>

namespace {

// Keeps the relation between virtual units and pixels, both in the DCs and in arithmetic of its
// own. QELSetMapping stores the two rectangles, then QELApplyMapping loads them into the drawing
// and target DCs and refreshes font metrics and pixel size. Lengths are converted here from the
// stored rectangles, whereas points and rectangles go through the target DC and so also follow its
// window origin. Intermediate values are 64 bits wide, and results are clamped by this helper.
int32_t Clamp(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// a / b rounded half away from zero; every division truncates.
int64_t RoundDiv(int64_t a, int64_t b) {
  // The half divisor must push away from zero, so it takes the quotient's sign: -7 / 2 becomes (-7
  // - 1) / 2 = -4, and 7 / 2 becomes 4.
  int64_t sign = (a < 0 && b > 0) || (b < 0 && a > 0) ? -1 : 1;
  return (a + sign * (b / 2)) / b;
}

int32_t MapCoord(int32_t v, int32_t from_lo, int32_t from_hi, int32_t to_lo, int32_t to_hi) {
  // An empty source span cannot be scaled; returning the value as it is also avoids a division by
  // zero.
  if (from_hi == from_lo) return v;
  // Mapping 5 from 0..96 to 0..720 gives 5 * 720 = 3600, and 3600 / 96 = 37.5 rounds to 38.
  int64_t num = (static_cast<int64_t>(to_hi) - to_lo) * (static_cast<int64_t>(v) - from_lo);
  // The product of two 32-bit spans fits in 64 bits; the quotient is
  // clamped back into the program's 32-bit coordinates.
  return Clamp(to_lo + RoundDiv(num, static_cast<int64_t>(from_hi) - from_lo));
}

void ApplyTo(HDC dc) {
  if (dc == 0) return;
  const QELDrawingState& s = qelDrawing();
  SetMapMode(dc, MM_TEXT);
  // Extents take effect only in a scalable mode; in MM_TEXT the calls below that set them would be
  // ignored.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, s.virt.left, s.virt.top, nullptr);
  SetWindowExtEx(dc, Clamp(static_cast<int64_t>(s.virt.right) - s.virt.left),
                 Clamp(static_cast<int64_t>(s.virt.bottom) - s.virt.top), nullptr);
  SetViewportOrgEx(dc, s.local.left, s.local.top, nullptr);
  SetViewportExtEx(dc, Clamp(static_cast<int64_t>(s.local.right) - s.local.left),
                   Clamp(static_cast<int64_t>(s.local.bottom) - s.local.top), nullptr);
}

void ResetOne(HDC dc) {
  if (dc == 0) return;
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
}

void Convert(POINT* points, int count, bool to_virtual) {
  HDC dc = qelDrawing().target_dc;
  // Without a target DC the points are left as they are.
  if (dc == 0 || points == nullptr) return;
  if (to_virtual) {
    DPtoLP(dc, points, count);
  } else {
    LPtoDP(dc, points, count);
  }
}

}  // namespace

void QELSetMapping(const RECT* local, const RECT* virtual_rect) {
  if (local == nullptr || virtual_rect == nullptr) return;
  QELDrawingState& s = qelDrawing();
  s.local = *local;
  // The local rectangle is inclusive, so 0..95 is stored as 0..96 to span 96 pixels. The virtual
  // rectangle is stored unchanged.
  s.local.right = qelAddPixel(local->right, 1);
  s.local.bottom = qelAddPixel(local->bottom, 1);
  s.virt = *virtual_rect;
  QELApplyMapping();
}

void QELApplyMapping() {
  QELDrawingState& s = qelDrawing();
  ApplyTo(s.drawing_dc);
  // While output is redirected both DCs need the mapping, since conversions use the target DC.
  if (s.target_dc != s.drawing_dc) ApplyTo(s.target_dc);
  // Set before the pixel size is updated, because QELXVirtual and QELYVirtual return their input
  // while this is 0.
  s.mapped = 1;
  QELUpdateFontMetrics();
  QELUpdatePixelSize();
}

int QELResetMapping() {
  QELDrawingState& s = qelDrawing();
  if (!s.mapped) return 0;
  // Cleared before QELUpdatePixelSize, which then yields 1 by 1.
  s.mapped = 0;
  ResetOne(s.drawing_dc);
  if (s.target_dc != s.drawing_dc) ResetOne(s.target_dc);
  QELUpdatePixelSize();
  return 1;
}

void QELApplyWindowOrigin(int32_t x, int32_t y) {
  const QELDrawingState& s = qelDrawing();
  if (s.recording && s.drawing_dc != 0) {
    // The recording DC gets the origin shifted by the recording offset; the target DC below gets
    // it unshifted.
    SetWindowOrgEx(s.drawing_dc, qelAddPixel(x, s.recording_x), qelAddPixel(y, s.recording_y),
                   nullptr);
  }
  if (s.target_dc != 0) SetWindowOrgEx(s.target_dc, x, y, nullptr);
}

// Tells whether a mapping is in the DCs now; the record's kQELVirtualOn flag is kept separately.
int QELIsVirtualOn() { return qelDrawing().mapped; }

int32_t QELXLocal(int32_t n) {
  const QELDrawingState& s = qelDrawing();
  if (!s.mapped) return n;
  // The length is laid off from the left edge, mapped, and the mapped edge taken away again. With
  // virtual 100..820 on 96 pixels, 75 becomes 175, lands 10 pixels in, and returns 10.
  int32_t x = MapCoord(qelAddPixel(s.virt.left, n), s.virt.left, s.virt.right, s.local.left,
                       s.local.right);
  return Clamp(static_cast<int64_t>(x) - s.local.left);
}

int32_t QELYLocal(int32_t n) {
  const QELDrawingState& s = qelDrawing();
  if (!s.mapped) return n;
  int32_t y = MapCoord(qelAddPixel(s.virt.top, n), s.virt.top, s.virt.bottom, s.local.top,
                       s.local.bottom);
  return Clamp(static_cast<int64_t>(y) - s.local.top);
}

int32_t QELXVirtual(int32_t n) {
  const QELDrawingState& s = qelDrawing();
  if (!s.mapped) return n;
  // The inverse of QELXLocal up to rounding: at 720 units on 96 pixels, 1 pixel gives 8 units, and
  // 8 units give 1 pixel again.
  int32_t x = MapCoord(qelAddPixel(s.local.left, n), s.local.left, s.local.right, s.virt.left,
                       s.virt.right);
  return Clamp(static_cast<int64_t>(x) - s.virt.left);
}

int32_t QELYVirtual(int32_t n) {
  const QELDrawingState& s = qelDrawing();
  if (!s.mapped) return n;
  int32_t y = MapCoord(qelAddPixel(s.local.top, n), s.local.top, s.local.bottom, s.virt.top,
                       s.virt.bottom);
  return Clamp(static_cast<int64_t>(y) - s.virt.top);
}

void QELMapPoint(POINT* point, const RECT* from, const RECT* to) {
  if (point == nullptr || from == nullptr || to == nullptr) return;
  point->x = MapCoord(point->x, from->left, from->right, to->left, to->right);
  point->y = MapCoord(point->y, from->top, from->bottom, to->top, to->bottom);
}

void QELMapRect(RECT* rect, const RECT* from, const RECT* to) {
  if (rect == nullptr) return;
  QELMapPoint(reinterpret_cast<POINT*>(&rect->left), from, to);
  // Relies on right and bottom lying next to each other in RECT, so the pair reads as a POINT.
  QELMapPoint(reinterpret_cast<POINT*>(&rect->right), from, to);
}

void QELLocalToVirtualPoint(POINT* point) { Convert(point, 1, true); }
void QELVirtualToLocalPoint(POINT* point) { Convert(point, 1, false); }
void QELLocalToVirtualRect(RECT* rect) {
  if (rect != nullptr) Convert(reinterpret_cast<POINT*>(&rect->left), 2, true);
}
void QELVirtualToLocalRect(RECT* rect) {
  if (rect != nullptr) Convert(reinterpret_cast<POINT*>(&rect->left), 2, false);
}

// The vertical resolution is used, and MulDiv rounds to nearest: at 96 pixels per inch, 120 units
// give 16 pixels.
int32_t DeciPointsToPixels(int32_t n) { return MulDiv(n, qelDrawing().pixels_y, 720); }

int32_t PixelsToDeciPoints(int32_t n) {
  int32_t dpi = qelDrawing().pixels_y;
  // MulDiv returns -1 for a zero divisor, so an unset resolution is caught and gives 0.
  return dpi == 0 ? 0 : MulDiv(n, 720, dpi);
}

void QELDumpDCMapping(HDC dc, const char* title) {
  if (dc == 0) return;
  POINT vo{}, wo{};
  SIZE ve{}, we{};
  GetViewportOrgEx(dc, &vo);
  GetViewportExtEx(dc, &ve);
  GetWindowOrgEx(dc, &wo);
  GetWindowExtEx(dc, &we);
  RECT clip{};
  GetClipBox(dc, &clip);
  char line[256];
  // snprintf cuts the text to the buffer, so a very long title can push the numbers out of the
  // line.
  std::snprintf(line, sizeof line, "%s\nview (%d,%d) - (%d,%d)  virt (%d,%d) - (%d,%d)",
                title != nullptr ? title : "", static_cast<int>(vo.x), static_cast<int>(vo.y),
                static_cast<int>(ve.cx), static_cast<int>(ve.cy), static_cast<int>(wo.x),
                static_cast<int>(wo.y), static_cast<int>(we.cx), static_cast<int>(we.cy));
  OutputDebugStringA(line);
  std::snprintf(line, sizeof line, "\nCLIP (%d, %d, %d, %d)\n", static_cast<int>(clip.left),
                static_cast<int>(clip.top), static_cast<int>(clip.right),
                static_cast<int>(clip.bottom));
  OutputDebugStringA(line);
}
