// Three linked boxes of a form stepped through the 1,000 hits of a query on
// the real core: each step moves the first box (CursorIndex), which passes
// the move to the database control and every box fills again. The modules
// lie beside the program (build/release/bin).
#include "devtools/testcontainer/test_container.h"
#include "platform/modules.h"
#include "platform/voka_home.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Times how fast a chain of three linked box controls follows a cursor through a query's hits.
// MakeDatabase writes the records, then the benchmark registers the modules, places the controls,
// links them by name and runs the search; only the stepping is timed. One ready flag runs through
// the setup, so the first failure skips the remaining steps and ends in the skip message.
constexpr int32_t kRecords = 1000;

bool MakeDatabase(const std::string& path) {
  DSInit(10, nullptr);
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  // The expected results 0, 1 and 2 are the field numbers, and DSPutField below relies on them: 1
  // is ID and 2 is Name.
  bool ok = h >= 0 && WSCreateAddField(h, "Root", 8, 0, -1, -1) == 0 && WSCreateAddField(h, "ID", 3, 0, 0, -1) == 1 &&
            WSCreateAddField(h, "Name", 1, 20, 0, -1) == 2 && WSCreateClose(h) == 1;
  int32_t db = ok ? DSOpen(path.c_str()) : -1;
  for (int32_t i = 1; db >= 1 && i <= kRecords; ++i) {
    std::string name = "compound " + std::to_string(i);
    // After a failure ok short-circuits these calls, so the remaining rounds write nothing.
    ok = ok && DSSetCursorContext(0) == 1 && DSNewEntry() == 1 && DSPutField(1, &i, sizeof i) == 1 &&
         DSPutField(2, name.c_str(), -1) == 1 && DSFlushPendingUpdates(nullptr) == 1;
  }
  if (db >= 1) DSClose(db);
  DSEnd();
  return ok && db >= 1;
}

void LinkedBoxesThroughAThousandRecords(benchmark::State& state) {
  // The process id keeps runs at the same time out of each other's folder.
  std::filesystem::path home = std::filesystem::temp_directory_path() / ("voka-container-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(home);
  setenv("VOKA_HOME", (home / "home").c_str(), 1);
  VokaHomeReset();
  std::string database = (home / "steps.db").string();
  testcontainer::TestContainer form;
  bool ready = MakeDatabase(database);
  for (const char* module : {"vokalib.dll", "qeldb.ocx", "qelbox.ocx"}) ready = ready && form.RegisterModule(module) == S_OK;
  testcontainer::PlacedControl* db = ready ? form.Place("QELDB.QELDBControl.1", "DB1") : nullptr;
  testcontainer::PlacedControl* boxes[3] = {};
  const char* fields[3] = {"Name", "ID", "Name"};
  // Box1 is named here before it exists; the loop below places it.
  ready = db != nullptr && db->PutText("Database", database) == S_OK && db->PutText("DataControlName", "Box1") == S_OK;
  for (int i = 0; ready && i < 3; ++i) {
    boxes[i] = form.Place("QELBox.QelBoxCtrl.1", ("Box" + std::to_string(i + 1)).c_str());
    ready = boxes[i] != nullptr && boxes[i]->PutText("DBControlName", "DB1") == S_OK &&
            boxes[i]->PutText("FieldName", fields[i]) == S_OK;
  }
  // Box1 heads both links. IDs run from 1 to kRecords, so the query matches every record.
  ready = ready && boxes[0]->PutText("SameRecordName", "Box2") == S_OK &&
          boxes[0]->PutText("NextRecordName", "Box3") == S_OK && db->PutText("QueryString", "ID > 0") == S_OK;
  VARIANT found;
  ready = ready && db->Call("Search", nullptr, 0, &found) == S_OK && found.boolVal != 0;
  if (!ready) {
    state.SkipWithError("the form could not be made (are the modules beside the program?)");
  } else {
    for (auto _ : state) {
      for (int32_t i = 1; i <= kRecords; ++i) boxes[0]->PutLong("CursorIndex", i);
      benchmark::DoNotOptimize(boxes[2]->GetText("DisplayString"));
    }
    // One iteration is a whole pass, so the rate reported is records per second.
    state.SetItemsProcessed(state.iterations() * kRecords);
  }
  // The controls go before the folder, which holds the database they have open.
  form.RemoveAll();
  std::filesystem::remove_all(home);
}
BENCHMARK(LinkedBoxesThroughAThousandRecords)->Unit(benchmark::kMillisecond);

}  // namespace
