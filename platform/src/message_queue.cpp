// The message queue of the user-interface thread: posted and input
// messages, the quit flag, WM_PAINT and WM_TIMER made when asked for, the
// message waits with the test agent and the headless idle rule, and the
// wake-up descriptor that lets another thread's PostMessage end a wait.
#include "platform/clock.h"
#include "platform/queue_search.h"
#include "platform/errors.h"
#include "platform/test_agent.h"
#include "display_backend.h"
#include "window_internal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace voka {

int g_message_call_depth = 0;
void ClockTakeOver();
int QueueWakeFd();

namespace {

// A queue holds at most this many posted messages, as the documented
// quota; PostMessage fails beyond it.
constexpr size_t kMaxPosted = 10000;
constexpr DWORD kErrorNotEnoughQuota = 1816;

struct IdleHandler {
  VokaIdleHandler handler;
  void* context;
};

struct Queue {
  std::mutex mutex;
  std::deque<MSG> posted;
  std::deque<MSG> input;
  bool quit = false;
  int quit_code = 0;
  DWORD last_time = 0;
  POINT last_pos = {0, 0};
  int idle_wait = INT_MIN;  // not yet read
  std::vector<IdleHandler> idle_handlers;
  int idle_quits = 0;
  int wake_fd = -1;
};

Queue& Q() {
  static Queue* q = new Queue;  // other threads may still post at exit
  return *q;
}

bool WindowMatches(HWND filter, HWND h) {
  if (filter == 0) return true;
  if (filter == static_cast<HWND>(0xFFFFFFFFu)) return h == 0;
  return h == filter || IsChild(filter, h);
}

bool RangeMatches(UINT min, UINT max, UINT msg) {
  return (min == 0 && max == 0) || (msg >= min && msg <= max);
}

bool TakeFrom(std::deque<MSG>& q, MSG* out, HWND hwnd, UINT min, UINT max, bool remove) {
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!WindowMatches(hwnd, it->hwnd) || !RangeMatches(min, max, it->message)) continue;
    *out = *it;
    if (remove) q.erase(it);
    return true;
  }
  return false;
}

bool Take(MSG* out, HWND hwnd, UINT min, UINT max, bool remove) {
  Queue& q = Q();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    if (TakeFrom(q.posted, out, hwnd, min, max, remove)) return true;
    if (TakeFrom(q.input, out, hwnd, min, max, remove)) {
      if (remove) InputApplyRetrieved(*out);
      return true;
    }
    if (q.quit) {
      *out = MSG{0, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0, QueueTime(), Input().cursor};
      if (remove) q.quit = false;
      return true;
    }
  }
  if (RangeMatches(min, max, WM_PAINT)) {
    HWND h = PaintFindPending(hwnd);
    if (h != 0) {
      *out = MSG{h, WM_PAINT, 0, 0, QueueTime(), Input().cursor};
      return true;
    }
  }
  return TimersTake(hwnd, min, max, remove, out);
}

void Retrieved(const MSG& m) {
  Q().last_time = m.time;
  Q().last_pos = m.pt;
}

int IdleWait() {
  Queue& q = Q();
  if (q.idle_wait == INT_MIN) {
    q.idle_wait = 0;
    if (const char* v = getenv("VOKA_IDLE_WAIT_MS")) q.idle_wait = std::max(-1, atoi(v));
  }
  return q.idle_wait;
}

// The agent jumps the clock: a clock that follows the machine is first
// frozen at the machine's tick count and time.
void JumpClockTo(uint64_t due) {
  ClockTakeOver();
  uint64_t now = GetTickCount64();
  if (due > now) VokaClockAdvance(due - now);
}

// One round of everything that can make a message appear, without taking
// one. Returns false when nothing can ever arrive (the idle rule applies).
bool MakeProgress(HWND hwnd, UINT min, UINT max) {
  if (DisplayPump()) return true;
  // Another X program asked for a copy the program renders on request:
  // the program waits for input, so its code may run now.
  if (DisplayClipboardServe()) return true;
  // What the display did (a window exposed, moved or sized by the user or
  // a window manager) may have left an update region and no input: its
  // WM_PAINT is due now, not after the next event.
  MSG ready;
  if (Take(&ready, hwnd, min, max, false)) return true;
  if (RegistryPoll(0)) return true;
  bool pending = false;
  if (AgentIdle(&pending)) return true;
  uint64_t due;
  if (TimersNextDue(&due)) {
    uint64_t now = GetTickCount64();
    if (due > now) {
      if (VokaClockIsVirtual() || AgentActive()) {
        JumpClockTo(due);
      } else {
        DisplayIdle(static_cast<int>(std::min<uint64_t>(due - now, INT_MAX)));
        // Another process (or the display) may bring something before the
        // timer is due: that is progress, and the timer is still waited for.
        if (RegistryPoll(static_cast<int>(std::min<uint64_t>(due - now, INT_MAX)))) return true;
      }
    }
    // A timer outside the filter never satisfies this wait.
    MSG probe;
    if (TimersTake(hwnd, min, max, false, &probe)) return true;
  }
  if (AgentGiveUp()) return true;
  int wait = IdleWait();
  // A person at the display can always bring input: wait for it, unless
  // the test harness drives the program.
  if (DisplayActive() && !AgentActive()) wait = -1;
  if (wait != 0) DisplayIdle(wait);
  if (wait != 0 && RegistryPoll(wait)) return true;
  if (wait == -1) return true;
  return false;
}

bool RunIdleHandlers() {
  Queue& q = Q();
  for (size_t i = q.idle_handlers.size(); i-- > 0;) {
    IdleHandler h = q.idle_handlers[i];
    h.handler(h.context);
    if (!QueueIsEmpty()) return true;
  }
  return false;
}

// A tracking loop polls for mouse messages only, while it holds the
// capture. When no input can ever arrive (no person at a display, no
// test-agent step left, no idle wait for other processes), the button is
// released where the pointer last was, so the loop ends as a user's release
// would end it. Other peeks (a loop pumping every message) are left alone.
bool ReleaseHeldCapture(UINT min, UINT max) {
  HWND capture = GetCapture();
  if (capture == 0 || min != WM_MOUSEFIRST || max != WM_MOUSELAST) return false;
  if (DisplayActive() && !AgentActive()) return false;
  if (VokaAgentPendingSteps() != 0 || IdleWait() != 0) return false;
  const BYTE* keys = Input().async_keys;
  int button = (keys[VK_RBUTTON] & 0x80) ? VOKA_BUTTON_RIGHT
               : (keys[VK_MBUTTON] & 0x80) ? VOKA_BUTTON_MIDDLE
                                           : VOKA_BUTTON_LEFT;
  POINT p = Input().cursor;
  ScreenToClient(capture, &p);
  return VokaAgentMouseUp(capture, p.x, p.y, button) != FALSE;
}

// Waits until a message matching the filter can be taken.
void Wait(HWND hwnd, UINT min, UINT max) {
  MSG m;
  while (!Take(&m, hwnd, min, max, false)) {
    if (MakeProgress(hwnd, min, max)) continue;
    if (RunIdleHandlers()) continue;
    ++Q().idle_quits;
    PostQuitMessage(0);
  }
}

}  // namespace

void ClockTakeOver() {
  if (VokaClockIsVirtual()) return;
  uint64_t now = GetTickCount64();
  SYSTEMTIME st;
  GetSystemTime(&st);
  VokaClockSet(now);
  VokaClockSetSystemTime(st);
}

int QueueWakeFd() {
  Queue& q = Q();
  std::lock_guard<std::mutex> lock(q.mutex);
  if (q.wake_fd < 0) q.wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return q.wake_fd;
}

void QueueDrainWake() {
  int fd = QueueWakeFd();
  uint64_t v;
  if (fd >= 0) (void)!read(fd, &v, sizeof v);
}

DWORD QueueTime() { return GetTickCount(); }

void QueuePostInput(const MSG& msg) {
  Queue& q = Q();
  std::lock_guard<std::mutex> lock(q.mutex);
  if (q.input.size() >= kMaxPosted) return;  // input beyond that is lost, as on a full queue
  q.input.push_back(msg);
}

void QueuePostFront(const MSG& msg) {
  Queue& q = Q();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.posted.push_front(msg);
}

bool QueueIsEmpty() {
  Queue& q = Q();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    if (!q.posted.empty() || !q.input.empty() || q.quit) return false;
  }
  return PaintFindPending(0) == 0;
}

void QueueRemoveWindow(HWND hwnd) {
  Queue& q = Q();
  std::lock_guard<std::mutex> lock(q.mutex);
  for (auto* d : {&q.posted, &q.input}) {
    for (auto it = d->begin(); it != d->end();) {
      if (it->hwnd == hwnd)
        it = d->erase(it);
      else
        ++it;
    }
  }
}

void QueueReset() {
  Queue& q = Q();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.posted.clear();
  q.input.clear();
  q.quit = false;
  q.idle_handlers.clear();
}

bool QueuePost(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Queue& q = Q();
  MSG m{hwnd, msg, wp, lp, QueueTime(), Input().cursor};
  int fd;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.posted.size() >= kMaxPosted) {
      SetLastError(kErrorNotEnoughQuota);
      return false;
    }
    q.posted.push_back(m);
    fd = q.wake_fd;
  }
  if (fd >= 0) {
    uint64_t one = 1;
    (void)!write(fd, &one, sizeof one);
  }
  return true;
}

}  // namespace voka

using namespace voka;

BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (lpMsg == nullptr) return -1;
  if (hWnd != 0 && hWnd != static_cast<HWND>(0xFFFFFFFFu) && WinGet(hWnd) == nullptr) {
    SetLastError(1400);
    return -1;
  }
  WinCollectGarbage();
  for (;;) {
    if (Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) break;
    Wait(hWnd, wMsgFilterMin, wMsgFilterMax);
  }
  Retrieved(*lpMsg);
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                  UINT wRemoveMsg) {
  if (lpMsg == nullptr) return FALSE;
  WinCollectGarbage();
  bool remove = (wRemoveMsg & PM_REMOVE) != 0;
  if (!Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) {
    // A loop that only peeks still lets other processes and the test agent
    // move on; and when it could take a timer message, a clock that the
    // test or the agent drives moves to the next timer, so a loop that
    // waits for a timer by peeking ends without real waiting.
    DisplayPump();
    RegistryPoll(0);
    bool pending = false;
    if (!AgentIdle(&pending)) {
      uint64_t due;
      if (RangeMatches(wMsgFilterMin, wMsgFilterMax, WM_TIMER) && TimersNextDue(&due) &&
          (VokaClockIsVirtual() || AgentActive()))
        JumpClockTo(due);
    }
    if (!Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove) &&
        !(ReleaseHeldCapture(wMsgFilterMin, wMsgFilterMax) &&
          Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)))
      return FALSE;
  }
  Retrieved(*lpMsg);
  return TRUE;
}

BOOL WaitMessage(void) {
  Wait(0, 0, 0);
  return TRUE;
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == HWND_BROADCAST) {
    for (HWND h : WinTopLevels()) QueuePost(h, Msg, wParam, lParam);
    return TRUE;
  }
  if (hWnd == 0) return QueuePost(0, Msg, wParam, lParam) ? TRUE : FALSE;
  if (WinGet(hWnd) == nullptr) {
    if (RegistryIsProxy(hWnd)) {
      bool ok = false;
      RegistrySend(hWnd, Msg, wParam, lParam, true, &ok);
      return ok ? TRUE : FALSE;
    }
    SetLastError(1400);
    return FALSE;
  }
  return QueuePost(hWnd, Msg, wParam, lParam) ? TRUE : FALSE;
}

BOOL PostThreadMessageA(DWORD, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return QueuePost(0, Msg, wParam, lParam) ? TRUE : FALSE;
}

void PostQuitMessage(int nExitCode) {
  Queue& q = Q();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.quit = true;
  q.quit_code = nExitCode;
}

LONG GetMessageTime(void) { return static_cast<LONG>(Q().last_time); }

DWORD GetMessagePos(void) {
  POINT p = Q().last_pos;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

void VokaSetIdleWait(int milliseconds) { Q().idle_wait = std::max(-1, milliseconds); }

void VokaPushIdleHandler(VokaIdleHandler handler, void* context) {
  if (handler != nullptr) Q().idle_handlers.push_back({handler, context});
}

void VokaPopIdleHandler(void) {
  if (!Q().idle_handlers.empty()) Q().idle_handlers.pop_back();
}

int VokaIdleQuitCount(void) { return Q().idle_quits; }

BOOL VokaTakeQueuedMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                           VokaMessageMatch match, void* context) {
  if (lpMsg == nullptr || match == nullptr) return FALSE;
  Queue& q = Q();
  bool input = false;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    bool found = false;
    for (auto* d : {&q.posted, &q.input}) {
      for (auto it = d->begin(); it != d->end(); ++it) {
        if (!WindowMatches(hWnd, it->hwnd) || !RangeMatches(wMsgFilterMin, wMsgFilterMax, it->message)) continue;
        if (!match(&*it, context)) continue;
        *lpMsg = *it;
        d->erase(it);
        input = d == &q.input;
        found = true;
        break;
      }
      if (found) break;
    }
    if (!found) return FALSE;
  }
  if (input) InputApplyRetrieved(*lpMsg);
  Retrieved(*lpMsg);
  return TRUE;
}

BOOL GetInputState(void) {
  Queue& q = Q();
  std::lock_guard<std::mutex> lock(q.mutex);
  return q.input.empty() ? FALSE : TRUE;
}
