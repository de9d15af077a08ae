// The mouse position and mouse messages for tracking loops, the
// double-click test and the Esc check of long operations.
#include "core/drawing/drawing_layer.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_procs.h"
#include "platform/queue_search.h"

namespace {

// The timer that bounds the double-click test.
constexpr UINT_PTR kDoubleClickTimer = 0x7D01;

uint32_t MouseCode(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return QELM_MOUSEDOWN;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      return QELM_MOUSEUP;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      return QELM_DBLCLK;
    case WM_MOUSEMOVE:
      return WM_MOUSEMOVE;
    default:
      return QELM_NOMOUSE;
  }
}

WNDPROC g_saved_frame_proc = nullptr;

// The MK_ bits of the last mouse message a tracking loop took.
uint32_t g_mouse_keys = 0;

LRESULT CALLBACK qelInterruptFrameProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) {
    return CallWindowProcA(QELWMainProc, hwnd, message, wparam, lparam);
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

// Accepts a key-down of Esc while Control is up, following Control
// through the key messages queued before it.
BOOL PlainEscDown(const MSG* msg, void* context) {
  bool& control = *static_cast<bool*>(context);
  if (msg->wParam == VK_CONTROL) {
    control = msg->message == WM_KEYDOWN;
    return FALSE;
  }
  return msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && !control ? TRUE : FALSE;
}

}  // namespace

void QELGetMousePos(POINT* point) {
  if (point == nullptr) return;
  DWORD pos = GetMessagePos();
  POINT p{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
  HWND front = QELGetFrontWindow();
  if (front != 0) ScreenToClient(front, &p);
  QELLocalToVirtualPoint(&p);
  *point = p;
}

uint32_t qelPeekMouseMessage(POINT* point, HWND hwnd) {
  MSG msg{};
  if (!PeekMessageA(&msg, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) return QELM_NOMOUSE;
  uint32_t code = MouseCode(msg.message);
  if (code != QELM_NOMOUSE) g_mouse_keys = static_cast<uint32_t>(msg.wParam);
  if (point != nullptr && code != QELM_NOMOUSE) {
    *point = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  }
  return code;
}

uint32_t QELGetMouseMessage(POINT* point) {
  QELFrameworkState& st = qelFramework();
  POINT p{};
  uint32_t code;
  if (st.pending_up) {
    st.pending_up = 0;
    p = st.pending_up_point;
    code = QELM_MOUSEUP;
  } else {
    code = qelPeekMouseMessage(&p, QELGetFrontWindow());
  }
  if (code == QELM_NOMOUSE) return code;
  QELLocalToVirtualPoint(&p);
  if (point != nullptr) *point = p;
  return code;
}

uint32_t QELGetMouseKeys() { return g_mouse_keys; }

int QELTestDblClick() {
  QELWindowRecord* active = QELGetActiveWindow();
  HWND hwnd = active != nullptr ? active->window : 0;
  if (hwnd == 0) return 0;
  LONG start = GetMessageTime();
  UINT limit = GetDoubleClickTime();
  // A timer of the double-click time bounds the wait, so that it ends on a
  // clock that a test drives and does not spin while nothing arrives.
  SetTimer(hwnd, kDoubleClickTimer, limit, nullptr);
  static const UINT kClicks[] = {WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_RBUTTONDBLCLK};
  int result = 0;
  for (;;) {
    MSG msg{};
    bool found = false;
    for (UINT click : kClicks) {
      if (PeekMessageA(&msg, hwnd, click, click, PM_REMOVE)) {
        found = true;
        break;
      }
    }
    if (found) {
      result = 1;
      break;
    }
    PeekMessageA(&msg, hwnd, QELM_DBLCLKPROBE, QELM_DBLCLKPROBE, PM_REMOVE);
    if (PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      if (msg.wParam == kDoubleClickTimer) break;
      DispatchMessageA(&msg);
    }
    if (static_cast<UINT>(GetMessageTime() - start) >= limit) break;
    if (!IsWindow(hwnd)) return 0;
    WaitMessage();
  }
  if (IsWindow(hwnd)) KillTimer(hwnd, kDoubleClickTimer);
  return result;
}

int QELUserInterrupt() {
  QELFrameworkState& st = qelFramework();
  int result = st.esc_flag ? 1 : 0;
  HWND frame = st.frame;
  if (!result && frame != 0) {
    g_saved_frame_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(qelInterruptFrameProc)));
    // Only the Esc is taken: the keys typed ahead of and after it stay
    // queued for the window they were typed into.
    MSG msg{};
    if (PeekMessageA(&msg, 0, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE)) {
      bool control = GetKeyState(VK_CONTROL) < 0;
      if (VokaTakeQueuedMessage(&msg, 0, WM_KEYDOWN, WM_KEYUP, PlainEscDown, &control)) result = 1;
    }
    if (IsWindow(frame)) {
      SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_saved_frame_proc));
    }
  }
  st.esc_flag = 0;
  return result;
}

void QELSetInterrupt() { qelFramework().esc_flag = 1; }
int QELInterruptPending() { return qelFramework().esc_flag; }
