// Speed of the machine on the programs that bench/lua/ holds in Lua (a
// counting loop on locals and on globals, recursive calls, short strings
// through the run-time library, a byte buffer, texts concatenated, cut and
// searched), the byte buffer with its built-ins through the checked path
// (no Lua twin), and the load time of a program of about 1 MB. compare_lua.sh
// runs both sides and prints the ratios; each benchmark reports its minimum
// over the repetitions as "_min".
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/program_table.h"
#include "pl/core/vm.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One program holds every benchmark; the main body reserves the two globals
// of LOOPG (addresses 17 and 21).
const char* kPrograms = R"(
stack 4096
proc MAIN 0 0
  reserve 8
  ret 0

; A million turns on two globals: s := s + i; i := i - 1 while i > 0.
proc LOOPG 1 1 result int 4
  pushi 1000000
  storei 1 1
  pushi 0
  storei 1 5
gtop:
  loadi 1 5
  loadi 1 1
  addi
  storei 1 5
  decv 1 1
  loadi 1 1
  pushi 0
  gti
  jf gdone
  jmp gtop
gdone:
  loadi 1 5
  storei 0 -19
  ret 0

; The same loop on two locals of the procedure.
proc LOOP 2 1 result int 4
  reserve 8
  pushi 1000000
  storei 0 1
  pushi 0
  storei 0 5
ltop:
  loadi 0 5
  loadi 0 1
  addi
  storei 0 5
  decv 0 1
  loadi 0 1
  pushi 0
  gti
  jf ldone
  jmp ltop
ldone:
  loadi 0 5
  storei 0 -19
  ret 0

; FIB(n): n below 2 gives n, otherwise FIB(n - 1) + FIB(n - 2).
proc FIB 3 1 result int 4 param int 4
  loadi 0 -19
  pushi 2
  lti
  jf frec
  loadi 0 -19
  storei 0 -23
  ret 4
frec:
  reserve 4
  loadi 0 -19
  addk -1
  call 3
  reserve 4
  loadi 0 -19
  addk -2
  call 3
  addi
  storei 0 -23
  ret 4

proc RUNFIB 4 1 result int 4
  reserve 4
  pushi 25
  call 3
  storei 0 -19
  ret 0

; For i from 10,000 down to 1: t := 'key' + IntToStr(i, 0);
; n := n + StrPos('7', t). Locals: i at 1, n at 5, t (256 bytes) at 9.
proc STRINGS 5 1 result int 4
  reserve 264
  pushi 10000
  storei 0 1
stop:
  loadi 0 1
  pushi 0
  gti
  jf sdone
  pushs "key"
  xres IntToStr
  loadi 0 1
  pushi 0
  xcall IntToStr
  tmpref 256
  concat
  stores 256 0 9
  loadi 0 5
  xres StrPos
  pushs "7"
  refv 256 0 9
  xcall StrPos
  addi
  storei 0 5
  decv 0 1
  jmp stop
sdone:
  loadi 0 5
  storei 0 -19
  ret 0

; A buffer of 10,000 bytes: byte i set to i and 255, then all summed.
; Locals: the buffer id at 1, i at 5, the sum at 9.
proc BUFFER 6 1 result int 4
  reserve 12
  xres CreateBuffer
  pushi 10000
  xcall CreateBuffer
  storei 0 1
  pushi 1
  storei 0 5
btop:
  loadi 0 5
  pushi 10001
  lti
  jf bsum
  loadi 0 1
  loadi 0 5
  loadi 0 5
  pushi 255
  andi
  xcall SetByteInBuffer
  incv 0 5
  jmp btop
bsum:
  pushi 1
  storei 0 5
b2top:
  loadi 0 5
  pushi 10001
  lti
  jf b2done
  loadi 0 9
  xres GetByteFromBuffer
  loadi 0 1
  loadi 0 5
  xcall GetByteFromBuffer
  addi
  storei 0 9
  incv 0 5
  jmp b2top
b2done:
  loadi 0 1
  xcall DeleteBuffer
  loadi 0 9
  storei 0 -19
  ret 0

; For i from 10,000 down to 1: t := 'abcdefghij' + IntToStr(i, 0);
; n := n + StrPos('1', CopyStr(t, 10, 4)). Locals: i at 1, n at 5, t
; (256 bytes) at 9.
proc SUBSTRINGS 7 1 result int 4
  reserve 264
  pushi 10000
  storei 0 1
ctop:
  loadi 0 1
  pushi 0
  gti
  jf cdone
  pushs "abcdefghij"
  xres IntToStr
  loadi 0 1
  pushi 0
  xcall IntToStr
  tmpref 256
  concat
  stores 256 0 9
  loadi 0 5
  xres StrPos
  pushs "1"
  xres CopyStr
  refv 256 0 9
  pushi 10
  pushi 4
  xcall CopyStr
  tmpref 256
  xcall StrPos
  addi
  storei 0 5
  decv 0 1
  jmp ctop
cdone:
  loadi 0 5
  storei 0 -19
  ret 0
)";

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// A fresh interpreter with the benchmark program loaded; false when it
// cannot load. Each benchmark starts afresh: the memory table hands out
// addresses from a running total that a long string benchmark would use up
// for the ones after it.
bool Start(std::string* error) {
  pl::ResetPLInterpreterForTest();
  pl::InitPLInterpreter();
  std::vector<uint8_t> bytes = plasm::Assemble(kPrograms, error);
  return !bytes.empty() &&
         pl::LoadPLProgramFromBytes("bench.epl", bytes.data(), bytes.size()) == 1;
}

// Runs the function name of the benchmark program; its result must be the
// expected one, so that a faster machine that computes the wrong thing
// does not pass for a faster one.
void RunProgram(benchmark::State& state, const char* name, int32_t expected) {
  std::string error;
  if (!Start(&error)) {
    state.SkipWithError(("cannot load: " + error).c_str());
    return;
  }
  uint64_t before = pl::PLInstructionCount();
  for (auto _ : state) {
    int32_t r = 0;
    pl::CallPLIntFunctionByName(name, &r);
    if (r != expected || pl::PLGetLastError().id != 0) {
      state.SkipWithError(("wrong result " + std::to_string(r) + ": " +
                           pl::PLGetLastError().text).c_str());
      break;
    }
    benchmark::DoNotOptimize(r);
  }
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(pl::PLInstructionCount() - before), benchmark::Counter::kIsRate);
}

// The sum 1 + ... + 1,000,000 wrapped to 32 bits.
constexpr int32_t kLoopSum = static_cast<int32_t>(500000500000LL & 0xFFFFFFFF);
// Positions of the first '7' in "key10000" ... "key1".
constexpr int32_t kStringsSum = 18172;
// Positions of the first '1' in the four characters from the 10th of
// "abcdefghij10000" ... "abcdefghij1".
constexpr int32_t kSubstringsSum = 8056;
// 10,000 bytes i and 255.
constexpr int32_t kBufferSum = 1273096;

void BM_Loop(benchmark::State& state) { RunProgram(state, "LOOP", kLoopSum); }
void BM_LoopGlobals(benchmark::State& state) { RunProgram(state, "LOOPG", kLoopSum); }
void BM_Fib(benchmark::State& state) { RunProgram(state, "RUNFIB", 75025); }
void BM_Strings(benchmark::State& state) { RunProgram(state, "STRINGS", kStringsSum); }
void BM_Buffer(benchmark::State& state) { RunProgram(state, "BUFFER", kBufferSum); }
void BM_Substrings(benchmark::State& state) { RunProgram(state, "SUBSTRINGS", kSubstringsSum); }

// The buffer program with every built-in through the checked path: a
// dispatcher in front of the run-time library's takes the direct forms away.
void ForwardToRuntimeLibrary(XILArgs* record, int localNumber) {
  pl::PLRuntimeLibraryDispatcher(record, localNumber);
}

void BM_BufferChecked(benchmark::State& state) {
  pl::PLSetGroupDispatcher(0, ForwardToRuntimeLibrary);
  RunProgram(state, "BUFFER", kBufferSum);
  pl::PLSetGroupDispatcher(0, nullptr);
}

BENCHMARK(BM_Loop)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_LoopGlobals)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_Fib)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_Strings)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_Buffer)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_Substrings)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_BufferChecked)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

void BM_LoadOneMegabyte(benchmark::State& state) {
  std::string error;
  if (!Start(&error)) {
    state.SkipWithError(("cannot load: " + error).c_str());
    return;
  }
  // About 1 MB: 4000 procedures of 250 code bytes each.
  std::string text = "stack 4096\nproc MAIN 0 0\n  ret 0\n";
  for (int i = 1; i < 4000; ++i) {
    text += "proc P" + std::to_string(i) + " " + std::to_string(i) + " 1\n";
    for (int k = 0; k < 49; ++k) text += "  pushi 1\n";
    text += "  ret 0\n";
  }
  std::vector<uint8_t> bytes = plasm::Assemble(text, &error);
  for (auto _ : state) {
    pl::LoadPLProgramFromBytes("big.epl", bytes.data(), bytes.size());
    state.PauseTiming();
    if (pl::UnloadPLProgram("big.epl") != 1) state.SkipWithError("cannot unload");
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadOneMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
