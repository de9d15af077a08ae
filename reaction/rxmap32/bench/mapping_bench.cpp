// Mapping real reactions: every product record of the 300 reactions read
// once, then autoMap over all of them as the classification library calls it.
#include "reaction/rxmap32/rxmap32.h"
#include "reaction/rxtype32/readers/rdf_reader.h"
#include "reaction/rxtype32/work_areas.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

std::string dataFile() { return std::string(VOKA_DATA_DIR) + "/reactions/mapped-300.rdf"; }

void MapAllProductRecords(benchmark::State& state) {
  rxtype::setupWorkAreas();
  rxtype::useWorkAreas();
  int64_t records = 0;
  for (auto _ : state) {
    FILE* f = std::fopen(dataFile().c_str(), "r");
    if (!f) {
      state.SkipWithError("mapped-300.rdf not found");
      return;
    }
    rxtype::resetRdfReader();
    int32_t counter = 0;
    while (rxtype::readRdf(f, counter, 0)) {
      rxtype::CurrentReaction& cur = rxtype::current();
      setOptionCenter("PELVAREN_CENTER");
      benchmark::DoNotOptimize(autoMap(1, cur.mols, cur.rxn, cur.maps, cur.flags));
      ++records;
    }
    std::fclose(f);
  }
  state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(MapAllProductRecords)->Unit(benchmark::kMillisecond);

}  // namespace
