// Window, rectangle and input utilities.
#include "core/framework/window_utils.h"

#include "core/drawing/drawing_layer.h"
#include "core/framework/startup.h"

#include <algorithm>

namespace {

// Kept outside the shared framework state, so qelResetWindowTable leaves it as it is.
int32_t g_dde_window_made = 0;

bool Live(const QELWindowRecord* record) { return record != nullptr && record->window != 0; }

// Only the high bit, which says the key is down now, is kept; the result is 0x8000 or 0, not 1.
int32_t KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0 ? 0x8000 : 0; }

}  // namespace

void QELInsetRect(RECT* rect, int32_t dx, int32_t dy) {
  if (rect == nullptr) return;
  // Positive amounts shrink the rectangle and negative ones grow it. Nothing stops the edges from
  // crossing: left 10 and right 20 with dx 6 become 16 and 14.
  rect->left += dx;
  rect->right -= dx;
  rect->top += dy;
  rect->bottom -= dy;
}

void QELOffsetRect(RECT* rect, int32_t dx, int32_t dy) {
  if (rect == nullptr) return;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
}

int QELIntersectRect(RECT* destination, const RECT* a, const RECT* b) {
  if (destination == nullptr || a == nullptr || b == nullptr) return 0;
  // Working on converted copies leaves the inputs untouched, and since the destination is written
  // last it may be the same rectangle as a or b.
  RECT ma = *a, mb = *b;
  QELToMSRect(&ma);
  QELToMSRect(&mb);
  RECT r{std::max(ma.left, mb.left), std::max(ma.top, mb.top), std::min(ma.right, mb.right),
         std::min(ma.bottom, mb.bottom)};
  bool empty = r.right <= r.left || r.bottom <= r.top;
  if (empty) r = RECT{0, 0, 0, 0};
  // An empty result goes through this conversion too, so callers should test the return value
  // rather than expect a zero rectangle.
  MSToQELRect(&r);
  *destination = r;
  return empty ? 0 : 1;
}

int QELEqualRect(const RECT* a, const RECT* b) {
  if (a == nullptr || b == nullptr) return 0;
  return a->left == b->left && a->top == b->top && a->right == b->right &&
                 a->bottom == b->bottom
             ? 1
             : 0;
}

int QELPtInRect(POINT point, const RECT* rect) {
  if (rect == nullptr) return 0;
  // The right and bottom edges are taken as exclusive: with left 0 and right 10, x 9 is inside and
  // x 10 is not.
  return point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                 point.y < rect->bottom
             ? 1
             : 0;
}

int32_t QELScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }
int32_t QELScrollBarHeight() { return GetSystemMetrics(SM_CYHSCROLL); }

void QELValidateRect(QELWindowRecord* record, const RECT* rect) {
  if (Live(record)) ValidateRect(record->window, rect);
}

void QELUpdateWindow(QELWindowRecord* record) {
  if (Live(record)) UpdateWindow(record->window);
}

// The system keeps a display count, so each hide has to be balanced by one QELShowCursor.
void QELHideCursor() { ShowCursor(FALSE); }
void QELShowCursor() { ShowCursor(TRUE); }

int32_t QELAltKey() { return KeyDown(VK_MENU); }
int32_t QELCtrlKey() { return KeyDown(VK_CONTROL); }
int32_t QELShiftKey() { return KeyDown(VK_SHIFT); }

void QELGetWindowSize(QELWindowRecord* record, RECT* rect) {
  if (rect == nullptr) return;
  *rect = RECT{0, 0, 0, 0};
  // The result is in screen coordinates; the rectangle was zeroed first, so a missing window gives
  // an empty one.
  if (Live(record)) GetWindowRect(record->window, rect);
}

void QELSetWindowSize(QELWindowRecord* record, const RECT* rect) {
  if (!Live(record) || rect == nullptr) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  // Reading the current placement first keeps the fields not changed below, such as the minimized
  // and maximized positions.
  if (!GetWindowPlacement(record->window, &placement)) return;
  placement.rcNormalPosition = *rect;
  // The show command is applied together with the rectangle, so it is chosen to keep a hidden
  // window hidden and to leave the activation alone.
  placement.showCmd = IsWindowVisible(record->window) ? SW_SHOWNOACTIVATE : SW_HIDE;
  SetWindowPlacement(record->window, &placement);
}

int QELColorsEqual(const COLORREF* a, const COLORREF* b) {
  if (a == nullptr || b == nullptr) return 0;
  return *a == *b ? 1 : 0;
}

void QELDebugOutput(const char* text) {
  if (text != nullptr) OutputDebugStringA(text);
}

int qelWithinDoubleClickTime() {
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
  // 32.
  return GetTickCount() - qelFramework().last_click_tick < GetDoubleClickTime() ? 1 : 0;
}

int QELStartedForDDE() { return qelStartup().dde_start; }
void QELSetDDEWindowMade(int32_t value) { g_dde_window_made = value; }
int32_t QELGetDDEWindowMade() { return g_dde_window_made; }
