// Figures for Clean Molecule and for an inspector check for local
// registration (7170) over the 200 NCI structures, and for the overlapped
// atom search on 10,000 atoms; the counters report the time per molecule.
#include "sketch/chem/perception/clean_layout.h"
#include "sketch/chem/perception/inspector_checks.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<Sketch*> ReadAll() {
  std::vector<Sketch*> out;
  for (const auto& record : nci::ReadRecords())
    if (Sketch* s = nci::ReadRecord(record)) out.push_back(s);
  return out;
}

void PerMolecule(benchmark::State& state, size_t n) {
  state.counters["per_molecule"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The whole layout runs on every pass, also on structures laid out by the
// pass before.
void BM_CleanMolecule(benchmark::State& state) {
  std::vector<Sketch*> sketches = ReadAll();
  for (auto _ : state)
    for (Sketch* s : sketches) benchmark::DoNotOptimize(CleanMolLayoutSketch(s));
  PerMolecule(state, sketches.size());
  for (Sketch* s : sketches) DisposeSketch(s);
}
BENCHMARK(BM_CleanMolecule)->Unit(benchmark::kMillisecond);

void BM_InspectorCheckLocalRegister(benchmark::State& state) {
  std::vector<Sketch*> sketches = ReadAll();
  for (auto _ : state)
    for (Sketch* s : sketches) {
      InspectorSettings* settings = NewInspectorSettingsFor(s);
      benchmark::DoNotOptimize(RunInspectorChecks(settings, kTargetLocalMolRegister, 0));
      FreeInspectorSettings(settings);
    }
  PerMolecule(state, sketches.size());
  for (Sketch* s : sketches) DisposeSketch(s);
}
BENCHMARK(BM_InspectorCheckLocalRegister)->Unit(benchmark::kMillisecond);

void BM_CountOverlappedAtoms10000(benchmark::State& state) {
  Sketch* s = NewSketch(10000);
  // A 100 x 100 grid 240 units apart: no pair overlaps, so every pair is
  // looked at.
  for (int32_t k = 0; k < 10000; ++k) AddAtomObj(s, {240 * (k % 100), 240 * (k / 100)});
  for (auto _ : state) benchmark::DoNotOptimize(CountOverlappedAtoms(s, 0, 1));
  DisposeSketch(s);
}
BENCHMARK(BM_CountOverlappedAtoms10000)->Unit(benchmark::kMillisecond);

}  // namespace
