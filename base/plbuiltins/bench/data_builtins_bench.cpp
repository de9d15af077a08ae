// How long a PL program's text puts and gets take through the database
// program's dispatcher: SetObjText then GetObjText on one box of a form no
// window shows, called by number as automation clients call them. The
// program runs headless in this process on a settings root of its own.
#include "base/forms/form_record.h"
#include "base/plbuiltins/builtin_dispatch.h"
#include "base/shell/program_entry.h"
#include "core/files/tests/temp_home.h"
#include "core/framework/startup.h"
#include "pl/core/pl_types.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

struct Program {
  TempHome home;
  int32_t box = 0;
  Program() {
    std::string command;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (QELInitialize(instance, 0, command.data(), SW_SHOWNORMAL) != 0) return;
    if (!InitBaseApp(command.c_str())) return;
    QELSendStartMessage();
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    int32_t form = Call(8000, {});
    int32_t kind = kObjBox;
    double l = 0, t = 0, r = 4, b = 1;
    XILArgs args{{&form, &kind, &l, &t, &r, &b}, &box};
    XILCallbackFunction(&args, 8049);
  }
  static int32_t Call(int number, XILArgs args) {
    int32_t result = 0;
    args.result = &result;
    XILCallbackFunction(&args, number);
    return result;
  }
};

Program& P() {
  static Program program;
  return program;
}

void BM_SetAndGetObjText(benchmark::State& state) {
  Program& p = P();
  if (p.box == 0) {
    state.SkipWithError("the program did not start");
    return;
  }
  int32_t row = 0, column = 0;
  char text[] = "2-Chloro-4-nitrophenol";
  char result[256] = "";
  XILArgs put{{&p.box, &row, &column, text}, nullptr};
  XILArgs get{{&p.box, &row, &column}, result};
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      XILCallbackFunction(&put, 8041);
      XILCallbackFunction(&get, 8042);
    }
    benchmark::DoNotOptimize(result[0]);
  }
}
BENCHMARK(BM_SetAndGetObjText)->Unit(benchmark::kMillisecond);

}  // namespace

