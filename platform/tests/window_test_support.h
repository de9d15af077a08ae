// Shared pieces of the window and message tests: a fixture that runs on a
// virtual clock and closes every window afterwards, and a window class
// whose procedure records the messages it receives.
#pragma once

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace wintest {

struct Received {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

inline std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

// Per-window overrides: a message handled here is not passed on.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
inline std::map<HWND, Handler>& Handlers() {
  static std::map<HWND, Handler> h;
  return h;
}
inline Handler& ClassHandler() {
  static Handler h;
  return h;
}

inline LRESULT CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Log().push_back({h, m, w, l});
  LRESULT r = 0;
  auto it = Handlers().find(h);
  if (it != Handlers().end() && it->second && it->second(h, m, w, l, &r)) return r;
  if (ClassHandler() && ClassHandler()(h, m, w, l, &r)) return r;
  return DefWindowProcA(h, m, w, l);
}

inline LRESULT CALLBACK RecordingChildProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Log().push_back({h, m, w, l});
  LRESULT r = 0;
  auto it = Handlers().find(h);
  if (it != Handlers().end() && it->second && it->second(h, m, w, l, &r)) return r;
  if (ClassHandler() && ClassHandler()(h, m, w, l, &r)) return r;
  return DefMDIChildProcA(h, m, w, l);
}

// Messages of one window (or all when hwnd is 0) among those listed.
inline std::vector<UINT> MessagesOf(HWND hwnd, std::vector<UINT> only = {}) {
  std::vector<UINT> out;
  for (const Received& r : Log()) {
    if (hwnd != 0 && r.hwnd != hwnd) continue;
    if (!only.empty() && std::find(only.begin(), only.end(), r.msg) == only.end()) continue;
    out.push_back(r.msg);
  }
  return out;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VokaClockSet(100000);
    Log().clear();
    Handlers().clear();
    ClassHandler() = nullptr;
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingProc;
    wc.cbWndExtra = 24;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.hCursor = LoadCursorA(0, IDC_ARROW);
    wc.lpszClassName = "TestWindow";
    RegisterClassA(&wc);
    wc.lpfnWndProc = RecordingChildProc;
    wc.lpszClassName = "TestChild";
    RegisterClassA(&wc);
  }
  void TearDown() override {
    VokaWindowsShutdown();
    VokaAgentReset();
    VokaTestAgentEnable(false);
    Handlers().clear();
    ClassHandler() = nullptr;
    UnregisterClassA("TestWindow", 0);
    UnregisterClassA("TestChild", 0);
  }

  HWND MakeTop(const char* title = "Top", DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
               int x = 10, int y = 10, int w = 300, int h = 200) {
    return CreateWindowExA(0, "TestWindow", title, style, x, y, w, h, 0, 0, 0, nullptr);
  }
  HWND MakeChild(HWND parent, int id, int x = 0, int y = 0, int w = 50, int h = 40,
                 DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindowExA(0, "TestWindow", "", style, x, y, w, h, parent,
                           static_cast<HMENU>(id), 0, nullptr);
  }
  // Runs the queue until it is empty (without the idle rule). A timer
  // message ends it too: peeking moves the test clock on to the next timer.
  void Pump() {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
      if (m.message == WM_TIMER) break;
    }
  }
};

}  // namespace wintest
