// Activation, showing, titles, sizes, window data slots, scroll flags,
// push buttons and coordinate conversions of framework windows.
#include "core/drawing/drawing_layer.h"
#include "core/files/resource_data.h"
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/service_calls/styled_text.h"

#include <cstring>

namespace {

// Works on windows through their records: activation, titles, sizes, data slots, buttons and
// coordinates. Functions that need the window first check that the record is live, and otherwise
// do nothing or return zero. MDI children also need WM_MDIACTIVATE sent to their client, as
// z-order calls alone don't tell it which child is active. This pointer links two calls:
// qelRememberEventWindow sets it, and qelActivateRememberedWindow later activates that window.
QELWindowRecord* g_remembered = nullptr;

bool Live(const QELWindowRecord* record) { return record != nullptr && record->window != 0; }

}  // namespace

void QELMakeWindowActive(QELWindowRecord* record) {
  if (!Live(record)) return;
  HWND frame = qelFramework().frame;
  // The frame is restored first, since a child inside a minimised frame would stay out of sight.
  if (frame != 0 && IsIconic(frame)) ShowWindow(frame, SW_RESTORE);
  if (IsIconic(record->window)) ShowWindow(record->window, SW_RESTORE);
  BringWindowToTop(record->window);
  if (record->flags & kQELMDIChild) {
    SendMessageA(qelFramework().mdi_client, WM_MDIACTIVATE, record->window, 0);
  }
  HWND edit = qelInPlaceEditWindow();
  // An open in-place edit inside this window keeps the keyboard; focusing the window itself would
  // take it away.
  if (edit != 0 && IsChild(record->window, edit)) {
    SetFocus(edit);
  } else {
    SetFocus(record->window);
  }
}

// Raises the window without activating it through SetWindowPos; unlike QELMakeWindowActive it
// restores nothing and sets no focus itself.
void QELMakeWindowCurrent(QELWindowRecord* record) {
  if (!Live(record)) return;
  SetWindowPos(record->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The MDI client gives its active child the focus only while the frame
  // is the active window.
  if (record->flags & kQELMDIChild) SendMessageA(qelFramework().mdi_client, WM_MDIACTIVATE, record->window, 0);
}

// The record only has to be live; it is the frame that gets activated.
void QELActivateFrame(QELWindowRecord* record) {
  if (Live(record) && qelFramework().frame != 0) SetActiveWindow(qelFramework().frame);
}

void QELShowWindow(QELWindowRecord* record, int show) {
  if (!Live(record)) return;
  ShowWindow(record->window, show ? SW_SHOW : SW_HIDE);
  // Paints what is pending now instead of waiting for the message queue.
  UpdateWindow(record->window);
}

// Only marks the whole client area for erasing and repainting; the drawing comes with the next
// WM_PAINT.
void QELClearWindow(QELWindowRecord* record) {
  if (Live(record)) InvalidateRect(record->window, nullptr, TRUE);
}

LRESULT QELSendMessage(QELWindowRecord* record, UINT message, WPARAM wparam, LPARAM lparam) {
  // A dead record gives the same 0 as a window answering 0, which QELCloseAllWindows takes as a
  // refusal.
  if (!Live(record)) return 0;
  return SendMessageA(record->window, message, wparam, lparam);
}

void QELSetWindowTitle(QELWindowRecord* record, const char* title) {
  if (!Live(record) || title == nullptr) return;
  char text[256] = {};
  std::strncpy(text, title, sizeof text - 1);
  size_t n = std::strlen(text);
  // Drops one final full stop: "Plan." becomes "Plan" and "Plan..." becomes "Plan..". The cut to
  // 255 characters comes first, so the stop may be one from the middle of a longer title.
  if (n > 0 && text[n - 1] == '.') text[n - 1] = '\0';
  SetWindowTextA(record->window, text);
}

void QELGetWindowTitle(QELWindowRecord* record, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = '\0';
  if (Live(record)) GetWindowTextA(record->window, buffer, size);
}

// Takes a fifteenth off every side of the master window's work area. A client area of 1500 by 900
// gives right 1501 and bottom 901, steps of 100 and 60, and so 100, 60, 1401, 841.
void QELGetDefaultChildWindowSize(RECT* rect) {
  if (rect == nullptr) return;
  QELWorkSize(QELMasterWindow(), rect);
  int32_t dx = (rect->right - rect->left) / 15;
  int32_t dy = (rect->bottom - rect->top) / 15;
  rect->left += dx;
  rect->right -= dx;
  rect->top += dy;
  rect->bottom -= dy;
}

void QELWorkSize(QELWindowRecord* record, RECT* rect) {
  if (rect == nullptr) return;
  *rect = RECT{0, 0, 0, 0};
  if (!Live(record)) return;
  GetClientRect(record->window, rect);
  // The result reaches one past the client rectangle on the right and bottom; a dead record leaves
  // all zeros.
  rect->right += 1;
  rect->bottom += 1;
}

int QELSetWindowSize2(QELWindowRecord* record, const RECT* rect, int repaint) {
  if (!Live(record) || rect == nullptr) return 0;
  // The 64-bit subtraction cannot overflow even with extreme edges. Extents are plain differences,
  // so 10 to 210 is 200 wide; 0 is allowed, negative or above 32767 is refused.
  int64_t w = static_cast<int64_t>(rect->right) - rect->left;
  int64_t h = static_cast<int64_t>(rect->bottom) - rect->top;
  if (w < 0 || h < 0 || w > 0x7FFF || h > 0x7FFF) return 0;
  return MoveWindow(record->window, rect->left, rect->top, static_cast<int>(w),
                    static_cast<int>(h), repaint) ? 1 : 0;
}

int32_t QELGetWindowData(QELWindowRecord* record, int32_t slot) {
  // Slots run from 0 to 4 and lie four bytes apart, so slot 3 is at offset 12. A bad slot reads as
  // 0, just like a stored 0.
  if (!Live(record) || slot < 0 || slot > 4) return 0;
  return GetWindowLongA(record->window, slot * 4);
}

void QELSetWindowData(QELWindowRecord* record, int32_t value, int32_t slot) {
  if (!Live(record) || slot < 0 || slot > 4) return;
  SetWindowLongA(record->window, slot * 4, value);
}

void QELSetScrollFlag(QELWindowRecord* record, int32_t bar) {
  // Bar 1 is the vertical one, any other value the horizontal. Only the record's flag changes, not
  // the window's style.
  if (record != nullptr) record->flags |= bar == 1 ? kQELVScroll : kQELHScroll;
}

void QELClearScrollFlag(QELWindowRecord* record, int32_t bar) {
  if (record != nullptr) record->flags &= ~(bar == 1 ? kQELVScroll : kQELHScroll);
}

uint32_t QELHasScrollFlag(const QELEvent* event) {
  if (event == nullptr || event->record == nullptr) return 0;
  // Returns the flag bit itself, not 1; every message but WM_VSCROLL tests the horizontal flag.
  return event->record->flags & (event->message == WM_VSCROLL ? kQELVScroll : kQELHScroll);
}

// Sizes the button from its loaded text and writes the moved edge back to the caller's rectangle,
// so that the caller can see where the button ends.
int QELAddPushButton(QELWindowRecord* record, int32_t string_id, int32_t control_id, RECT* rect,
                     int right_aligned, uint32_t extra_style) {
  if (!Live(record) || rect == nullptr) return 0;
  char text[41] = {};
  if (QELLoadString(string_id, text, sizeof text) <= 0) return 0;
  // Three characters more than the text leave a margin: "OK" asks for the width of 5.
  int32_t width = QELSysXSize(static_cast<int32_t>(std::strlen(text)) + 3);
  if (right_aligned) {
    rect->left = rect->right - width;
  } else {
    rect->right = rect->left + width;
  }
  // The bottom row counts as part of the button: top 10 and bottom 29 make 20.
  int32_t height = rect->bottom - rect->top + 1;
  HWND button = CreateWindowExA(0, "button", text, extra_style | WS_CHILD | WS_VISIBLE,
                                rect->left, rect->top, width, height, record->window,
                                static_cast<HMENU>(control_id), QELGetInstance(), nullptr);
  // Creation may have failed, but the window gets the focus either way.
  SetFocus(record->window);
  return button != 0 ? 1 : 0;
}

void QELClientToScreen(QELWindowRecord* record, POINT* point) {
  if (Live(record) && point != nullptr) ClientToScreen(record->window, point);
}

void QELScreenToClient(QELWindowRecord* record, POINT* point) {
  if (Live(record) && point != nullptr) ScreenToClient(record->window, point);
}

void QELClientToScreenRect(QELWindowRecord* record, RECT* rect) {
  if (!Live(record) || rect == nullptr) return;
  // Relies on the layout of RECT, where left, top and right, bottom each lie in memory like a
  // POINT.
  ClientToScreen(record->window, reinterpret_cast<POINT*>(&rect->left));
  ClientToScreen(record->window, reinterpret_cast<POINT*>(&rect->right));
}

void QELScreenToClientRect(QELWindowRecord* record, RECT* rect) {
  if (!Live(record) || rect == nullptr) return;
  ScreenToClient(record->window, reinterpret_cast<POINT*>(&rect->left));
  ScreenToClient(record->window, reinterpret_cast<POINT*>(&rect->right));
}

void qelRememberEventWindow(const QELEvent* event) {
  if (event == nullptr) return;
  // Window handles are 32 bits wide: the activation messages carry the
  // whole handle; the high word alone names one only for 16-bit handles.
  QELWindowRecord* record =
      qelRecordOfWindow(static_cast<HWND>(static_cast<uint32_t>(event->lparam)));
  // The fallback takes the high word as a handle. If that finds nothing either, null is stored and
  // the earlier window is forgotten.
  if (record == nullptr) record = qelRecordOfWindow(static_cast<HWND>(HIWORD(event->lparam)));
  g_remembered = record;
}

void qelActivateRememberedWindow() {
  // The record may have been emptied since it was remembered, so its handle is checked again.
  if (g_remembered != nullptr && g_remembered->window != 0 &&
      (g_remembered->flags & kQELMDIChild) != 0) {
    SendMessageA(qelFramework().mdi_client, WM_MDIACTIVATE, g_remembered->window, 0);
  }
}

// Reads the position from the first two bytes of a resource, low byte first: 03 00 is 3. A missing
// or shorter resource gives 0.
int32_t qelGetWindowMenuPosition() {
  uint32_t size = 0;
  HGLOBAL block = QELExternalLoadExternalData2(RT_RCDATA, 15001, GetModuleHandleA(nullptr), &size);
  if (block == 0) return 0;
  const auto* bytes = static_cast<const unsigned char*>(QELLockResource(block));
  int32_t position =
      bytes != nullptr && size >= 2 ? static_cast<int32_t>(voka::GetLE16(bytes)) : 0;
  // The position has been copied out by now; the byte pointer must not be used after this.
  QELUnlockResource(block);
  QELFreeResource(block);
  return position;
}

void qelDestroyMenuTree(HMENU menu) {
  if (menu == 0) return;
  // Runs backwards because removing an item shifts those behind it. A failed count of -1 skips the
  // loop.
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    HMENU sub = GetSubMenu(menu, i);
    if (sub == 0) continue;
    // Taken out first, so that the parent no longer names a destroyed menu.
    RemoveMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    qelDestroyMenuTree(sub);
  }
  DestroyMenu(menu);
}
