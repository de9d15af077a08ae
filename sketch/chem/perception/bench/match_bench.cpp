// Figures for structure matching over the 200 NCI structures: the ten
// substructure queries of the tests searched in every structure, screened
// by their keys first and then confirmed atom by atom (and, for
// comparison, atom by atom alone); match perception and the exact test per
// molecule. Targets are read and perceived once, as a database keeps them.
#include "sketch/chem/perception/match_atom_by_atom.h"
#include "sketch/chem/perception/match_perception.h"
#include "sketch/chem/perception/match_query.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/perception/tests/nci_structures.h"

#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Keys = std::array<uint8_t, kMatchKeyBytes>;

// Pairs a structure with its keys so that the screen reads plain bytes and the sketch itself is
// touched only for pairs that go on to the atom-by-atom search.
struct Prepared {
  Sketch* s;
  Keys keys;
};

Keys KeysOf(Sketch* s) {
  Keys k{};
  GetMatchKeys(s, k.data());
  return k;
}

const std::vector<Prepared>& Targets() {
  // The lambda runs on the first call only; later calls return the same vector, so all benchmarks
  // share one set of sketches.
  static std::vector<Prepared> targets = [] {
    std::vector<Prepared> out;
    for (const auto& record : nci::ReadRecords())
      if (Sketch* s = nci::ReadRecord(record)) {
        NormalizeSketchStructure(s);
        PerceiveRings(s, kPerceiveFull);
        PerceiveForMatch(s, kMatchSubstructure);
        // The keys are taken last, so they describe the structure as normalisation, ring
        // perception and match perception have left it.
        out.push_back({s, KeysOf(s)});
      }
    return out;
  }();
  return targets;
}

const std::vector<Prepared>& Queries() {
  static std::vector<Prepared> queries = [] {
    std::vector<Prepared> out;
    for (const char* name : {"benzene", "pyridine", "carboxylic-acid", "primary-amine", "nitro", "steroid-core",
                             "hydroxyl", "amide", "sulfonyl", "carbon-chlorine"}) {
      // VOKA_SOURCE_ROOT is joined to the path by literal concatenation, so it must expand to a
      // string literal.
      std::ifstream in(std::string(VOKA_SOURCE_ROOT "/sketch/chem/perception/tests/data/substructure/") + name + ".mol");
      std::vector<std::string> lines;
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      // A name whose record gives no sketch is left out, which is why the counters use
      // Queries().size() and not a fixed ten.
      if (Sketch* q = nci::ReadRecord(lines)) {
        PrepareQueryInPlace(q, 0);
        out.push_back({q, KeysOf(q)});
      }
    }
    return out;
  }();
  return queries;
}

// Every key of the query is a key of the target.
bool ScreenPasses(const Keys& query, const Keys& target) {
  // Bytes 0 and 1 take no part in the comparison. From byte 2 on, a query byte 0x05 against a
  // target byte 0x04 leaves 0x01 and rejects the pair, while 0x04 against 0x05 leaves 0 and
  // passes: extra target bits do no harm.
  for (size_t i = 2; i < query.size(); ++i)
    if (query[i] & ~target[i]) return false;
  return true;
}

void SearchAll(benchmark::State& state, bool screen) {
  int64_t hits = 0, confirmed = 0;
  for (auto _ : state) {
    // Reset on each iteration, so the counters show one pass over all pairs and do not grow with
    // the iteration count.
    hits = confirmed = 0;
    for (const Prepared& q : Queries())
      for (const Prepared& t : Targets()) {
        if (screen && !ScreenPasses(q.keys, t.keys)) continue;
        // Counts the pairs that reach the atom-by-atom search. Without the screen this is queries
        // times targets.
        ++confirmed;
        if (MatchAtomByAtom(q.s, t.s, 0, kMarkTestOnly, 0) == 1) ++hits;
      }
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["matched"] = static_cast<double>(confirmed);
  // The rate is pairs times iterations per second, and kInvert turns it into seconds per pair.
  // With 10 queries and 200 targets, a pass of 4 ms over 2000 pairs reports 2 µs. Pairs dropped by
  // the screen count in the divisor too.
  state.counters["per_search"] = benchmark::Counter(
      static_cast<double>(Queries().size() * Targets().size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SubstructureScreenThenMatch(benchmark::State& state) { SearchAll(state, true); }
BENCHMARK(BM_SubstructureScreenThenMatch);

void BM_SubstructureAtomByAtomOnly(benchmark::State& state) { SearchAll(state, false); }
BENCHMARK(BM_SubstructureAtomByAtomOnly);

void PerMolecule(benchmark::State& state) {
  state.counters["per_molecule"] =
      benchmark::Counter(static_cast<double>(Targets().size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MatchPerceptionKeys(benchmark::State& state) {
  for (auto _ : state)
    for (const Prepared& t : Targets()) benchmark::DoNotOptimize(PerceiveForMatch(t.s, kMatchSubstructure));
  PerMolecule(state);
}
BENCHMARK(BM_MatchPerceptionKeys);

void BM_ExactMatchWithItself(benchmark::State& state) {
  // The same sketch is passed as both arguments, so the figure is for a structure compared with
  // itself.
  for (auto _ : state)
    for (const Prepared& t : Targets()) benchmark::DoNotOptimize(ExactMatch(t.s, t.s));
  PerMolecule(state);
}
BENCHMARK(BM_ExactMatchWithItself);

}  // namespace
