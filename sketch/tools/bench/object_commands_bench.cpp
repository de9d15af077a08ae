// Figures for the object commands: the selection summary over 10,000
// selected atoms (the Object menu computes it each time it opens), and
// the common attributes the Edit Objects dialog gathers from them.
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/selection_summary.h"

#include <benchmark/benchmark.h>

namespace {

Sketch* BuildSelectedAtoms() {
  Sketch* s = NewSketch(0);
  int32_t prev = -1;
  for (int32_t i = 0; i < 10000; ++i) {
    int32_t a = AddAtomObj(s, {(i % 100) * 240, (i / 100) * 300});
    if (i % 100 != 0) AddBondObj(s, 1, prev, a);
    prev = a;
  }
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjAtom) s->items[i].flags |= kItemSelected;
    else s->items[i].flags &= ~kItemSelected;
  return s;
}

void BM_SelectionSummary(benchmark::State& state) {
  Sketch* s = BuildSelectedAtoms();
  for (auto _ : state) {
    SelectionSummary summary;
    GetSelectionSummary(s, &summary);
    benchmark::DoNotOptimize(summary);
  }
  DisposeSketch(s);
}
BENCHMARK(BM_SelectionSummary)->Unit(benchmark::kMillisecond);

void BM_GatherSelectionAttributes(benchmark::State& state) {
  Sketch* s = BuildSelectedAtoms();
  for (auto _ : state) {
    ObjectAttributes a;
    GatherSelectionAttributes(s, &a);
    benchmark::DoNotOptimize(a);
  }
  DisposeSketch(s);
}
BENCHMARK(BM_GatherSelectionAttributes)->Unit(benchmark::kMillisecond);

}  // namespace
