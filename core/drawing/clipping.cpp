// Clipping, scrolling, XOR drawing, rubber bands, saving the DC state
// around clipped drawing, and the DC state stack.
#include "core/drawing/drawing_state.h"

#include "core/framework/window_ops.h"
#include "core/service_calls/fonts_and_bitmaps.h"

#include <climits>

namespace {

// Controls where and how output lands: clip regions, window scrolling, inverting raster modes, and
// two separate ways of saving state. All of it works on the shared state from qelDrawing().
// Rectangles arrive inclusive and pass through this helper before GDI sees them. QELGetClipArea
// and QELSetClipArea save and restore the real DC and must be paired, while QELPushDCState and
// QELPopDCState keep their own small stack of bookkeeping entries and call neither SaveDC nor
// RestoreDC.
RECT Exclusive(const RECT& r) {
  RECT ms = r;
  QELToMSRect(&ms);
  return ms;
}

// Puts the current font and any realized pen and brush back after stock objects were selected in
// their place. A zero handle means nothing is realized yet, so that slot keeps its stock object.
void ReselectCurrent(HDC dc) {
  const QELDrawingState& s = qelDrawing();
  QELSelectCurrentFont(dc);
  if (s.realized_pen != 0) SelectObject(dc, s.realized_pen);
  if (s.realized_brush != 0) SelectObject(dc, s.realized_brush);
}

}  // namespace

void QELClipRect(const RECT* rect) {
  HDC dc = qelDrawing().target_dc;
  if (dc == 0 || rect == nullptr) return;
  RECT r = Exclusive(*rect);
  // SelectClipRgn takes device coordinates, unlike IntersectClipRect and ExcludeClipRect below, so
  // the corners are converted first.
  LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
  HRGN region = CreateRectRgn(r.left, r.top, r.right, r.bottom);
  if (region == 0) return;
  SelectClipRgn(dc, region);
  // SelectClipRgn works on a copy, so the region can be deleted at once.
  DeleteObject(region);
}

void QELIntersectClipRect(const RECT* rect) {
  HDC dc = qelDrawing().drawing_dc;
  if (dc == 0 || rect == nullptr) return;
  RECT r = Exclusive(*rect);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
}

void QELExcludeClipRect(const RECT* rect) {
  HDC dc = qelDrawing().drawing_dc;
  if (dc == 0 || rect == nullptr) return;
  RECT r = Exclusive(*rect);
  ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
}

void QELGetClipBox(RECT* rect) {
  if (rect == nullptr) return;
  *rect = RECT{0, 0, 0, 0};
  HDC dc = qelDrawing().drawing_dc;
  if (dc == 0) return;
  GetClipBox(dc, rect);
  MSToQELRect(rect);
}

void QELGetClipArea(void*) {
  HDC dc = qelDrawing().drawing_dc;
  if (dc == 0) return;
  // The saved state must name no object that may be deleted before the
  // restore.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SaveDC(dc);
  ReselectCurrent(dc);
}

int QELSetClipArea(void*) {
  HDC dc = qelDrawing().drawing_dc;
  if (dc == 0) return 0;
  // -1 takes the latest SaveDC level, so saves and restores must nest. The level brings the stock
  // objects back with it, hence the reselect.
  RestoreDC(dc, -1);
  ReselectCurrent(dc);
  return 1;
}

void QELScrollRect(const RECT* rect, int32_t dx, int32_t dy) {
  const QELDrawingState& s = qelDrawing();
  HDC dc = s.target_dc;
  if (dc == 0 || rect == nullptr || s.current_window == 0) return;
  RECT r = Exclusive(*rect);
  LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
  RECT clip{};
  GetClipBox(dc, &clip);
  LPtoDP(dc, reinterpret_cast<POINT*>(&clip), 2);
  // ScrollWindow works in client pixels, so both the rectangles and the distances are converted
  // from current units.
  ScrollWindow(s.current_window, QELXLocal(dx), QELYLocal(dy), &r, &clip);
}

void QELAutoScroll(QELWindowRecord* record, int32_t dx, int32_t dy) {
  if (record == nullptr || record->window == 0) return;
  HWND hwnd = record->window;
  if (dx != 0) SendMessageA(hwnd, WM_HSCROLL, dx > 0 ? 100 : 99, 0);
  if (dy != 0) SendMessageA(hwnd, WM_VSCROLL, dy > 0 ? 100 : 99, 0);
  // The scroll handlers run inside SendMessageA and may destroy the window.
  if (!IsWindow(hwnd)) return;
  SetCapture(hwnd);
  UpdateWindow(hwnd);
  // UpdateWindow paints synchronously, and a paint handler can move the capture, so it is taken
  // again.
  SetCapture(hwnd);
}

int QELXOR(int on) {
  QELDrawingState& s = qelDrawing();
  int previous = s.xor_on;
  // With R2_NOTXORPEN, drawing the same shape twice restores the pixels beneath it.
  if (s.target_dc != 0) SetROP2(s.target_dc, on ? R2_NOTXORPEN : R2_COPYPEN);
  s.xor_on = on ? 1 : 0;
  return previous;
}

void QELRubberBand(int on) {
  QELDrawingState& s = qelDrawing();
  int state = on ? 1 : 0;
  // Repeating the same state does nothing, so the capture is neither taken nor released twice.
  if (state == s.rubber_band) return;
  if (state) {
    HWND front = QELGetFrontWindow();
    if (front != 0) SetCapture(front);
    QELXOR(1);
  } else {
    ReleaseCapture();
    QELXOR(0);
  }
  s.rubber_band = state;
}

void QELPushDCState(int32_t identifier, int32_t kind, int32_t value) {
  QELDrawingState& s = qelDrawing();
  if (s.dc_count >= kQELDCStateDepth) {
    OutputDebugStringA("DC STACK OVERFLOW\n");
    return;
  }
  QELDCStateEntry& e = s.dc_stack[s.dc_count];
  e.identifier = identifier;
  QELUpdateFontMetrics();
  s.mapped = 0;
  s.opaque = 1;
  // With the mapping marked off just above, this sets the pixel size back to 1.
  QELUpdatePixelSize();
  e.value = value;
  e.kind = kind;
  if (kind == 0) qelForgetRealized();
  if (kind == 2) s.recording = 1;
  ++s.dc_count;
}

void QELPopDCState() {
  QELDrawingState& s = qelDrawing();
  if (s.dc_count <= 0) return;
  const QELDCStateEntry& e = s.dc_stack[s.dc_count - 1];
  if (e.kind == 0) {
    qelForgetRealized();
    s.mapped = 0;
  } else if (e.kind == 2) {
    s.recording = 0;
  } else if (e.kind == 3) {
    // Kind 3 ends by sending output back to the target DC.
    s.drawing_dc = s.target_dc;
  }
  --s.dc_count;
}

int32_t qelDCStateDepth() { return qelDrawing().dc_count; }
