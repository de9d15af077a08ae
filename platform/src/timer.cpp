// Timers on the platform clock. A due timer makes one WM_TIMER when the
// queue is asked for a message and nothing else is waiting; taking it
// schedules the next one a full interval later, so a late timer never
// fires twice in a row.
#include "platform/clock.h"
#include "window_internal.h"

#include <algorithm>

namespace voka {
namespace {

constexpr UINT kMinimumElapse = 10;
constexpr UINT kMaximumElapse = 0x7FFFFFFF;

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  uint64_t due;
  uint64_t seq;
};

struct Timers {
  std::vector<Timer> list;
  uint64_t seq = 0;
  UINT_PTR next_thread_id = 1;
};

Timers& T() {
  static Timers t;
  return t;
}

bool WindowMatches(HWND filter, HWND h) {
  if (filter == 0) return true;
  if (filter == static_cast<HWND>(0xFFFFFFFFu)) return h == 0;
  return h == filter || IsChild(filter, h);
}

}  // namespace

void TimersReset() { T().list.clear(); }

void TimersKillWindow(HWND hwnd) {
  auto& v = T().list;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
          v.end());
}

bool TimersNextDue(uint64_t* due) {
  bool any = false;
  for (const Timer& t : T().list) {
    if (!any || t.due < *due) *due = t.due;
    any = true;
  }
  return any;
}

bool TimersTake(HWND filter, UINT min, UINT max, bool remove, MSG* msg) {
  if (!((min == 0 && max == 0) || (WM_TIMER >= min && WM_TIMER <= max))) return false;
  uint64_t now = GetTickCount64();
  Timer* best = nullptr;
  for (Timer& t : T().list) {
    if (t.due > now || !WindowMatches(filter, t.hwnd)) continue;
    if (best == nullptr || t.due < best->due || (t.due == best->due && t.seq < best->seq)) best = &t;
  }
  if (best == nullptr) return false;
  *msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc),
             static_cast<DWORD>(now), Input().cursor};
  if (remove) {
    best->due = now + best->elapse;
    best->seq = ++T().seq;
  }
  return true;
}

bool TimerProcMatches(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
  for (const Timer& t : T().list)
    if (t.hwnd == hwnd && t.id == id && t.proc == proc) return true;
  return false;
}

}  // namespace voka

using namespace voka;

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (hWnd != 0 && WinGet(hWnd) == nullptr) return 0;
  Timers& t = T();
  uElapse = std::clamp(uElapse, kMinimumElapse, kMaximumElapse);
  uint64_t due = GetTickCount64() + uElapse;
  for (Timer& x : t.list) {
    if (x.hwnd == hWnd && x.id == nIDEvent && (hWnd != 0 || nIDEvent != 0)) {
      x.elapse = uElapse;
      x.proc = lpTimerFunc;
      x.due = due;
      x.seq = ++t.seq;
      return hWnd != 0 ? nIDEvent : x.id;
    }
  }
  UINT_PTR id = nIDEvent;
  if (hWnd == 0) {
    // A thread timer gets an id of its own that no other thread timer has.
    for (;;) {
      id = t.next_thread_id++;
      if (id == 0) continue;
      bool used = std::any_of(t.list.begin(), t.list.end(),
                              [&](const Timer& x) { return x.hwnd == 0 && x.id == id; });
      if (!used) break;
    }
  }
  t.list.push_back(Timer{hWnd, id, uElapse, lpTimerFunc, due, ++t.seq});
  return hWnd != 0 ? (id != 0 ? id : 1) : id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  auto& v = T().list;
  auto it = std::find_if(v.begin(), v.end(),
                         [&](const Timer& t) { return t.hwnd == hWnd && t.id == uIDEvent; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}
