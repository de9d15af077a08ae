// The window procedure of MDI children: mouse presses become framework
// messages unless they hit a button of the window's button list, closing
// asks the callback, activation is remembered.
#include "core/framework/window_ops.h"
#include "core/framework/window_procs.h"
#include "core/service_calls/dialogs_menus_controls.h"

#include "platform/controls.h"

namespace {

constexpr UINT kOwnerDrawButton = 4;  // ODT_BUTTON
constexpr UINT kEndScroll = 8;  // SB_ENDSCROLL
constexpr WPARAM kDeleteKey = 46;
constexpr WPARAM kDeleteCommand = 774;

// The right and bottom edges count as inside, unlike PtInRect: for a rectangle from 10 to 20, a
// point at x = 20 is still a hit.
bool InTracked(const RECT& r, POINT p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The coordinates must keep their sign. While the mouse is captured the pointer can be left of or
// above the client area, and -1 read as an unsigned word would be 65535.
POINT PointOf(LPARAM lparam) { return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

LRESULT ChildDefault(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefMDIChildProcA(hwnd, message, wparam, lparam);
}

// Handles messages of a window that has no table entry yet. WM_CREATE claims a free entry;
// messages that come before it get the default treatment.
LRESULT NewChild(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    QELWindowRecord* record = qelFreeEntry();
    if (record == nullptr) {
      // No room in the table: the window cannot be a framework window.
      PostMessageA(qelFramework().mdi_client, WM_MDIDESTROY, hwnd, 0);
    } else {
      record->window = hwnd;
      for (int slot = 0; slot < 5; ++slot) SetWindowLongA(hwnd, slot * 4, 0);
      // The entry holds the handle by now, so this message comes back through QELWChildProc, finds
      // the record and reaches the callback before WM_CREATE gets its default handling.
      SendMessageA(hwnd, QELM_CREATED, 0, 0);
    }
  }
  return ChildDefault(hwnd, message, wparam, lparam);
}

void TooltipOff() {
  QELWindowRecord* active = QELGetActiveWindow();
  if (active != nullptr && active->tooltip != 0) {
    SendMessageA(active->tooltip, TTM_ACTIVATE, FALSE, 0);
  }
}

// Starts a button press that MouseMove and Release carry on through st.window_tracking. The
// callback gets the raw message for a press on a button and QELM_MOUSEDOWN for a press elsewhere.
LRESULT Press(QELWindowRecord* record, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  QELFrameworkState& st = qelFramework();
  st.last_click_tick = GetTickCount();
  UINT event_message = QELM_MOUSEDOWN;
  uint32_t list = record->button_list;
  int32_t hit = list != 0 ? QELButtonHit(list, PointOf(lparam)) : -1;
  if (hit >= 0) {
    int32_t state = QELGetButtonState(list, hit);
    int32_t kind = QELGetButtonKind(list, hit);
    // A button in state 2, or one of kind 101 already in state 1, does not start tracking: the
    // focus stays where it is and the callback gets no event.
    if (state == 2 || (kind == 101 && state == 1)) {
      return ChildDefault(hwnd, message, wparam, lparam);
    }
    QELButtonTracking& t = st.window_tracking;
    t.tracking = 1;
    t.button_list = list;
    t.hit_index = hit;
    t.hit_id = QELGetButtonID(list, hit);
    t.hit_kind = kind;
    // The rectangle is kept from the moment of the press; later moves and the release are tested
    // against this copy.
    QELGetButtonRect(list, hit, &t.rect);
    QELDrawPushedButton(record, list, hit);
    t.pressed_shown = 1;
    // With the capture, moves and the release still arrive here after the pointer has left the
    // window, so Release can end the tracking.
    SetCapture(hwnd);
    event_message = message;
  }
  // The callback may run its own message loop. If the button comes up meanwhile and no framework
  // button is tracked, Release sees this flag and notes the release in pending_up with its point.
  // Both flags are cleared afterwards, so the next press starts fresh.
  st.mouse_down = 1;
  SetFocus(hwnd);
  TooltipOff();
  int32_t result = qelCallEvent(record, event_message, wparam, lparam);
  st.mouse_down = 0;
  st.pending_up = 0;
  return result;
}

LRESULT Release(QELWindowRecord* record, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  QELFrameworkState& st = qelFramework();
  QELButtonTracking& t = st.window_tracking;
  if (!t.tracking) {
    if (st.mouse_down) {
      st.pending_up = 1;
      st.pending_up_point = PointOf(lparam);
    }
    return qelCallEvent(record, QELM_MOUSEUP, wparam, lparam);
  }
  // Just the flag is reset. The list, index, kind and rectangle stay in place because the code
  // below still reads them.
  t.tracking = 0;
  ReleaseCapture();
  // Read again, since the callback that ran on the press may have changed the state.
  int32_t state = QELGetButtonState(t.button_list, t.hit_index);
  // Letting go outside the button, or on one now in state 2, cancels the click. Kinds outside 101
  // to 103 raise no QELM_BUTTON either.
  if (!InTracked(t.rect, PointOf(lparam)) || state == 2 || t.hit_kind < 101 ||
      t.hit_kind > 103) {
    return ChildDefault(hwnd, message, wparam, lparam);
  }
  if (t.hit_kind == 101) {
    // When the radio change is refused, the callback gets no QELM_BUTTON.
    if (!QELSetActiveRadio(record, t.button_list, t.hit_index)) return 0;
  } else if (t.hit_kind == 102) {
    QELRedrawButton(record, t.button_list, t.hit_index);
  } else {
    QELToggleListButton(record, t.button_list, t.hit_index);
  }
  // The callback gets the button's ID, taken at the press, and not its index in the list; lparam
  // still holds the release point.
  return qelCallEvent(record, QELM_BUTTON, static_cast<WPARAM>(t.hit_id), lparam);
}

LRESULT MouseMove(QELWindowRecord* record, HWND hwnd, UINT message, WPARAM wparam,
                  LPARAM lparam) {
  QELFrameworkState& st = qelFramework();
  if (st.current_cursor != 0) SetCursor(st.current_cursor);
  if (record->tooltip != 0) {
    MSG relay{hwnd, message, wparam, lparam, static_cast<DWORD>(GetMessageTime()), {}};
    // A press switches the active window's tooltip off through TooltipOff, so a move switches it
    // on again before the event is relayed.
    SendMessageA(record->tooltip, TTM_ACTIVATE, TRUE, 0);
    SendMessageA(record->tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
  }
  QELButtonTracking& t = st.window_tracking;
  if (t.tracking) {
    // pressed_shown remembers what is on the screen, so the button is redrawn when the pointer
    // crosses its edge and not on each move.
    bool inside = InTracked(t.rect, PointOf(lparam));
    if (inside && !t.pressed_shown) {
      QELDrawPushedButton(record, t.button_list, t.hit_index);
      t.pressed_shown = 1;
    } else if (!inside && t.pressed_shown) {
      QELRedrawButton(record, t.button_list, t.hit_index);
      t.pressed_shown = 0;
    }
  } else if (hwnd != QELGetFrontWindow()) {
    // Without tracking, a window that is not in front gets no move events in its callback.
    return ChildDefault(hwnd, message, wparam, lparam);
  }
  return qelCallEvent(record, message, wparam, lparam);
}

void MinMax(HWND hwnd, LPARAM lparam) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
  if (info == nullptr) return;
  RECT client{};
  GetClientRect(qelFramework().frame, &client);
  int frame_x = GetSystemMetrics(SM_CXFRAME);
  int frame_y = GetSystemMetrics(SM_CYFRAME);
  int caption = GetSystemMetrics(SM_CYCAPTION);
  // The maximized child must be larger than the frame's client area so that its borders fall
  // outside. With a client area of 800 by 600, borders of 4 and a caption of 19, the size is 808
  // by 627 and the top lies at -4 - 18 = -22.
  info->ptMaxSize.x = client.right - client.left + 2 * frame_x;
  info->ptMaxSize.y = client.bottom - client.top + 2 * frame_y + caption;
  // Raised by the caption height less one from where the sizing border
  // alone would put it: the caption is hidden and the client area starts
  // one pixel below the top of the MDI client. The default the platform
  // hands in already hides the caption, so the place is set, not moved.
  info->ptMaxPosition.y = -frame_y - (caption - 1);
  (void)hwnd;
}

LRESULT ChildMessage(QELWindowRecord* record, HWND hwnd, UINT message, WPARAM wparam,
                     LPARAM lparam) {
  QELFrameworkState& st = qelFramework();
  switch (message) {
    case WM_DESTROY: {
      // Asked before the callback runs. When the last child goes while maximized,
      // next_child_maximize carries that state on to the next one.
      bool was_maximized = IsZoomed(hwnd) != 0;
      if (st.open_children > 0) --st.open_children;
      if (st.open_children == 0 && was_maximized) st.next_child_maximize = WS_MAXIMIZE;
      int32_t result = qelCallEvent(record, message, wparam, lparam);
      // The callback may have run loops; find the record again.
      if (QELWindowRecord* r = qelRecordOfWindow(hwnd)) QELClearWindowRecord(r);
      if (st.active_child == hwnd) st.active_child = 0;
      return result;
    }
    case WM_MOVE:
    case WM_SETFOCUS:
    case WM_CHILDACTIVATE:
    case WM_MENUCHAR:
      return ChildDefault(hwnd, message, wparam, lparam);
    case WM_SIZE:
      SendMessageA(hwnd, QELM_SIZE, wparam, lparam);
      return ChildDefault(hwnd, message, wparam, lparam);
    case WM_CLOSE:
      SendMessageA(hwnd, QELM_CLOSE, wparam, lparam);
      // The callback may have destroyed the window while handling QELM_CLOSE; the handle must not
      // be used then.
      if (!IsWindow(hwnd)) return 0;
      return ChildDefault(hwnd, message, wparam, lparam);
    case WM_SYSCOMMAND:
      // The platform uses the low four bits of the command itself, so they are masked off: 0xF063
      // still counts as SC_CLOSE (0xF060).
      if ((wparam & 0xFFF0u) == SC_CLOSE) {
        SendMessageA(hwnd, QELM_CLOSE, 0, 0);
        return 0;
      }
      return ChildDefault(hwnd, message, wparam, lparam);
    case WM_GETMINMAXINFO:
      MinMax(hwnd, lparam);
      // Sent after MinMax, so the callback finds the computed values in the structure and can
      // change them through the same lparam.
      SendMessageA(hwnd, QELM_MINMAX, wparam, lparam);
      return ChildDefault(hwnd, message, wparam, lparam);
    case WM_DRAWITEM: {
      const UINT* type = reinterpret_cast<const UINT*>(lparam);
      if (type == nullptr || *type != kOwnerDrawButton) return 0;
      QELDrawPaletteButton(lparam);
      return 1;
    }
    case WM_KEYDOWN:
      if (QELIsPrintingOn() && wparam != VK_ESCAPE) return 0;
      if (wparam == kDeleteKey) SendMessageA(st.frame, WM_COMMAND, kDeleteCommand, 0);
      // GetKeyState is negative while a key is down, so Ctrl+Esc does not set the flag. Another
      // key that gets this far clears it.
      st.esc_flag = wparam == VK_ESCAPE && GetKeyState(VK_CONTROL) >= 0 ? 1 : 0;
      return qelCallEvent(record, message, wparam, lparam);
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (LOWORD(wparam) == kEndScroll) return 0;
      // A nonzero lparam is the handle of a scroll bar control. Its message becomes a WM_COMMAND
      // with the control's ID in wparam and the scroll code in the high word of lparam: code 1
      // gives 65536. The window's own scroll bars go to the callback unchanged.
      if (lparam != 0) {
        HWND bar = static_cast<HWND>(lparam);
        SendMessageA(hwnd, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(bar)),
                     static_cast<LPARAM>(static_cast<uint32_t>(LOWORD(wparam)) << 16));
        return 0;
      }
      return qelCallEvent(record, message, wparam, lparam);
    case WM_MOUSEMOVE:
      return MouseMove(record, hwnd, message, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return Press(record, hwnd, message, wparam, lparam);
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
      return Release(record, hwnd, message, wparam, lparam);
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      if (record->button_list != 0 && QELButtonHit(record->button_list, PointOf(lparam)) >= 0) {
        return ChildDefault(hwnd, message, wparam, lparam);
      }
      return qelCallEvent(record, QELM_DBLCLK, wparam, lparam);
    case WM_MDIACTIVATE: {
      HWND activated = static_cast<HWND>(lparam);
      // Both the child losing activation and the one gaining it get this message, with the gaining
      // window in lparam. Comparing with active_child keeps a repeated message from raising
      // QELM_ACTIVATE twice.
      if (activated == hwnd && st.active_child != hwnd) {
        st.active_child = hwnd;
        SendMessageA(hwnd, QELM_ACTIVATE, 1, 0);
      } else if (activated != hwnd && st.active_child == hwnd && activated != 0) {
        st.active_child = 0;
        if (st.destroying_child != hwnd) SendMessageA(hwnd, QELM_ACTIVATE, 0, 0);
      }
      // The QELM_ACTIVATE handlers may have closed the window, so the record passed in may be out
      // of date.
      QELWindowRecord* r = qelRecordOfWindow(hwnd);
      if (r == nullptr) return 0;
      return qelCallEvent(r, message, wparam, lparam);
    }
    default:
      return qelCallEvent(record, message, wparam, lparam);
  }
}

}  // namespace

LRESULT CALLBACK QELWChildProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  QELWindowRecord* record = qelRecordOfWindow(hwnd);
  if (record == nullptr) return NewChild(hwnd, message, wparam, lparam);
  return ChildMessage(record, hwnd, message, wparam, lparam);
}
