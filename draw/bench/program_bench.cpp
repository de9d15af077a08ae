// The drawing program's start-up to its first painted window, and opening
// and painting a sketch of 10,000 atoms.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/program_entry.h"
#include "draw/sketch_windows.h"
#include "platform/platform.h"
#include "platform/voka_home.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The static's initializer runs once, so all callers share one directory. VOKA_HOME is set before
// VokaHomeReset so that the home is looked up afresh from it. If no directory can be made, /tmp
// itself serves.
std::string Home() {
  static std::string home = [] {
    char pattern[] = "/tmp/voka-draw-bench-XXXXXX";
    std::string made = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    setenv("VOKA_HOME", made.c_str(), 1);
    VokaHomeReset();
    return made;
  }();
  return home;
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    // Stops draining at a quit message; anything queued behind it waits for the next call.
    if (msg.message == WM_QUIT) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool g_registered = false;

void StartProgram() {
  char line[] = "";
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // The second argument is 0 on the first start and the instance handle on later ones, telling
  // QELInitialize that an earlier start has already run in this process.
  QELInitialize(instance, g_registered ? instance : 0, line, SW_SHOWNORMAL);
  g_registered = true;
  InitDrawApp(line);
  QELSendStartMessage();
  Pump();
}

void StopProgram() {
  if (QELGetFrameHandle() != 0) DestroyWindow(QELGetFrameHandle());
  ExitDrawApp();
  QELShutdown(0, 0);
  VokaWindowsShutdown();
  ResetSketchWindowStateForTest();
}

// A V3000 molfile of a zigzag chain of n carbon atoms.
std::string ChainMolfile(int n) {
  std::string path = Home() + "/chain.mol";
  FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "chain\n  bench\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n");
  std::fprintf(f, "M  V30 COUNTS %d %d 0 0 0\nM  V30 BEGIN ATOM\n", n, n - 1);
  for (int i = 0; i < n; ++i) {
    // Rows hold 100 atoms: i = 150 lands at x 65.0, y 2.0, and i = 151 at 66.3, 2.75. The bond
    // between rows runs back from x 128.7 to 0.
    double x = (i % 100) * 1.3;
    double y = (i / 100) * 2.0 + ((i % 2) ? 0.75 : 0.0);
    std::fprintf(f, "M  V30 %d C %.4f %.4f 0 0\n", i + 1, x, y);
  }
  std::fprintf(f, "M  V30 END ATOM\nM  V30 BEGIN BOND\n");
  // Atom and bond numbers start at 1, giving the n - 1 bonds announced in the COUNTS line.
  for (int i = 1; i < n; ++i) std::fprintf(f, "M  V30 %d 1 %d %d\n", i, i, i + 1);
  std::fprintf(f, "M  V30 END BOND\nM  V30 END CTAB\nM  END\n");
  std::fclose(f);
  return path;
}

void BM_StartupToFirstPaintedWindow(benchmark::State& state) {
  // Called before the loop so that making the directory is not timed.
  Home();
  for (auto _ : state) {
    StartProgram();
    benchmark::DoNotOptimize(GetSketchWindowCount());
    state.PauseTiming();
    StopProgram();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToFirstPaintedWindow)->Unit(benchmark::kMillisecond);

void BM_OpenAndPaint10000Atoms(benchmark::State& state) {
  // Writing the file and starting the program stay outside the loop; the timed part is opening and
  // painting.
  std::string path = ChainMolfile(10000);
  StartProgram();
  for (auto _ : state) {
    QELWindowRecord* window = OpenFileInWindow(path.c_str(), 33);
    if (window != nullptr) {
      InvalidateRect(window->window, nullptr, TRUE);
      // UpdateWindow sends the paint message directly rather than leaving it in the queue, so
      // painting falls inside the timed part and not in the Pump below.
      UpdateWindow(window->window);
    }
    state.PauseTiming();
    if (window != nullptr) QELDestroyWindow(window);
    Pump();
    state.ResumeTiming();
  }
  StopProgram();
}
BENCHMARK(BM_OpenAndPaint10000Atoms)->Unit(benchmark::kMillisecond);

}  // namespace

