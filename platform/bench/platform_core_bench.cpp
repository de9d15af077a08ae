// Costs of the calls that system code makes most often: lock/unlock of a
// block, allocate/free, handle lookup, case-insensitive comparison.
#include "platform/charset.h"
#include "platform/handles.h"
#include "platform/memory.h"

#include <benchmark/benchmark.h>

// Times basic platform calls one at a time: locking and allocating global memory, resolving a
// handle, and comparing strings without regard to case. Setup and release stay outside the timed
// loops, except where allocation is itself the thing measured. DoNotOptimize keeps results that
// nothing else uses from being dropped.
static void BM_GlobalLockUnlock(benchmark::State& state) {
  HGLOBAL h = GlobalAlloc(GHND, 64);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GlobalLock(h));
    GlobalUnlock(h);
  }
  GlobalFree(h);
}
BENCHMARK(BM_GlobalLockUnlock);

static void BM_GlobalAllocFree(benchmark::State& state) {
  SIZE_T size = static_cast<SIZE_T>(state.range(0));
  for (auto _ : state) {
    // GHND includes zero-filling, so the 4096-byte run also shows the cost of clearing the block.
    HGLOBAL h = GlobalAlloc(GHND, size);
    benchmark::DoNotOptimize(h);
    GlobalFree(h);
  }
}
BENCHMARK(BM_GlobalAllocFree)->Arg(16)->Arg(4096);

static void BM_HandleResolve(benchmark::State& state) {
  int object = 0;
  HANDLE h = voka::HandleIssue(voka::HandleKind::Other, &object);
  // The handle is valid and of the right kind, so this times a successful lookup.
  for (auto _ : state) benchmark::DoNotOptimize(voka::HandleResolve(h, voka::HandleKind::Other));
  voka::HandleRelease(h, voka::HandleKind::Other);
}
BENCHMARK(BM_HandleResolve);

static void BM_Lstrcmpi(benchmark::State& state) {
  const char* a = "Benzaldehyde-2-carboxylic acid";
  const char* b = "BENZALDEHYDE-2-CARBOXYLIC ACID";
  // The strings differ in case alone, so the comparison has to go through to the end.
  for (auto _ : state) benchmark::DoNotOptimize(lstrcmpi(a, b));
}
BENCHMARK(BM_Lstrcmpi);

static void BM_LstrcmpiOrdering(benchmark::State& state) {
  const char* a = "Benzaldehyde-2-carboxylic acid";
  // Differs from the first string at the fifth character, 'a' against byte 0xE4, so this times an
  // early decision that involves a non-ASCII letter.
  const char* b = "Benz\xE4ldehyde";
  for (auto _ : state) benchmark::DoNotOptimize(lstrcmpi(a, b));
}
BENCHMARK(BM_LstrcmpiOrdering);
