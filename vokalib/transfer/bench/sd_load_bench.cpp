// Loading an SDfile into a new database, reported per structure. The file
// is the NCI sample of the test data, or the file VOKA_BENCH_SDF names
// (e.g. the 4,993 NCI structures the search benchmark's script writes).
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// Times DSLoadSDFile on one SDfile, copied once into a temporary folder so that the rounds read
// the same bytes. Each round creates and opens an empty database with the timer paused, loads the
// file with it running, then ends the session and deletes the database with it paused again. The
// records are counted before the loop, and that count feeds both the item rate and the time per
// structure.
std::string SourceFile() {
  const char* named = std::getenv("VOKA_BENCH_SDF");
  return named && *named ? named : std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf";
}

// Counts the lines that begin with "$$$$", so a last record without that terminator is not
// counted.
int32_t CountRecords(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  int32_t records = 0;
  while (std::getline(in, line)) records += line.rfind("$$$$", 0) == 0;
  return records;
}

void BM_LoadSdFile(benchmark::State& state) {
  char folder[] = "/tmp/voka_sd_bench_XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  std::string input = std::string(folder) + "/input.sdf";
  {
    std::ifstream in(SourceFile(), std::ios::binary);
    // The output stream is a temporary: it is flushed and closed at the end of this statement,
    // before CountRecords reads the copy.
    std::ofstream(input, std::ios::binary) << std::string(std::istreambuf_iterator<char>(in), {});
  }
  int32_t records = CountRecords(input);
  if (records == 0) {
    state.SkipWithError("no records in the input file");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DSInit(10, nullptr);
    std::string path = std::string(folder) + "/bench" + std::to_string(++round) + ".db";
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    // After the name come type, length and parent; the root has parent -1 and becomes field 0, the
    // parent the value fields name.
    WSCreateAddField(h, "Root", 8, 0, -1, -1);
    WSCreateAddField(h, "ID", 3, 0, 0, -1);
    WSCreateAddField(h, "MOL", 9, 0, 0, -1);
    WSCreateAddField(h, "AMW", 4, 0, 0, -1);
    WSCreateAddField(h, "SMILES", 2, 0, 0, -1);
    if (WSCreateClose(h) != 1 || DSOpen(path.c_str()) < 0) std::abort();
    state.ResumeTiming();
    if (DSLoadSDFile(input.c_str(), 4, 4, 1) != 1 && DSPeekError() == 0) std::abort();
    state.PauseTiming();
    DSEnd();
    std::remove(path.c_str());
    // PauseTiming at the top of the next round needs a running timer.
    state.ResumeTiming();
  }
  // With 200 records, 10 rounds make 2000 items; if they took 4 s, s_per_structure is 0.002.
  state.SetItemsProcessed(state.iterations() * records);
  // Seconds per structure: the inverse of the rate over all iterations.
  state.counters["s_per_structure"] = benchmark::Counter(
      records, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  std::string command = std::string("rm -rf '") + folder + "'";
  if (std::system(command.c_str()) != 0) std::abort();
}
BENCHMARK(BM_LoadSdFile)->Unit(benchmark::kMillisecond);

}  // namespace
