// Perception (hydrogens, connections, rings, aromaticity) and 2-D clean
// per molecule over the 200 NCI structures.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "converter/perception/tests/sd_test_reader.h"
#include "converter/perception/clean.h"
#include "converter/store/mol_store.h"

namespace {

// Both benchmarks draw on one record list, read on the first call and kept for later ones, and
// reload slot 1 on each iteration, cycling through the records.
const std::vector<std::vector<std::string>>& Records() {
  static const auto records =
      ReadSdRecords(std::string(VOKA_SOURCE_ROOT) + "/testdata/molecules/nci-200.sdf");
  return records;
}

void BM_Perception(benchmark::State& state) {
  const auto& records = Records();
  size_t i = 0;
  for (auto _ : state) {
    // Loading counts towards the measured time here, unlike in BM_Clean.
    LoadMolfile(1, records[i++ % records.size()]);
    PerceiveSlot(1);
    benchmark::DoNotOptimize(QvxHeader(1)->ring_atom_count);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Perception);

void BM_Clean(benchmark::State& state) {
  const auto& records = Records();
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LoadMolfile(1, records[i++ % records.size()]);
    PerceiveSlot(1);
    state.ResumeTiming();
    // Mode 0 sets no keep flags, so no atom starts out fixed; the clean overwrites coordinates and
    // marks, hence the untimed reload before each pass.
    QvxClean(1, 0);
    benchmark::DoNotOptimize(QvxAtom(1, 1)->x);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Clean);

}  // namespace
