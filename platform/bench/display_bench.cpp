// Long work that keeps a status window painted and polls for Esc, as a
// search over many records does: the same loop headless and with the
// windows shown on an Xvfb of the benchmark's own. The two times should
// stay close (the X one within about 1.2 times the headless one): the
// screen follows what was drawn, not every round of the loop.
#include "../tests/xvfb_server.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/windows.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

LRESULT CALLBACK StatusProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    char text[32];
    std::snprintf(text, sizeof text, "record %ld", static_cast<long>(GetWindowLongPtrA(h, GWLP_USERDATA)));
    TextOutA(dc, 4, 4, text, static_cast<int>(std::string(text).size()));
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

// A frame of ordinary size behind the status window, as a program has.
void Work(benchmark::State& state) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = StatusProc;
    wc.lpszClassName = "BenchStatus";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassA(&wc);
    registered = true;
  }
  HWND frame = CreateWindowExA(0, "BenchStatus", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700, 0, 0,
                               0, nullptr);
  HWND status = CreateWindowExA(0, "BenchStatus", "Searching", WS_POPUP | WS_CAPTION | WS_VISIBLE, 400, 300, 300,
                                80, frame, 0, 0, nullptr);
  long record = 0;
  for (auto _ : state) {
    // One record: the status shows its number, the loop looks for Esc.
    SetWindowLongPtrA(status, GWLP_USERDATA, ++record);
    InvalidateRect(status, nullptr, TRUE);
    UpdateWindow(status);
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  DestroyWindow(status);
  DestroyWindow(frame);
}

void BM_StatusLoopHeadless(benchmark::State& state) {
  unsetenv("VOKA_DISPLAY");
  VokaDisplayClose();
  Work(state);
}
BENCHMARK(BM_StatusLoopHeadless);

void BM_StatusLoopOnXvfb(benchmark::State& state) {
  xtest::XServer server;
  std::string why;
  if (!xtest::UseOwnXServer(&server, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  Work(state);
  xtest::LeaveOwnXServer(&server, nullptr);
}
BENCHMARK(BM_StatusLoopOnXvfb);

}  // namespace
