// How long the database program takes from its start to its first painted
// form window on a large database (100,000 records: the NCI sample 500
// times), measured as a user sees it: the program run headless on the
// database until it ends (it paints its window, then has nothing to do).
// Beside it, the sqlite3 shell (when installed) reading the same file's
// first record: the floor any program on this file has to pay to start.
#include "devtools/basedriver/sample_database.h"
#include "vokalib/ds/ds_session.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int32_t kCopies = 500;

// The database is made once and kept beside the benchmark (it takes long).
const std::string& LargeDatabase() {
  static std::string path;
  if (!path.empty()) return path;
  std::string folder = std::filesystem::current_path().string() + "/bench-data";
  std::filesystem::create_directories(folder);
  std::string db = folder + "/nci-100k.db";
  if (!std::filesystem::exists(db)) {
    std::string sd = folder + "/nci-200.sdf";
    std::filesystem::copy_file(std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf", sd,
                               std::filesystem::copy_options::overwrite_existing);
    DSInit(10, nullptr);
    std::string error;
    std::string building = db + ".part";
    std::filesystem::remove(building);
    if (MakeSampleDatabase(building, NciFields(), sd, kCopies, "Sample", &error)) {
      std::filesystem::rename(building, db);
    }
    DSEnd();
  }
  path = db;
  return path;
}

// Runs a program to its end; its exit status, -1 when it did not run.
int Run(const std::vector<std::string>& args) {
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void BM_VokabaseStartToFirstPaintedWindow(benchmark::State& state) {
  const std::string& db = LargeDatabase();
  std::string home = std::filesystem::current_path().string() + "/bench-data/home";
  setenv("VOKA_HOME", home.c_str(), 1);
  for (auto _ : state) {
    if (Run({VOKA_BASE_PROGRAM, db}) != 0) state.SkipWithError("vokabase failed");
  }
}
BENCHMARK(BM_VokabaseStartToFirstPaintedWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sqlite3FirstRecord(benchmark::State& state) {
  if (Run({"sh", "-c", "command -v sqlite3 >/dev/null"}) != 0) {
    state.SkipWithError("sqlite3 is not installed");
    return;
  }
  const std::string& db = LargeDatabase();
  for (auto _ : state) {
    if (Run({"sqlite3", db, "SELECT * FROM g0 LIMIT 1;"}) != 0) state.SkipWithError("sqlite3 failed");
  }
}
BENCHMARK(BM_Sqlite3FirstRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
