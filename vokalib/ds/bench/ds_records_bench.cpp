// Stepping through records and writing new ones, the two paths a form
// window takes most.
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Leaves the new database open, which both benchmarks rely on, since neither opens one itself. Ids
// follow the order of the adds, Root 0, ID 1, NAME 2 and MASS 3, and the puts address the fields
// by those numbers, so reordering the adds would send values to the wrong fields.
std::string MakeDatabase(int32_t records) {
  char folder[] = "/tmp/voka_bench_XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  std::string path = std::string(folder) + "/bench.db";
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  WSCreateAddField(h, "Root", 8, 0, -1, -1);
  WSCreateAddField(h, "ID", 3, 0, 0, -1);
  WSCreateAddField(h, "NAME", 1, 40, 0, -1);
  WSCreateAddField(h, "MASS", 4, 0, 0, -1);
  if (WSCreateClose(h) != 1 || DSOpen(path.c_str()) <= 0) std::abort();
  DSSetCursorContext(0);
  for (int32_t i = 1; i <= records; ++i) {
    double mass = i * 1.5;
    DSNewEntry();
    DSPutField(1, &i, 4);
    DSPutField(2, "compound", -1);
    DSPutField(3, &mass, 8);
  }
  DSFlushPendingUpdates(nullptr);
  return path;
}

void BM_StepThroughRecordsReadingThreeFields(benchmark::State& state) {
  DSInit(10, nullptr);
  MakeDatabase(5000);
  for (auto _ : state) {
    DSSetCursorContext(0);
    // The loop ends at the first index the cursor refuses, so one pass formats and frees 5000 x 3
    // = 15000 values.
    for (int32_t i = 1; DSSetCursorIndex(i) == 1; ++i)
      for (int32_t f = 1; f <= 3; ++f) qelGlobalFree(DSGetFormattedField(f, "%g", 0));
  }
  DSEnd();
}
BENCHMARK(BM_StepThroughRecordsReadingThreeFields)->Unit(benchmark::kMillisecond);

void BM_NewRecords(benchmark::State& state) {
  // Argument 0 flushes after each of the 1000 records and once more at the end, 1001 flushes;
  // argument 1 flushes once for them all.
  bool oneFlush = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    DSInit(10, nullptr);
    MakeDatabase(0);
    state.ResumeTiming();
    DSSetCursorContext(0);
    for (int32_t i = 1; i <= 1000; ++i) {
      DSNewEntry();
      DSPutField(1, &i, 4);
      if (!oneFlush) DSFlushPendingUpdates(nullptr);
    }
    DSFlushPendingUpdates(nullptr);
    state.PauseTiming();
    DSEnd();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NewRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
