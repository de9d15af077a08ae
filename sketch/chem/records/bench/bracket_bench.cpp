// Figures for the bracket code over 200 chains, each with an SRU nested in
// a copolymer: re-deriving the S-groups from their brackets, the layout
// pass and the registration checks.
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/sgroup_checks.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"

#include <benchmark/benchmark.h>

#include <tuple>
#include <vector>

namespace {

constexpr int32_t kChains = 200;

Sketch* NestedPolymers() {
  Sketch* s = NewSketch(kChains * 20);
  for (int32_t k = 0; k < kChains; ++k) {
    std::vector<int32_t> atoms;
    for (int32_t i = 0; i < 6; ++i) {
      // Atoms stand 240 apart and chains 1000 apart, so the rows do not overlap.
      atoms.push_back(AddAtomObj(s, {240 * i, 1000 * k}));
      if (i > 0) AddBondObj(s, 1, atoms[i - 1], atoms[i]);
    }
    // The outer group takes atoms 1 to 4 and the inner one atoms 2 to 3, which leaves the end
    // atoms 0 and 5 outside both.
    for (auto [from, to, type] : {std::tuple{1, 4, 7}, std::tuple{2, 3, 3}}) {
      for (int32_t i = from; i <= to; ++i) s->items[atoms[i]].flags |= kItemScratch10;
      MakeBracketSgroupFromMarked(s, -1, kItemScratch10, type);
      // The marks are wiped after each group; otherwise the inner group would also pick up atoms 1
      // and 4.
      SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
    }
  }
  // Brackets are set and laid out once here, outside the timed loops.
  SetDefaultBracketsOfMarked(s, 0);
  LayoutBrackets(s, 0, 0, kLayoutDefault);
  return s;
}

void RebuildFromBrackets(benchmark::State& state) {
  Sketch* s = NestedPolymers();
  for (auto _ : state) benchmark::DoNotOptimize(RebuildSgroupsFromBrackets(s, 0));
  // Two groups per chain make 400. The inverted rate gives time per S-group, so a pass of 4 ms
  // reads as 10 microseconds.
  state.counters["per_sgroup"] =
      benchmark::Counter(2.0 * kChains, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  DisposeSketch(s);
}
BENCHMARK(RebuildFromBrackets)->Unit(benchmark::kMillisecond);

void Layout(benchmark::State& state) {
  Sketch* s = NestedPolymers();
  for (auto _ : state) LayoutBrackets(s, 0, 0, kLayoutDefault);
  DisposeSketch(s);
}
BENCHMARK(Layout)->Unit(benchmark::kMillisecond);

void Checks(benchmark::State& state) {
  Sketch* s = NestedPolymers();
  // All mask bits are set, so no check is left out by the mask.
  for (auto _ : state) benchmark::DoNotOptimize(CheckSgroups(s, 0, 0xFFFFFFFFu));
  DisposeSketch(s);
}
BENCHMARK(Checks)->Unit(benchmark::kMillisecond);

}  // namespace
