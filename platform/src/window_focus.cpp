// The keyboard focus, the active top-level window, mouse capture and the
// enabled state, with the messages that announce each change.
#include "display_backend.h"
#include "window_internal.h"

#include <unistd.h>

namespace voka {
namespace {

// Keeps one record of the focus, active and capture windows for the process and sends the messages
// that go with each change. SetFocus and FocusActivate call each other: focusing a window first
// activates its top-level window, and activating one may give it the focus. Handlers run in the
// middle of these changes and may move the focus or destroy windows, so the code compares the
// record and looks handles up again after sending. The getters check the stored handles too, and
// return 0 for a window that is gone.
struct FocusState {
  HWND focus = 0;
  HWND active = 0;
  HWND capture = 0;
};

FocusState& State() {
  static FocusState s;
  return s;
}

Window* TopLevelOf(HWND hwnd) {
  // The result is null when the handle is unknown or the chain of parents breaks off.
  Window* w = WinGet(hwnd);
  while (w != nullptr && !WinIsTopLevel(w)) w = WinGet(w->parent);
  return w;
}

void SendToAllTopLevels(UINT msg, WPARAM wp) {
  for (HWND h : WinTopLevels()) {
    Window* w = WinGet(h);
    if (w != nullptr && !w->destroying) SendMessageA(h, msg, wp, 0);
  }
}

bool Activatable(Window* w, HWND except) {
  return w != nullptr && w->hwnd != except && !w->destroying && (w->style & WS_VISIBLE) &&
         !(w->style & WS_DISABLED);
}

}  // namespace

void FocusReset() { State() = FocusState(); }

// Deactivates the old top-level window, then raises and activates the one that contains hwnd; 0
// leaves none active. Returns the window that was active before.
HWND FocusActivate(HWND hwnd, bool set_focus, bool by_click) {
  FocusState& s = State();
  HWND old = s.active;
  Window* target = hwnd ? TopLevelOf(hwnd) : nullptr;
  HWND next = target ? target->hwnd : 0;
  if (next == old) return old;
  if (WinGet(old) != nullptr) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), static_cast<LPARAM>(next));
    HWND f = s.focus;
    if (f != 0 && (f == old || IsChild(old, f))) {
      // Cleared before the message, so a handler asking for the focus gets 0 and not the window
      // that is losing it.
      s.focus = 0;
      SendMessageA(f, WM_KILLFOCUS, 0, 0);
    }
  }
  if (s.active != old) return old;  // activation changed meanwhile
  s.active = next;
  // WM_ACTIVATEAPP marks the step between no active window and one. Switching from one window of
  // the process to another sends none.
  if (old == 0 && next != 0) SendToAllTopLevels(WM_ACTIVATEAPP, TRUE);
  if (old != 0 && next == 0) SendToAllTopLevels(WM_ACTIVATEAPP, FALSE);
  if (next != 0 && WinGet(next) != nullptr) {
    SetWindowPos(next, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageA(next, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(next, WM_ACTIVATE, MAKEWPARAM(by_click ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(next)),
                 static_cast<LPARAM>(old));
    // The WM_ACTIVATE handler has usually set a focus by now, perhaps on a child; the window
    // itself takes it only if nobody did.
    if (set_focus && s.active == next && s.focus == 0 && WinGet(next) != nullptr && !IsIconic(next))
      SetFocus(next);
  }
  return old;
}

// Takes capture, focus and activation away from a window that goes; hiding and minimizing use it
// as well. Activation passes to the owner if it can take it, else to the first top-level window
// that can, else to none.
void FocusWindowDestroyed(HWND hwnd) {
  FocusState& s = State();
  if (s.capture != 0 && (s.capture == hwnd || IsChild(hwnd, s.capture))) s.capture = 0;
  if (s.focus != 0 && (s.focus == hwnd || IsChild(hwnd, s.focus))) {
    HWND f = s.focus;
    s.focus = 0;
    // A window already being destroyed gets no WM_KILLFOCUS.
    if (Window* fw = WinGet(f); fw != nullptr && !fw->destroying) SendMessageA(f, WM_KILLFOCUS, 0, 0);
  }
  if (s.active == hwnd) {
    Window* w = WinGet(hwnd);
    HWND next = 0;
    if (w != nullptr && Activatable(WinGet(w->owner), hwnd)) next = w->owner;
    if (next == 0) {
      for (HWND h : WinTopLevels()) {
        if (Activatable(WinGet(h), hwnd)) {
          next = h;
          break;
        }
      }
    }
    FocusActivate(next, true, false);
  }
}

}  // namespace voka

using namespace voka;

HWND SetFocus(HWND hWnd) {
  FocusState& s = State();
  HWND old = s.focus;
  if (hWnd == 0) {
    s.focus = 0;
    if (WinGet(old) != nullptr) SendMessageA(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window* w = WinGet(hWnd);
  if (w == nullptr || w->destroying) return 0;
  if (hWnd == old) return old;
  Window* top = TopLevelOf(hWnd);
  if (top != nullptr && s.active != top->hwnd) {
    // The focus is not to be set by this call, since it goes to hWnd below. Activation may still
    // change it, so the old focus is read again.
    FocusActivate(top->hwnd, false, false);
    old = s.focus;
    if (WinGet(hWnd) == nullptr) return 0;
  }
  // Recorded before either message, so GetFocus already names the new window inside the handlers.
  s.focus = hWnd;
  DisplayFocusSeen(hWnd);
  if (WinGet(old) != nullptr) SendMessageA(old, WM_KILLFOCUS, static_cast<WPARAM>(hWnd), 0);
  // If the WM_KILLFOCUS handler moved the focus elsewhere, that nested change stands and this
  // window is not told it has the focus.
  if (s.focus == hWnd && WinGet(hWnd) != nullptr)
    SendMessageA(hWnd, WM_SETFOCUS, static_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus(void) { return WinGet(State().focus) ? State().focus : 0; }

HWND SetActiveWindow(HWND hWnd) {
  if (hWnd != 0 && WinGet(hWnd) == nullptr) return 0;
  return FocusActivate(hWnd, true, false);
}

// While another process's window is in front of the session, no window of
// this process is active for it.
HWND GetActiveWindow(void) {
  if (SessionForegroundElsewhere() != 0) return 0;
  return WinGet(State().active) ? State().active : 0;
}

// The session's window in front may belong to any of the user's suite
// processes; bringing one of ours forward also activates it here.
BOOL SetForegroundWindow(HWND hWnd) {
  pid_t pid = 0;
  HWND remote = 0;
  if (RegistryProxyTarget(hWnd, &pid, &remote)) {
    SessionSetForeground(pid, remote);
    return TRUE;
  }
  if (WinGet(hWnd) == nullptr) return FALSE;
  SessionSetForeground(getpid(), hWnd);
  FocusActivate(hWnd, true, false);
  return TRUE;
}

HWND GetForegroundWindow(void) {
  if (HWND foreign = DisplayForeignForeground()) return foreign;
  if (HWND other = SessionForegroundElsewhere()) return other;
  return WinGet(State().active) ? State().active : 0;
}

HWND SetCapture(HWND hWnd) {
  FocusState& s = State();
  HWND old = s.capture;
  // An unknown handle leaves the capture where it is.
  if (WinGet(hWnd) == nullptr) return old;
  s.capture = hWnd;
  if (old != 0 && old != hWnd && WinGet(old) != nullptr)
    SendMessageA(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hWnd));
  return old;
}

HWND GetCapture(void) { return WinGet(State().capture) ? State().capture : 0; }

BOOL ReleaseCapture(void) {
  FocusState& s = State();
  HWND old = s.capture;
  s.capture = 0;
  if (old != 0 && WinGet(old) != nullptr) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

// Returns whether the window was disabled before. WM_ENABLE is sent only when the state changes.
BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  Window* w = WinGet(hWnd);
  if (w == nullptr) return FALSE;
  BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (bEnable && was_disabled) {
    w->style &= ~WS_DISABLED;
    SendMessageA(hWnd, WM_ENABLE, TRUE, 0);
  } else if (!bEnable && !was_disabled) {
    w->style |= WS_DISABLED;
    HWND f = GetFocus();
    // Keys must not reach a disabled window, so the focus leaves it even when one of its children
    // holds it.
    if (f != 0 && (f == hWnd || IsChild(hWnd, f))) SetFocus(0);
    if (State().capture == hWnd) ReleaseCapture();
    SendMessageA(hWnd, WM_ENABLE, FALSE, 0);
  }
  return was_disabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
  Window* w = WinGet(hWnd);
  return w != nullptr && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
