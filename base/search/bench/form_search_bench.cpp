// A substructure search (benzene) over a large database (100,000 records:
// the NCI sample 500 times) the two ways it can run: the data layer alone,
// with no host listening, and through the program, as the Search menu's SSS
// runs it on a query drawn into the form's structure box (the program
// started on the database in this process, its status callback answering
// as it does for a user). The second should stay within a small factor of
// the first; it once spent twenty times the layer's time asking the host
// about progress before every candidate. VOKA_BENCH_COPIES sets another
// number of copies (a quick run).
#include "base/forms/sketch_handles.h"
#include "devtools/basedriver/form_search_run.h"
#include "devtools/basedriver/sample_database.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int32_t Copies() {
  const char* text = std::getenv("VOKA_BENCH_COPIES");
  int32_t copies = text != nullptr ? std::atoi(text) : 0;
  return copies > 0 ? copies : 500;
}

std::string Folder() {
  std::string folder = std::filesystem::current_path().string() + "/bench-data";
  std::filesystem::create_directories(folder);
  return folder;
}

std::string LargeDatabase() {
  return KeptNciDatabase(Folder(), "nci-search-" + std::to_string(Copies()) + ".db",
                         std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf", Copies());
}

// Written beside the database: the query the Search menu's SSS is given.
std::string BenzeneMolfile() {
  std::string path = Folder() + "/benzene.mol";
  if (std::FILE* f = std::fopen(path.c_str(), "w")) {
    std::fputs("benzene\n\n\n  6  6  0  0  0  0  0  0  0  0999 V2000\n", f);
    const char* atoms[6] = {"    1.5000    0.0000", "    0.7500   -1.2990", "   -0.7500   -1.2990",
                            "   -1.5000    0.0000", "   -0.7500    1.2990", "    0.7500    1.2990"};
    for (const char* xy : atoms) std::fprintf(f, "%s    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n", xy);
    for (int k = 0; k < 6; ++k) std::fprintf(f, "%3d%3d%3d  0\n", k + 1, (k + 1) % 6 + 1, k % 2 == 0 ? 2 : 1);
    std::fputs("M  END\n", f);
    std::fclose(f);
  }
  return path;
}

void BM_LayerAlone(benchmark::State& state) {
  std::string db = LargeDatabase();
  DSInit(10, nullptr);
  int32_t id = DSOpen(db.c_str());
  QELGlobalHandle query = ReadQueryMolfile(BenzeneMolfile());
  if (id < 0 || !query) {
    state.SkipWithError("the database or the query did not open");
  } else {
    Sketch* sketch = LockSketch(query);
    int32_t field = DSGetFieldNumber("MOL");
    for (auto _ : state) {
      DSFindAll();
      if (DSSubStructureSearch(sketch, field, 0) != 1) state.SkipWithError("the search failed");
      DSSetCursorContext(0);
      state.counters["hits"] = DSGetCursorTot(1);
    }
    query = UnlockSketch(sketch);
  }
  if (query) DeleteSketchHandle(query);
  if (id >= 0) DSClose(id);
  DSEnd();
}
BENCHMARK(BM_LayerAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Starting and ending the program are part of each run.
void BM_ThroughTheForm(benchmark::State& state) {
  std::string db = LargeDatabase();
  for (auto _ : state) {
    std::string error;
    int32_t hits = RunFormSSS(db, BenzeneMolfile(), &error);
    if (hits < 0) state.SkipWithError(error.c_str());
    state.counters["hits"] = hits;
  }
}
BENCHMARK(BM_ThroughTheForm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
