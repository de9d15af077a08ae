// Figures for the sketch model: creating, duplicating, compacting and
// grouping a sketch of 10,000 atoms and about as many bonds.
#include "sketch/model/grouping.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kAtoms = 10000;

// Chains of 100 atoms: 100 fragments, 9,900 bonds.
Sketch* BuildChains(int32_t atoms, int32_t perChain) {
  // Atoms are laid out in rows of perChain: with 100 per chain, atom 250 lands at x = 50 x 240 =
  // 12000 and y = 2 x 400 = 800. The first atom of a row gets no bond, which is what keeps the
  // rows separate fragments.
  Sketch* s = NewSketch(0);
  int32_t prev = -1;
  for (int32_t i = 0; i < atoms; ++i) {
    int32_t a = AddAtomObj(s, {(i % perChain) * 240, (i / perChain) * 400});
    if (i % perChain != 0) AddBondObj(s, 1, prev, a);
    prev = a;
  }
  return s;
}

void BM_Create(benchmark::State& state) {
  for (auto _ : state) {
    Sketch* s = BuildChains(kAtoms, 100);
    benchmark::DoNotOptimize(s->itemCount);
    // Disposal lies inside the timed loop, so the figure covers building and freeing together.
    DisposeSketch(s);
  }
}
BENCHMARK(BM_Create)->Unit(benchmark::kMillisecond);

void BM_Duplicate(benchmark::State& state) {
  // One source serves all iterations, since only the copies are disposed of in the loop.
  Sketch* s = BuildChains(kAtoms, 100);
  for (auto _ : state) {
    Sketch* c = DuplicateSketch(s);
    benchmark::DoNotOptimize(c->itemCount);
    DisposeSketch(c);
  }
  DisposeSketch(s);
}
BENCHMARK(BM_Duplicate)->Unit(benchmark::kMillisecond);

void BM_CompactHalfDeleted(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // A chain of 100 atoms and 99 bonds takes 199 items, so i / 199 is the chain's index: items
    // 199 to 397 form chain 1 and are deleted.
    Sketch* s = BuildChains(kAtoms, 100);
    // Delete every other chain.
    for (int32_t i = 0; i < s->itemCount; ++i)
      if ((i / 199) % 2 == 1) s->items[i].flags |= kItemDeleted;
    state.ResumeTiming();
    CompactSketch(s, 1);
    benchmark::DoNotOptimize(s->itemCount);
    state.PauseTiming();
    DisposeSketch(s);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CompactHalfDeleted)->Unit(benchmark::kMillisecond);

void BM_GroupIntoMolecules(benchmark::State& state) {
  const int32_t perChain = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    // Grouping changes the sketch, so each iteration needs a new one, built while the clock is
    // stopped.
    Sketch* s = BuildChains(kAtoms, perChain);
    state.ResumeTiming();
    SetSketchStructureForm(s, kFormMolecule);
    benchmark::DoNotOptimize(s->itemCount);
    state.PauseTiming();
    DisposeSketch(s);
    state.ResumeTiming();
  }
}
// 100 fragments of 100 atoms, fragments of 9,000 and 1,000 atoms, and one
// fragment of 10,000 atoms.
BENCHMARK(BM_GroupIntoMolecules)->Arg(100)->Arg(9000)->Arg(kAtoms)->Unit(benchmark::kMillisecond);

}  // namespace
