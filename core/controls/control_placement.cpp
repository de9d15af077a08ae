/*
 * Shows, moves, measures and destroys controls through the Windows calls. A call that takes a
 * record looks the control up afresh by its id, so no state is kept here and a missing control is
 * left alone. Positions are client coordinates of the parent, as MoveWindow expects for a child
 * window. The text measurement at the end also gives the list boxes their horizontal extents.
 */
#include "core/controls/control_placement.h"

#include "core/controls/control_access.h"
#include "core/drawing/drawing_layer.h"

#include <cstring>

void QELToggleShowControl(QELWindowRecord* record, int32_t id, int show) {
  HWND control = id == -1 ? qelRecordWindow(record) : qelControlOf(record, id);
  if (control != 0) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

int32_t QELSetDlgItemRect(QELWindowRecord* record, int32_t id, const RECT* rect, int repaint) {
  HWND control = qelControlOf(record, id);
  if (control == 0 || rect == nullptr) return 0;
  MoveWindow(control, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
             repaint ? TRUE : FALSE);
  return 1;
}

void QELSetDlgItemPos(QELWindowRecord* record, int32_t id, int32_t x, int32_t y) {
  HWND control = qelControlOf(record, id);
  if (control != 0) SetWindowPos(control, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

int32_t QELOffsetDlgItem(QELWindowRecord* record, int32_t id, int32_t dx, int32_t dy, int repaint) {
  HWND control = qelControlOf(record, id);
  if (control == 0) return 0;
  RECT rect = qelRectInParent(control);
  // The offsets are virtual units and are converted first, while the rectangle is already in
  // pixels. With a left of 10, a right of 110 and a converted dx of 5, the control goes to 15 and
  // stays 100 wide.
  MoveWindow(control, rect.left + QELXLocal(dx), rect.top + QELYLocal(dy), rect.right - rect.left,
             rect.bottom - rect.top, repaint ? TRUE : FALSE);
  return 1;
}

int32_t qelHasDlgItem(QELWindowRecord* record, int32_t id) {
  return qelControlOf(record, id) != 0 ? 1 : 0;
}

void QELDestroyDlgItem(QELWindowRecord* record, int32_t id) {
  HWND control = qelControlOf(record, id);
  if (control != 0) DestroyWindow(control);
}

void QELDestroyControl(QELWindowRecord* record, int32_t id) {
  HWND control = id == -1 ? qelRecordWindow(record) : qelControlOf(record, id);
  if (control == 0 || !IsWindow(control)) return;
  HWND parent = GetParent(control);
  // Parent and area must be read before DestroyWindow, because the handle names nothing
  // afterwards.
  RECT area = qelRectInParent(control);
  DestroyWindow(control);
  if (parent == 0) return;
  InvalidateRect(parent, &area, TRUE);
  SetFocus(parent);
}

int32_t QELTextFitsControl(QELWindowRecord* record, int32_t id, const char* text) {
  HWND control = qelControlOf(record, id);
  if (control == 0 || text == nullptr) return 0;
  // Measured in the font the control draws with.
  int32_t width = qelControlTextWidth(control, text, nullptr);
  // A width of -1 means nothing could be measured; without this test it would count as fitting.
  if (width < 0) return 0;
  RECT rect{};
  GetWindowRect(control, &rect);
  return rect.right - rect.left >= width ? 1 : 0;
}

int32_t qelControlTextWidth(HWND control, const char* text, int32_t* average_width) {
  if (average_width != nullptr) *average_width = 0;
  HDC dc = GetDC(control);
  if (dc == 0) return -1;
  HGDIOBJ font = static_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0));
  // WM_GETFONT answers 0 for a control using the system font, which a fresh device context already
  // has selected.
  HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
  if (average_width != nullptr) {
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    *average_width = metrics.tmAveCharWidth;
  }
  if (old != 0) SelectObject(dc, old);
  ReleaseDC(control, dc);
  return extent.cx;
}
