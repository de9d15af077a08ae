// Browsing a large database (100,000 records: the NCI sample 500 times)
// through its stored form, as Browse mode does it: opening the database
// with its form filled at the first record, Next 1,000 times, Go to last
// with its count. Beside them, the sqlite3 shell (when installed) reading
// the same fields of 1,000 records: the floor for any program on this file.
// VOKA_BENCH_COPIES sets another number of copies (a quick run).
#include "base/browse/record_display.h"
#include "base/browse/record_navigation.h"
#include "base/forms/form_record.h"
#include "base/shell/form_store.h"
#include "devtools/basedriver/sample_database.h"
#include "vokalib/ds/ds_records.h"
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

int32_t Copies() {
  const char* text = std::getenv("VOKA_BENCH_COPIES");
  int32_t copies = text != nullptr ? std::atoi(text) : 0;
  return copies > 0 ? copies : 500;
}

// Made once and kept beside the benchmark (it takes long).
const std::string& LargeDatabase() {
  static std::string path;
  if (path.empty())
    path = KeptNciDatabase(std::filesystem::current_path().string() + "/bench-data",
                           "nci-browse-" + std::to_string(Copies()) + ".db",
                           std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf", Copies());
  return path;
}

// The database open and current with its stored form filled at the first
// record; closed again when it goes out of scope.
class OpenBrowse {
 public:
  OpenBrowse() {
    id_ = DSOpen(LargeDatabase().c_str());
    if (id_ < 0 || !DSPushDB(id_)) return;
    pushed_ = true;
    form_ = LoadFormByName("Sample");
    if (form_ == 0) return;
    // Records are walked from the first box, as a click on it would make
    // it the current object.
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    if (form != nullptr && form->count > 0) form->current = 0;
    QELGlobalUnlock(form_);
    FillFormData(form_, 0);
  }
  ~OpenBrowse() {
    if (form_ != 0) FreeForm(form_);
    if (pushed_) DSPopDB();
    if (id_ >= 0) DSClose(id_);
  }
  OpenBrowse(const OpenBrowse&) = delete;
  OpenBrowse& operator=(const OpenBrowse&) = delete;
  QELGlobalHandle form() const { return form_; }

 private:
  int32_t id_ = -1;
  bool pushed_ = false;
  QELGlobalHandle form_ = 0;
};

class DataSource {
 public:
  DataSource() { DSInit(10, nullptr); }
  ~DataSource() { DSEnd(); }
};

void BM_OpenWithFormAtFirstRecord(benchmark::State& state) {
  LargeDatabase();  // made before the layer starts: the making starts and ends it
  DataSource ds;
  for (auto _ : state) {
    OpenBrowse open;
    if (open.form() == 0) state.SkipWithError("the database or its form did not open");
  }
}
BENCHMARK(BM_OpenWithFormAtFirstRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NextThousandTimes(benchmark::State& state) {
  LargeDatabase();
  DataSource ds;
  OpenBrowse open;
  if (open.form() == 0) {
    state.SkipWithError("the database or its form did not open");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    GoToRecord(open.form(), 0, 0, kGoToFirst);
    state.ResumeTiming();
    int steps = 0;
    while (steps < 1000 && StepRecord(open.form(), 0, 1)) ++steps;
    if (steps < 1000 && Copies() * 200 > 1000) state.SkipWithError("Next stopped early");
    state.counters["steps"] = steps;
  }
}
BENCHMARK(BM_NextThousandTimes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GoToLastWithItsCount(benchmark::State& state) {
  LargeDatabase();
  DataSource ds;
  OpenBrowse open;
  if (open.form() == 0) {
    state.SkipWithError("the database or its form did not open");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    GoToRecord(open.form(), 0, 0, kGoToFirst);
    state.ResumeTiming();
    GoToRecord(open.form(), 0, 0, kGoToLast);
    DSSetCursorContext(0);
    benchmark::DoNotOptimize(DSGetCursorTot(1));
  }
}
BENCHMARK(BM_GoToLastWithItsCount)->Unit(benchmark::kMillisecond)->UseRealTime();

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

void BM_Sqlite3ThousandRecords(benchmark::State& state) {
  if (Run({"sh", "-c", "command -v sqlite3 >/dev/null"}) != 0) {
    state.SkipWithError("sqlite3 is not installed");
    return;
  }
  LargeDatabase();
  for (auto _ : state) {
    if (Run({"sh", "-c", "sqlite3 '" + LargeDatabase() + "' 'SELECT * FROM g0 LIMIT 1000;' >/dev/null"}) != 0)
      state.SkipWithError("sqlite3 failed");
  }
}
BENCHMARK(BM_Sqlite3ThousandRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
