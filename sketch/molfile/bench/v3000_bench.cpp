// Figures for the V3000 reader and writer: the 200 NCI structures read
// from V3000 bodies and written as V3000, per molecule.
#include "sketch/model/sketch.h"
#include "sketch/molfile/tests/v3000_nci_records.h"
#include "sketch/molfile/v3000_sketch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Times one V3000 read or one V3000 write per benchmark iteration, cycling through the same set of
// structures. The SD records are converted to V3000 bodies, and for writing also parsed into
// sketches, before the timed loop starts, so neither step counts in the figures.
std::vector<std::string> Bodies() {
  std::vector<std::string> out;
  for (const std::string& r : SplitSdRecords(std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf"))
    out.push_back(V2000RecordToV3000Body(r));
  return out;
}

Sketch* Read(const std::string& body) {
  // fmemopen takes a non-const pointer, but mode "r" never writes through it, so the cast leaves
  // the body intact.
  FILE* f = fmemopen(const_cast<char*>(body.data()), body.size(), "r");
  int32_t error = 0;
  uint32_t missing = 0;
  Sketch* s = ReadSketchV3000(f, &missing, &error);
  std::fclose(f);
  return s;
}

void BM_ReadV3000(benchmark::State& state) {
  std::vector<std::string> bodies = Bodies();
  size_t n = 0;
  for (auto _ : state) {
    Sketch* s = Read(bodies[n++ % bodies.size()]);
    benchmark::DoNotOptimize(s);
    // Disposal stays inside the timed loop, so the read figure includes freeing the sketch.
    DisposeSketch(s);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadV3000);

void BM_WriteV3000(benchmark::State& state) {
  std::vector<Sketch*> sketches;
  for (const std::string& b : Bodies()) sketches.push_back(Read(b));
  std::vector<char> buffer(1 << 20);
  size_t n = 0;
  for (auto _ : state) {
    // Opening with "w" starts at the front of the buffer again, so one allocation serves each
    // write.
    FILE* f = fmemopen(buffer.data(), buffer.size(), "w");
    benchmark::DoNotOptimize(WriteSketchV3000(sketches[n++ % sketches.size()], f));
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations());
  for (Sketch* s : sketches) DisposeSketch(s);
}
BENCHMARK(BM_WriteV3000);

}  // namespace
