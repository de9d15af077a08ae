// The window procedure of framework popups.
#include "core/framework/window_procs.h"

// Hands the messages of a popup to the event call of its window record; a window without a record
// gets the default handling. Any button press arrives there as QELM_MOUSEDOWN, while close and
// size are first sent back to the same window as their QELM_ forms.
LRESULT CALLBACK QELWPopProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  QELWindowRecord* record = qelRecordOfWindow(hwnd);
  if (record == nullptr) return DefWindowProcA(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_CLOSE:
      SendMessageA(hwnd, QELM_CLOSE, wparam, lparam);
      return 1;
    case WM_SIZE:
      SendMessageA(hwnd, QELM_SIZE, wparam, lparam);
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_MOUSEMOVE:
      if (qelFramework().current_cursor != 0) SetCursor(qelFramework().current_cursor);
      return qelCallEvent(record, message, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return qelCallEvent(record, QELM_MOUSEDOWN, wparam, lparam);
    case WM_DESTROY: {
      int32_t result = qelCallEvent(record, message, wparam, lparam);
      // Looked up again because the event call may already have cleared the record.
      if (QELWindowRecord* r = qelRecordOfWindow(hwnd)) QELClearWindowRecord(r);
      return result;
    }
    default:
      return qelCallEvent(record, message, wparam, lparam);
  }
}
