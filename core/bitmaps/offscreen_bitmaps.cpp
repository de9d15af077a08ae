// Off-screen bitmaps and painting into them.
#include "core/bitmaps/offscreen_bitmaps.h"

#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_state.h"
#include "core/fonts/font_cache.h"

namespace {

// Locks the block for the length of a call.
class Locked {
 public:
  explicit Locked(HGLOBAL h) : h_(h), p_(h != 0 ? static_cast<QELOffscreenBitmap*>(GlobalLock(h)) : nullptr) {}
  ~Locked() {
    if (p_ != nullptr) GlobalUnlock(h_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  QELOffscreenBitmap* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr && GlobalSize(h_) >= sizeof(QELOffscreenBitmap); }

 private:
  HGLOBAL h_;
  QELOffscreenBitmap* p_;
};

// Device coordinates on the memory DC: the plain text mapping with both
// origins at the bitmap's corner.
void PlainMapping(HDC dc) {
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
}

HGLOBAL Make(const RECT* rect, bool mono) {
  if (rect == nullptr) return 0;
  int32_t vw = QELWidthRect(rect), vh = QELHeightRect(rect);
  int32_t dw = QELXLocal(vw), dh = QELYLocal(vh);
  if (vw <= 0 || vh <= 0 || dw <= 0 || dh <= 0) return 0;
  HDC window = QELGetTargetDC();
  HGLOBAL block = GlobalAlloc(GHND, sizeof(QELOffscreenBitmap));
  if (block == 0) return 0;
  HDC mem = CreateCompatibleDC(window);
  HBITMAP bm = 0;
  if (mem != 0) {
    if (mono) {
      bm = CreateBitmap(dw, dh, 1, 1, nullptr);
    } else {
      HDC screen = window != 0 ? window : GetDC(0);
      bm = CreateCompatibleBitmap(screen, dw, dh);
      if (window == 0) ReleaseDC(0, screen);
    }
  }
  if (mem == 0 || bm == 0) {
    if (bm != 0) DeleteObject(bm);
    if (mem != 0) DeleteDC(mem);
    GlobalFree(block);
    return 0;
  }
  auto* b = static_cast<QELOffscreenBitmap*>(GlobalLock(block));
  b->device_width = dw;
  b->device_height = dh;
  b->virtual_width = vw;
  b->virtual_height = vh;
  b->rect = *rect;
  QELToMSRect(&b->rect);
  b->memory_dc = mem;
  b->bitmap = bm;
  b->old_bitmap = SelectObject(mem, bm);
  b->monochrome = mono ? 1 : 0;
  SetMapMode(mem, MM_ANISOTROPIC);
  SetWindowOrgEx(mem, rect->left, rect->top, nullptr);
  SetWindowExtEx(mem, vw, vh, nullptr);
  SetViewportOrgEx(mem, 0, 0, nullptr);
  SetViewportExtEx(mem, dw, dh, nullptr);
  GlobalUnlock(block);
  return block;
}

}  // namespace

HGLOBAL QELNewOffscreenBitmap(const RECT* rect) { return Make(rect, false); }
HGLOBAL QELNewOffscreenMask(const RECT* rect) { return Make(rect, true); }

void QELBeginBitmapPaint(HGLOBAL h) {
  Locked b(h);
  if (!b) return;
  QELDrawingState& s = qelDrawing();
  b->saved_drawing_dc = s.drawing_dc;
  b->saved_window_dc = s.target_dc;
  b->saved_pen = s.realized_pen;
  b->saved_brush = s.realized_brush;
  b->saved_clip = s.drawing_dc != 0 ? 1 : 0;
  b->saved_xor = s.xor_on;
  QELGetClipArea(nullptr);
  s.drawing_dc = b->memory_dc;
  s.target_dc = b->memory_dc;
  qelForgetRealized();
  // The bitmap is painted plainly whatever the window does (a rubber band
  // drawn exclusive-or); the window's state comes back at the end.
  SetROP2(b->memory_dc, R2_COPYPEN);
  s.xor_on = 0;
  // Clip and clear in pixels: the rectangle converted through the mapping
  // falls one virtual unit short of the last row and column when a unit is
  // more than a pixel.
  if (HRGN all = CreateRectRgn(0, 0, b->device_width, b->device_height)) {
    SelectClipRgn(b->memory_dc, all);
    DeleteObject(all);
  }
  SaveDC(b->memory_dc);
  PlainMapping(b->memory_dc);
  if (b->monochrome || s.background_brush == 0) {
    PatBlt(b->memory_dc, 0, 0, b->device_width, b->device_height, WHITENESS);
  } else {
    RECT all{0, 0, b->device_width, b->device_height};
    FillRect(b->memory_dc, &all, s.background_brush);
  }
  RestoreDC(b->memory_dc, -1);
  // Drawing now makes its own pen and brush.
  qelForgetRealized();
}

void QELEndBitmapPaint(HGLOBAL h) {
  Locked b(h);
  if (!b) return;
  QELDrawingState& s = qelDrawing();
  if (s.drawing_dc == b->memory_dc) {
    SelectObject(b->memory_dc, GetStockObject(BLACK_PEN));
    SelectObject(b->memory_dc, GetStockObject(WHITE_BRUSH));
    if (s.realized_pen != 0) DeleteObject(s.realized_pen);
    if (s.realized_brush != 0) DeleteObject(s.realized_brush);
  }
  s.drawing_dc = b->saved_drawing_dc;
  s.target_dc = b->saved_window_dc;
  s.xor_on = b->saved_xor;
  // The window's own pen and brush are named again before its state comes
  // back, so that the restore selects them: the saved state holds stock
  // objects in their place, and a hollow shape drawn next would be filled
  // with the stock brush while the drawing state still calls it hollow.
  s.realized_pen = b->saved_pen;
  s.realized_brush = b->saved_brush;
  if (b->saved_clip) QELSetClipArea(nullptr);
  QELUpdateFontMetrics();
}

void QELInvertOffscreen(HGLOBAL h) {
  Locked b(h);
  if (!b) return;
  SaveDC(b->memory_dc);
  PlainMapping(b->memory_dc);
  SelectClipRgn(b->memory_dc, 0);
  PatBlt(b->memory_dc, 0, 0, b->device_width, b->device_height, DSTINVERT);
  RestoreDC(b->memory_dc, -1);
}

void QELBlitOffscreen(int32_t x, int32_t y, HGLOBAL h, DWORD rop) {
  Locked b(h);
  if (!b) return;
  HDC dc = qelGetDrawingDC();
  HDC window = QELGetTargetDC();
  if (dc == 0) return;
  if (window != 0 && GetMapMode(window) == MM_TEXT) {
    PlainMapping(b->memory_dc);
    BitBlt(dc, x, y, b->device_width, b->device_height, b->memory_dc, 0, 0, rop);
  } else {
    BitBlt(dc, x, y, b->rect.right - b->rect.left, b->rect.bottom - b->rect.top, b->memory_dc,
           b->rect.left, b->rect.top, rop);
  }
}

int QELFreeOffscreen(HGLOBAL h) {
  HBITMAP bm = qelOffscreenTakeBitmap(h);
  if (bm == 0) return 0;
  DeleteObject(bm);
  return 1;
}

HBITMAP qelOffscreenTakeBitmap(HGLOBAL h) {
  HBITMAP bm = 0;
  {
    Locked b(h);
    if (!b) return 0;
    SelectObject(b->memory_dc, b->old_bitmap);
    DeleteDC(b->memory_dc);
    bm = b->bitmap;
  }
  GlobalFree(h);
  return bm;
}

int32_t QELOffscreenPixelWidth(HGLOBAL h) {
  Locked b(h);
  return b ? b->device_width : 0;
}

HDC qelOffscreenDC(HGLOBAL h) {
  Locked b(h);
  return b ? b->memory_dc : 0;
}
