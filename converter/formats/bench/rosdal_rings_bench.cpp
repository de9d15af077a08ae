// ROSDAL strings of a few bytes that make long chains with doubled bonds
// (an alternating chain written over a chain): reading them, ring
// perception included, must take about as long as any other small molecule.
// The last one names a thousand atoms, whose chains the 2-D clean piles
// onto a few spots: each placement then looks for room among them all.
// The slow-clean strings (a ROSDAL and a SMILES) lay out with many crossing
// chains, which the untangling after the clean tries to mend.
#include <benchmark/benchmark.h>

#include "converter/formats/rosdal.h"
#include "converter/formats/smiles.h"
#include "converter/store/mol_store.h"

namespace {

const char* const kStrings[] = {
    "96-=39=-63--(A",     // rosdal-slow-1.ros
    "1-613--1=-61,2-1.",  // rosdal-slow-2.ros
    "1=-61L3--=-5(A)7.",  // rosdal-slow-3.ros
    "91=-6,91-13-=-61",   // rosdal-slow-4.ros
    "1-2-3-4-5-6-1",      // cyclohexane, for comparison
    ",991=-6,91-13-=-61",  // rosdal-clean-pile.ros: 991 atoms
    ",9=5=-191,-13-=-61",  // slow-clean.ros: 191 atoms, many faults to untangle
};

void BM_ReadRosdal(benchmark::State& state) {
  const char* text = kStrings[state.range(0)];
  for (auto _ : state) {
    benchmark::DoNotOptimize(QvxReadRosdal(text, 1));
  }
  state.counters["atoms"] = QvxAtomCount(1);
  state.counters["bonds"] = QvxBondCount(1);
}
BENCHMARK(BM_ReadRosdal)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// slow-clean.smi: 108 atoms of spiro rings and a long nitrogen chain.
void BM_ReadSlowCleanSmiles(benchmark::State& state) {
  const char* text =
      "C2CCCCCCC12CCC112CCCNNNNNNNNNCCCCCC12CCC112CCCNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
      "NNNNNNNNNNNNN1c";
  for (auto _ : state) {
    benchmark::DoNotOptimize(QvxReadSmiles(text, 1));
  }
  state.counters["atoms"] = QvxAtomCount(1);
}
BENCHMARK(BM_ReadSlowCleanSmiles)->Unit(benchmark::kMillisecond);

}  // namespace
