// Reading real reactions: every product of 300 entries delivered, with ring
// and aromaticity perception, and the hash of each reaction's centre.
#include "reaction/rxtype32/hash_codes.h"
#include "reaction/rxtype32/readers/rdf_reader.h"
#include "reaction/rxtype32/work_areas.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Two benchmarks drive the reader and the hash through the library's shared current reaction, so
// each sets up and selects the work areas before any other library call. The first times whole
// passes over the file, opening and closing included. The second loads one product outside the
// timed loop and then hashes it repeatedly.
std::string dataFile() { return std::string(VOKA_DATA_DIR) + "/reactions/mapped-300.rdf"; }

void ReadAllProducts(benchmark::State& state) {
  rxtype::setupWorkAreas();
  rxtype::useWorkAreas();
  int deliveries = 0;
  for (auto _ : state) {
    FILE* f = std::fopen(dataFile().c_str(), "r");
    if (!f) {
      state.SkipWithError("mapped-300.rdf not found");
      return;
    }
    // Reader state and counter both start afresh in each iteration, so every pass begins at the
    // first entry again.
    rxtype::resetRdfReader();
    int32_t counter = 0;
    while (rxtype::readRdf(f, counter, 0)) ++deliveries;
    std::fclose(f);
  }
  state.counters["reactions"] = benchmark::Counter(deliveries, benchmark::Counter::kIsRate);
}
BENCHMARK(ReadAllProducts)->Unit(benchmark::kMillisecond);

void HashWholeMolecules(benchmark::State& state) {
  rxtype::setupWorkAreas();
  rxtype::useWorkAreas();
  FILE* f = std::fopen(dataFile().c_str(), "r");
  if (!f) {
    state.SkipWithError("mapped-300.rdf not found");
    return;
  }
  rxtype::resetRdfReader();
  int32_t counter = 0;
  rxtype::readRdf(f, counter, 0);
  std::fclose(f);
  rxtype::CurrentReaction& cur = rxtype::current();
  // Every atom flagged: the largest centre the reaction can have.
  std::memset(cur.flags, 1, 15 * 900);
  for (auto _ : state) {
    double v = 0.0;
    // The benchmark argument is the level: 0, 2 or 9.
    rxtype::overallHashV2(v, static_cast<int32_t>(state.range(0)), 1, 1, 1);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(HashWholeMolecules)->Arg(0)->Arg(2)->Arg(9);

}  // namespace
