/*
 * Offers the popup control's messages as plain calls and makes such controls at run time. Calls
 * that read or set the shown item resolve a window and go through Send, which answers 0 when the
 * window is gone; appending and deleting items work on the menu list by control id instead.
 * Controls made here get a subclass procedure that keeps the active window's tool tip informed and
 * then calls the one class procedure they all share.
 */
#include "core/menus/popup_control_calls.h"

#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_defs.h"

#include "platform/controls.h"

namespace {

// The class procedure that run-time popup controls were subclassed from.
WNDPROC g_saved_proc = nullptr;

// An id of -1 means that the record's window is the control itself. Otherwise a missing control
// comes back as 0, which Send accepts.
HWND ControlOf(QELWindowRecord* record, int32_t id) {
  if (record == nullptr || record->window == 0) return 0;
  if (id == -1) return IsWindow(record->window) ? record->window : HWND(0);
  return GetDlgItem(record->window, id);
}

int32_t Send(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  if (control == 0 || !IsWindow(control)) return 0;
  return static_cast<int32_t>(SendMessageA(control, message, wparam, lparam));
}

// Movement switches the tip on and relays the event so that it can time its display; a left press
// hides the tip until the mouse moves again. The message then continues to the control in either
// case.
LRESULT CALLBACK PopupControlSubclass(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN) {
    QELWindowRecord* active = QELGetActiveWindow();
    HWND tip = active != nullptr ? active->tooltip : HWND(0);
    if (tip != 0 && IsWindow(tip)) {
      if (message == WM_MOUSEMOVE) {
        SendMessageA(tip, TTM_ACTIVATE, 1, 0);
        // TTM_RELAYEVENT expects a whole MSG, but a window procedure receives only four of its
        // fields, so time and pointer position are fetched separately.
        MSG relay{};
        relay.hwnd = hwnd;
        relay.message = message;
        relay.wParam = wparam;
        relay.lParam = lparam;
        relay.time = GetMessageTime();
        GetCursorPos(&relay.pt);
        SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
      } else {
        SendMessageA(tip, TTM_ACTIVATE, 0, 0);
      }
    }
  }
  WNDPROC next = g_saved_proc != nullptr ? g_saved_proc : QELPopupMenuProc;
  return CallWindowProcA(next, hwnd, message, wparam, lparam);
}

}  // namespace

QELCommandId QELPopupAppendItem(QELWindowRecord* record, int32_t id, const char* text) {
  // With -1 the list key is read from the control window; any other id is used as the key
  // directly, without looking for a control.
  if (id == -1) return QELPopupAppendItem(ControlOf(record, -1), text);
  return QELAppendMenuItem(id, text);
}

QELCommandId QELPopupAppendItem(HWND control, const char* text) {
  if (control == 0 || !IsWindow(control)) return 0;
  return QELAppendMenuItem(GetDlgCtrlID(control), text);
}

void QELPopupDeleteItem(QELWindowRecord* record, int32_t id) {
  if (id == -1) {
    HWND control = ControlOf(record, -1);
    if (control != 0) QELDeleteMenuItem(GetDlgCtrlID(control));
    return;
  }
  QELDeleteMenuItem(id);
}

void QELPopupDeleteItem(HWND, int32_t id) { QELDeleteMenuItem(id); }

int32_t QELPopupGetCurrent(QELWindowRecord* record, int32_t id) {
  return Send(ControlOf(record, id), QELM_POPUPGETCUR, 0, 0);
}

int32_t QELPopupGetCurrent(HWND control) { return Send(control, QELM_POPUPGETCUR, 0, 0); }

int32_t QELPopupSetCurrent(QELWindowRecord* record, int32_t id, int32_t choice) {
  // For a string list choice counts from 1; for other kinds it is an item number or a full menu
  // identifier.
  return Send(ControlOf(record, id), QELM_POPUPSETCUR, static_cast<WPARAM>(choice), 0);
}

int32_t QELPopupSetCurrent(HWND control, int32_t choice) {
  return Send(control, QELM_POPUPSETCUR, static_cast<WPARAM>(choice), 0);
}

int32_t QELPopupSetVisibleString(QELWindowRecord* record, int32_t id, int32_t focused,
                                 const char* text) {
  return Send(ControlOf(record, id), QELM_POPUPSETSTR, static_cast<WPARAM>(focused),
              reinterpret_cast<LPARAM>(text));
}

int32_t QELPopupSetVisibleString(HWND control, int32_t focused, const char* text) {
  return Send(control, QELM_POPUPSETSTR, static_cast<WPARAM>(focused),
              reinterpret_cast<LPARAM>(text));
}

HWND QELCreatePopupControl(QELWindowRecord* parent, int32_t id, uint32_t style, POINT point,
                           int32_t width, int32_t height) {
  if (id == 0 || (style & kQELPopupControlStyle) == 0) return 0;
  if (parent == nullptr || parent->window == 0 || !IsWindow(parent->window)) return 0;
  // Has to come before the window is created, since the control looks up its definition while
  // handling WM_CREATE. If creation fails, this use is given back below.
  QELPopupAddMenuDef(id);
  // For a child window the menu argument carries the control id, which is how the new control
  // finds its definition.
  HWND control = CreateWindowExA(0, "POPUP", "", WS_CHILD | WS_VISIBLE, point.x, point.y, width,
                                 height, parent->window, static_cast<HMENU>(id),
                                 QELGetInstance(), nullptr);
  if (control == 0) {
    QELPopupRemoveMenuDef(id);
    return 0;
  }
  WNDPROC previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PopupControlSubclass)));
  // Kept from the first control only, as all of them have the same class. The comparison prevents
  // the subclass from being saved as its own successor, which would make it call itself without
  // end.
  if (g_saved_proc == nullptr && previous != PopupControlSubclass) g_saved_proc = previous;
  return control;
}
