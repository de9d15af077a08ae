// Waiting with input swallowed, sleeping, beeps and window timers.
#include "core/framework/input_and_timers.h"
#include "core/framework/window_procs.h"

namespace {

MSG g_last_yield{};
HCURSOR g_yield_arrow = 0;

LRESULT CALLBACK qelYieldFrameProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETCURSOR) return 0;
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) {
    return CallWindowProcA(QELWMainProc, hwnd, message, wparam, lparam);
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

void Install(HWND frame, WNDPROC proc) {
  if (IsWindow(frame)) SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
}

bool DoubleClick(UINT message) {
  return message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
         message == WM_MBUTTONDBLCLK;
}

}  // namespace

void QELYield(int32_t ms) {
  HWND frame = qelFramework().frame;
  if (frame == 0) return;
  SetTimer(frame, 1, ms < 0 ? 0 : static_cast<UINT>(ms), nullptr);
  WNDPROC own = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame, GWLP_WNDPROC));
  Install(frame, qelYieldFrameProc);
  MSG msg{};
  for (;;) {
    if (!IsWindow(frame)) break;
    // Waits for the next message of the range only: a window waiting for
    // its paint, which stays queued, must not wake the wait again and
    // again until the timer comes.
    GetMessageA(&msg, 0, WM_CLOSE, 32000);
    if (msg.message == WM_QUIT) {
      // The program is ending: leave the quit for the loop that waits for it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      Install(frame, own);
      SendMessageA(frame, msg.message, msg.wParam, msg.lParam);
      Install(frame, qelYieldFrameProc);
    } else if (msg.message == WM_SYSCOMMAND) {
      if (msg.time != g_last_yield.time) {
        if (g_yield_arrow == 0) g_yield_arrow = LoadCursorA(0, IDC_ARROW);
        SetCursor(g_yield_arrow);
        DefWindowProcA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      }
    } else if (DoubleClick(msg.message)) {
      DefWindowProcA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    } else if (msg.message == WM_TIMER && msg.hwnd == frame && msg.wParam == 1) {
      break;
    }
  }
  Install(frame, own);
  if (IsWindow(frame)) KillTimer(frame, 1);
  g_last_yield = msg;
}

const MSG& qelLastYieldMessage() { return g_last_yield; }

void QELNoYield(int32_t ms) {
  if (ms > 0) Sleep(static_cast<DWORD>(ms));
}

void QELMessageBeep(UINT type) { MessageBeep(type); }

UINT_PTR QELActivateTimer(QELWindowRecord* record, int32_t ms, TIMERPROC proc) {
  if (record == nullptr || record->window == 0) return 0;
  return SetTimer(record->window, 0, ms < 0 ? 0 : static_cast<UINT>(ms), proc);
}

int32_t QELDeactivateTimer(QELWindowRecord* record, UINT_PTR id) {
  if (id == 0 || record == nullptr || record->window == 0) return 0;
  return KillTimer(record->window, id) ? 1 : 0;
}
