// A mutated database image is checked in memory (sqlite3_deserialize), then
// written to a file, opened and walked through the data-source calls:
// every group, every field, every object and stored list.
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/store/schema.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Runs arbitrary bytes through two readers: as an in-memory image whose schema is loaded, then as
// a temporary file opened by the data-source calls. An opened file is walked from group 0,
// formatting fields for at most 50 records per group visit and recursing into parent types down to
// a depth limit. After that its first 100 objects are looked at. Handles received on the way are
// freed at once, so they do not pile up over many runs.
void WalkGroup(int32_t group, int depth) {
  if (depth > 8 || DSSetCursorContext(group) != 1) return;
  int32_t total = DSGetCursorTot(1);
  for (int32_t i = 1; i <= total && i <= 50; ++i) {
    // Set again for each record, because the recursion below leaves the context on a child group.
    DSSetCursorContext(group);
    if (DSSetCursorIndex(i) != 1) break;
    for (int32_t f = DSGetFirstChild(group); f > 0; f = DSGetSibling(f)) {
      if (DSIsParentType(f)) {
        WalkGroup(f, depth + 1);
      } else if (QELGlobalHandle value = DSGetFormattedField(f, "%g", 0)) {
        qelGlobalFree(value);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<StoreConnection> image;
  std::string error;
  if (OpenSqliteImage(data, static_cast<int64_t>(size), &image, &error) == kStoreOk) {
    Definition definition;
    int32_t version = 0;
    LoadSchema(image.get(), &definition, &version, &error);
  }
  char path[] = "/tmp/voka_fuzzXXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return 0;
  bool written = write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  DSInit(10, nullptr);
  int32_t id = written ? DSOpen(path) : -1;
  if (id > 0) {
    WalkGroup(0, 0);
    for (int32_t n = 0; n < DSGetMaxObjs() && n < 100; ++n) {
      int32_t type = 0;
      char name[32];
      if (!DSGetObjInfo(n, nullptr, &type, name, sizeof name)) continue;
      if (type == -2 || type == -7) DSReadCurrentListFromDB(name);
      int32_t bytes = 0;
      if (QELGlobalHandle handle = DSGetObjHandle(n, &bytes)) qelGlobalFree(handle);
    }
    DSClose(id);
  }
  DSEnd();
  std::remove(path);
  // SQLite can leave these side files beside a database in WAL mode.
  std::remove((std::string(path) + "-wal").c_str());
  std::remove((std::string(path) + "-shm").c_str());
  return 0;
}
