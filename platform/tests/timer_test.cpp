#include "window_test_support.h"

using namespace wintest;

namespace {

class Timers : public WindowTest {};

std::vector<std::pair<UINT_PTR, DWORD>> g_proc_calls;
void CALLBACK RecordTimer(HWND, UINT, UINT_PTR id, DWORD time) { g_proc_calls.push_back({id, time}); }

TEST_F(Timers, FireInDueOrderAsTheClockJumps) {
  HWND w = MakeTop();
  Pump();
  SetTimer(w, 1, 300, nullptr);
  SetTimer(w, 2, 100, nullptr);
  SetTimer(w, 3, 200, nullptr);
  std::vector<std::pair<UINT_PTR, DWORD>> fired;
  MSG m;
  DWORD start = GetTickCount();
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    ASSERT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    fired.push_back({m.wParam, m.time - start});
  }
  std::vector<std::pair<UINT_PTR, DWORD>> want = {{2, 100}, {3, 200}, {2, 200},
                                                  {1, 300}, {2, 300}, {3, 400}};
  EXPECT_EQ(fired, want);
}

TEST_F(Timers, LateTimerFiresOnceAndKillStopsIt) {
  HWND w = MakeTop();
  Pump();
  SetTimer(w, 7, 50, nullptr);
  VokaClockAdvance(1000);  // many intervals pass
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  DWORD first = m.time;
  // The next one is a whole interval later, not the missed ones at once
  // (peeking for it moves the test clock there).
  ASSERT_TRUE(PeekMessageA(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(m.time, first + 50);
  // A peek for other messages leaves the clock alone.
  DWORD now = GetTickCount();
  EXPECT_FALSE(PeekMessageA(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  EXPECT_EQ(GetTickCount(), now);
  EXPECT_TRUE(KillTimer(w, 7));
  EXPECT_FALSE(KillTimer(w, 7));
  VokaClockAdvance(1000);
  EXPECT_FALSE(PeekMessageA(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(Timers, ProcedureTimersAreCalledByDispatch) {
  g_proc_calls.clear();
  UINT_PTR id = SetTimer(0, 0, 20, RecordTimer);
  ASSERT_NE(id, 0u);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  DispatchMessageA(&m);
  ASSERT_EQ(g_proc_calls.size(), 1u);
  EXPECT_EQ(g_proc_calls[0].first, id);
  // A forged timer message naming some other address calls nothing.
  MSG forged = {0, WM_TIMER, 999, reinterpret_cast<LPARAM>(&RecordTimer), 0, {0, 0}};
  DispatchMessageA(&forged);
  EXPECT_EQ(g_proc_calls.size(), 1u);
  KillTimer(0, id);
}

TEST_F(Timers, DestroyingTheWindowEndsItsTimers) {
  HWND w = MakeTop();
  Pump();
  SetTimer(w, 1, 10, nullptr);
  HWND gone = MakeTop();
  DestroyWindow(gone);
  EXPECT_EQ(SetTimer(gone, 1, 10, nullptr), 0u);
  DestroyWindow(w);
  DWORD now = GetTickCount();
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(GetTickCount(), now);  // no timer left to move the clock to
}

TEST_F(Timers, SleepAdvancesAVirtualClock) {
  DWORD t0 = GetTickCount();
  Sleep(5000);
  EXPECT_EQ(GetTickCount() - t0, 5000u);
}

}  // namespace
