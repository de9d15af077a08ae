// Calling window procedures: SendMessage, DispatchMessage, CallWindowProc,
// TranslateMessage; and the registered message names.
#include "platform/clock.h"
#include "platform/dde.h"
#include "window_internal.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <strings.h>

namespace voka {

void QueuePostFront(const MSG& msg);
bool TimerProcMatches(HWND hwnd, UINT_PTR id, TIMERPROC proc);
int CharFromKey(UINT vk, bool shift, bool caps, bool ctrl);

namespace {

struct CallDepth {
  CallDepth() { ++g_message_call_depth; }
  ~CallDepth() { --g_message_call_depth; }
  CallDepth(const CallDepth&) = delete;
  CallDepth& operator=(const CallDepth&) = delete;
};

LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (proc == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
  CallDepth depth;
  return proc(hwnd, msg, wp, lp);
}

}  // namespace

// Registered window messages and clipboard formats are atoms of the
// global table (0xC000 to 0xFFFF), so that every process of the user's
// suite gives a name the same number: DDE and the clipboard carry the
// numbers between processes. The table is asked each time: a test may
// move the runtime folder, and with it the table, under a running process.
UINT RegisteredAtom(LPCSTR name) {
  if (name == nullptr || name[0] == '\0') return 0;
  ATOM atom = GlobalFindAtomA(name);
  if (atom == 0) atom = GlobalAddAtomA(name);
  return atom >= 0xC000 ? atom : 0;
}

bool RegisteredAtomName(UINT atom, std::string* name) {
  if (atom < 0xC000 || atom > 0xFFFF) return false;
  char buffer[256] = "";
  if (GlobalGetAtomNameA(static_cast<ATOM>(atom), buffer, sizeof buffer) == 0) return false;
  *name = buffer;
  return true;
}

}  // namespace voka

using namespace voka;

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == HWND_BROADCAST) {
    for (HWND h : WinTopLevels()) SendMessageA(h, Msg, wParam, lParam);
    RegistryBroadcast(Msg, wParam, lParam);
    return 0;
  }
  Window* w = WinGet(hWnd);
  if (w == nullptr) {
    if (RegistryIsProxy(hWnd)) {
      bool ok = false;
      return RegistrySend(hWnd, Msg, wParam, lParam, false, &ok);
    }
    return 0;
  }
  return CallProc(w->proc, hWnd, Msg, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                        LPARAM lParam) {
  if (lpPrevWndFunc == nullptr) return 0;
  return CallProc(lpPrevWndFunc, hWnd, Msg, wParam, lParam);
}

LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (lpMsg == nullptr) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
    // Only a procedure that a live timer named is called, never an address
    // that a posted message made up.
    TIMERPROC proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    if (!TimerProcMatches(lpMsg->hwnd, lpMsg->wParam, proc)) return 0;
    CallDepth depth;
    proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
    return 0;
  }
  Window* w = WinGet(lpMsg->hwnd);
  if (w == nullptr) return 0;
  return CallProc(w->proc, lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

BOOL TranslateMessage(const MSG* lpMsg) {
  if (lpMsg == nullptr) return FALSE;
  if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) return FALSE;
  const BYTE* keys = Input().keys;
  bool shift = (keys[VK_SHIFT] & 0x80) != 0;
  bool ctrl = (keys[VK_CONTROL] & 0x80) != 0;
  bool caps = (keys[VK_CAPITAL] & 0x01) != 0;
  int ch = CharFromKey(static_cast<UINT>(lpMsg->wParam), shift, caps, ctrl);
  if (ch < 0) return FALSE;
  MSG c = *lpMsg;
  c.message = lpMsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  c.wParam = static_cast<WPARAM>(ch);
  QueuePostFront(c);
  return TRUE;
}

// Every window belongs to the one thread: no message is ever sent by
// another thread.
BOOL InSendMessage(void) { return FALSE; }

UINT RegisterWindowMessageA(LPCSTR lpString) { return RegisteredAtom(lpString); }

DWORD GetCurrentThreadId(void) { return static_cast<DWORD>(syscall(SYS_gettid)); }

DWORD GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }
