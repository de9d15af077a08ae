// Speed of the machine: instructions per second of a loop-heavy program,
// and the load time of a program of about 1 MB.
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/program_table.h"
#include "pl/core/vm.h"

#include <benchmark/benchmark.h>

namespace {

// LOOP counts a global down from 1,000,000, adding into a second global.
const char* kLoop = R"(
stack 1024
proc MAIN 0 0
  reserve 8
  ret 0
proc LOOP 1 1 result int 4
  pushi 1000000
  storei 1 1
  pushi 0
  storei 1 5
top:
  loadi 1 5
  loadi 1 1
  addi
  storei 1 5
  decv 1 1
  loadi 1 1
  pushi 0
  gti
  jf done
  jmp top
done:
  loadi 1 5
  storei 0 -19
  ret 0
)";

void BM_LoopInstructions(benchmark::State& state) {
  pl::InitPLInterpreter();
  std::string error;
  std::vector<uint8_t> bytes = plasm::Assemble(kLoop, &error);
  pl::LoadPLProgramFromBytes("loop.epl", bytes.data(), bytes.size());
  uint64_t before = pl::PLInstructionCount();
  for (auto _ : state) {
    int32_t r = 0;
    pl::CallPLIntFunctionByName("LOOP", &r);
    benchmark::DoNotOptimize(r);
  }
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(pl::PLInstructionCount() - before), benchmark::Counter::kIsRate);
  pl::ClosePLInterpreter();
}
BENCHMARK(BM_LoopInstructions)->Unit(benchmark::kMillisecond);

void BM_LoadOneMegabyte(benchmark::State& state) {
  pl::InitPLInterpreter();
  // About 1 MB: 4000 procedures of 250 code bytes each.
  std::string text = "stack 4096\nproc MAIN 0 0\n  ret 0\n";
  for (int i = 1; i < 4000; ++i) {
    text += "proc P" + std::to_string(i) + " " + std::to_string(i) + " 1\n";
    for (int k = 0; k < 49; ++k) text += "  pushi 1\n";
    text += "  ret 0\n";
  }
  std::string error;
  std::vector<uint8_t> bytes = plasm::Assemble(text, &error);
  for (auto _ : state) {
    pl::LoadPLProgramFromBytes("big.epl", bytes.data(), bytes.size());
    state.PauseTiming();
    pl::FreePLProgramSlot(0);
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  pl::ClosePLInterpreter();
}
BENCHMARK(BM_LoadOneMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
