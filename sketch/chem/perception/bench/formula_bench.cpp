// Figures for the molecular formula and weight and for the compact coding
// over the 200 NCI structures (read once, rings perceived); the counters
// report the time per molecule.
#include "sketch/chem/perception/compact_molecule.h"
#include "sketch/chem/perception/mol_values.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/perception/tests/nci_structures.h"

#include "core/memory/small_alloc.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times formula, weight, packing and unpacking over one shared set of structures. The constructor
// reads the records, perceives rings and packs each sketch, so the unpacking benchmark has its
// streams ready. One iteration of a benchmark covers the whole set, and PerMolecule turns that
// into a time per structure.
struct Structures {
  std::vector<Sketch*> sketches;
  std::vector<std::vector<uint8_t>> streams;
  Structures() {
    for (const auto& record : nci::ReadRecords()) {
      Sketch* s = nci::ReadRecord(record);
      // Records that give no sketch are left out, so the counters divide by the structures
      // actually loaded.
      if (!s) continue;
      PerceiveRings(s, kPerceiveFull);
      sketches.push_back(s);
      int32_t length = 0;
      uint8_t* stream = PackCompactMolecule(s, &length);
      streams.emplace_back(stream, stream + length);
      qelfree(stream);
    }
  }
};

const Structures& Nci() {
  // Built on the first call and then shared by all four benchmarks.
  static const Structures structures;
  return structures;
}

void PerMolecule(benchmark::State& state) {
  // The rate is molecules per second and is then inverted: 200 molecules in 10 iterations taking 1
  // s give 0.0005 s each.
  state.counters["per_molecule"] = benchmark::Counter(
      static_cast<double>(Nci().sketches.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SketchFormula(benchmark::State& state) {
  char text[256];
  for (auto _ : state)
    for (Sketch* s : Nci().sketches) {
      GetSketchFormula(s, text, 255, 0);
      benchmark::DoNotOptimize(text);
    }
  PerMolecule(state);
}
BENCHMARK(BM_SketchFormula);

void BM_SketchWeight(benchmark::State& state) {
  for (auto _ : state)
    for (Sketch* s : Nci().sketches) benchmark::DoNotOptimize(GetSketchMW(s, 0));
  PerMolecule(state);
}
BENCHMARK(BM_SketchWeight);

void BM_CompactPack(benchmark::State& state) {
  for (auto _ : state)
    for (Sketch* s : Nci().sketches) {
      int32_t length = 0;
      // The packed buffer is freed in the loop, so the figure includes its release.
      qelfree(PackCompactMolecule(s, &length));
    }
  PerMolecule(state);
}
BENCHMARK(BM_CompactPack);

void BM_CompactUnpack(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& stream : Nci().streams)
      DisposeSketch(UnpackCompactMolecule(stream.data(), static_cast<int32_t>(stream.size()), 1));
  PerMolecule(state);
}
BENCHMARK(BM_CompactUnpack);

}  // namespace
