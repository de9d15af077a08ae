// Figures for ring perception and implicit hydrogens over the 200 NCI
// structures, read once through the connection-table reader; the counters
// report the time per molecule.
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/perception/tests/nci_structures.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The structures, read once.
const std::vector<Sketch*>& Molecules() {
  // Filled on the first call and shared by all three benchmarks. Records that yield no sketch are
  // skipped, so the size is that of the structures really measured.
  static std::vector<Sketch*> mols = [] {
    std::vector<Sketch*> out;
    for (const auto& record : nci::ReadRecords())
      if (Sketch* s = nci::ReadRecord(record)) out.push_back(s);
    return out;
  }();
  return mols;
}

void Report(benchmark::State& state) {
  // Molecules times iterations over time, inverted: 200 molecules in 50 iterations taking 1 s give
  // 10,000 per second, reported as 100 µs each.
  state.counters["per_molecule"] =
      benchmark::Counter(static_cast<double>(Molecules().size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
}

void BM_PerceiveRingsFull(benchmark::State& state) {
  // Each iteration hands in the same sketch objects, so from the second pass on the call meets
  // sketches it has already processed.
  for (auto _ : state)
    for (Sketch* s : Molecules()) PerceiveRings(s, kPerceiveFull);
  Report(state);
}
BENCHMARK(BM_PerceiveRingsFull);

void BM_PerceiveRingClosures(benchmark::State& state) {
  for (auto _ : state)
    for (Sketch* s : Molecules()) PerceiveRings(s, kPerceiveRingClosures);
  Report(state);
}
BENCHMARK(BM_PerceiveRingClosures);

void BM_ImplicitHydrogens(benchmark::State& state) {
  for (auto _ : state)
    for (Sketch* s : Molecules()) {
      int32_t total = 0;
      // Atoms share the item array with other kinds of item, so the type is tested before the
      // record is read as an SkAtom.
      for (int32_t i = 0; i < s->itemCount; ++i)
        if (s->items[i].type == kObjAtom) total += GetImplicitHydrogens(SkRec<SkAtom>(s, i));
      // Using the sum keeps the compiler from dropping the calls as dead code.
      benchmark::DoNotOptimize(total);
    }
  Report(state);
}
BENCHMARK(BM_ImplicitHydrogens);

}  // namespace
