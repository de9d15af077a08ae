// Analysing and writing the 300 mapped reactions of the test data; the
// counters report the time per reaction.
#include "core/drawing/drawing_layer.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/reactions/reaction_export.h"
#include "sketch/reactions/reaction_scheme.h"
#include "sketch/reactions/tests/rdfile_reactions.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& Texts() {
  static std::vector<std::string> texts =
      rxntest::RdfileReactions(std::string(VOKA_SOURCE_ROOT) + "/testdata/reactions/mapped-300.rdf");
  return texts;
}

// Bounds are measured under a drawing target's mapping, as in a window.
struct Mapping {
  Mapping() {
    RECT unit{0, 0, 9999, 9999};
    QELSetMapping(&unit, &unit);
  }
  ~Mapping() { QELResetMapping(); }
};

std::vector<Sketch*> ReadAll() {
  std::vector<Sketch*> out;
  for (const std::string& text : Texts()) {
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!f) continue;
    if (Sketch* s = ReadRxnfileStream(f, 1)) out.push_back(s);
    std::fclose(f);
  }
  return out;
}

void Report(benchmark::State& state, size_t n) {
  state.counters["per_reaction"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AnalyzeReactions(benchmark::State& state) {
  Mapping mapping;
  std::vector<Sketch*> sketches = ReadAll();
  for (auto _ : state)
    for (Sketch* s : sketches) benchmark::DoNotOptimize(AnalyzeReaction(s, 0, 0));
  Report(state, sketches.size());
  for (Sketch* s : sketches) DisposeSketch(s);
}
BENCHMARK(BM_AnalyzeReactions);

void BM_AnalyzeAndWriteReactions(benchmark::State& state) {
  Mapping mapping;
  std::vector<Sketch*> sketches = ReadAll();
  std::vector<char> buffer(1 << 20);
  for (auto _ : state)
    for (Sketch* s : sketches) {
      // Writing regroups the sketch in place; later rounds analyse and
      // write the regrouped reaction, as a second export does.
      benchmark::DoNotOptimize(AnalyzeReaction(s, 0, 0));
      FILE* f = fmemopen(buffer.data(), buffer.size(), "w");
      benchmark::DoNotOptimize(WriteReactionFile(f, s, 0));
      std::fclose(f);
    }
  Report(state, sketches.size());
  for (Sketch* s : sketches) DisposeSketch(s);
}
BENCHMARK(BM_AnalyzeAndWriteReactions);

}  // namespace
