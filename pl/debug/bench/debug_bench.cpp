// Speed of a loop program loaded for debugging (every instruction goes
// through the debugger's line hook and stop checks) against the same
// program loaded without debug information.
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_framework.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/program_table.h"
#include "pl/core/vm.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

namespace {

// s := s + i; i := i - 1 while i > 0, a statement per line.
const char* kProgram = R"(
stack 4096
source "loop.pls"
proc MAIN 0 0
  line 1 1 0
  ret 0
proc LOOP 1 1 result int 4
  reserve 8
  line 1 2 0
  pushi 1000000
  storei 0 1
  line 1 3 0
  pushi 0
  storei 0 5
top:
  line 1 4 0
  loadi 0 5
  loadi 0 1
  addi
  storei 0 5
  line 1 5 0
  decv 0 1
  line 1 6 0
  loadi 0 1
  pushi 0
  gti
  jf done
  jmp top
done:
  line 1 7 0
  loadi 0 5
  storei 0 -19
  ret 0
)";

// The sum of 1 to 1000000 is 500000500000, which does not fit in 32 bits. The loop adds in int4,
// so the expected result is the low 32 bits of the sum, 1784293664.
constexpr int32_t kLoopSum = static_cast<int32_t>(500000500000LL & 0xFFFFFFFF);

void Run(benchmark::State& state, bool debug) {
  char pattern[] = "/tmp/pldebugbench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no folder");
    return;
  }
  std::string dir = std::string(pattern) + "/";
  // Both benchmarks run in one process, so each run starts from a reset interpreter, then names
  // its folders, then initialises it.
  pl::ResetPLInterpreterForTest();
  for (int code : {90, 91, 94}) pl::PLSetDirStr(code, dir);
  pl::InitPLInterpreter();
  if (FILE* f = fopen((dir + "loop.pls").c_str(), "w")) {
    // Seven lines of text, to match the line numbers 1 to 7 that the assembled program names for
    // source 1.
    fputs("program loop;\nbegin\n  s := 0;\n  s := s + i;\n  i := i - 1;\n  until\nend.\n", f);
    fclose(f);
  }
  std::string error;
  if (!plasm::AssembleToFile(kProgram, dir + "loop.epl", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The request applies to the next load, so it has to come before LoadPLProgram. This is the one
  // difference between the two benchmarks.
  if (debug) pl::DebugNextPLLoad();
  if (pl::LoadPLProgram("loop.epl") != 1) {
    state.SkipWithError("cannot load");
    return;
  }
  // Read after the load, so that only instructions run from here on count towards the rate.
  uint64_t before = pl::PLInstructionCount();
  for (auto _ : state) {
    int32_t r = 0;
    pl::CallPLIntFunctionByName("LOOP", &r);
    // A wrong sum ends the benchmark with an error, so no speed is reported for a loop that
    // computed something else.
    if (r != kLoopSum) {
      state.SkipWithError("wrong result");
      break;
    }
  }
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(pl::PLInstructionCount() - before), benchmark::Counter::kIsRate);
  pl::ResetPLInterpreterForTest();
}

void BM_LoopWithoutDebugInfo(benchmark::State& state) { Run(state, false); }
void BM_LoopLoadedForDebugging(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_LoopWithoutDebugInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopLoadedForDebugging)->Unit(benchmark::kMillisecond);

}  // namespace
