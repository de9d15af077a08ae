// Making the container's database with the data-source layer's calls.
#include "devtools/testcontainer/sample_database.h"

#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>

namespace testcontainer {

namespace {

// The load's answer to a duplicate ID or structure: add the record anew.
constexpr int32_t kAddAsNew = 4;

// Prefers the layer's own text; when that is empty the message ends in the major number instead,
// such as "cannot load the SD file: error 12".
std::string DSError(const char* what) {
  char text[256] = {};
  int32_t major = 0;
  int32_t minor = 0;
  DSGetErrorText(text, sizeof text, &major, &minor);
  return std::string(what) + ": " + (text[0] != '\0' ? text : "error " + std::to_string(major));
}

// Writes the definition and closes it, then opens the finished database and loads the records. It
// needs the session that its caller starts.
bool Make(const std::string& database, const std::string& sdfile, bool withId, std::string* error) {
  int32_t h = WSCreateOpen(database.c_str(), nullptr);
  if (h < 0) {
    *error = DSError("cannot create the database");
    return false;
  }
  WSCreateAddField(h, "Root", 8, 0, -1, -1);
  if (withId) WSCreateAddField(h, "ID", 3, 0, 0, -1);
  WSCreateAddField(h, "MOL", 9, 0, 0, -1);
  WSCreateAddField(h, "SOURCE", 2, 0, 0, -1);
  if (!WSCreateClose(h)) {
    *error = DSError("cannot write the definition");
    return false;
  }
  int32_t id = DSOpen(database.c_str());
  if (id < 0) {
    *error = DSError("cannot open the new database");
    return false;
  }
  bool ok = DSPushDB(id) != 0;
  if (!ok) {
    *error = DSError("cannot select the new database");
  } else {
    // A failed load only clears ok, so the database is still popped and closed below.
    if (!DSLoadSDFile(sdfile.c_str(), kAddAsNew, kAddAsNew, 1)) {
      *error = DSError("cannot load the SD file");
      ok = false;
    }
    // Undoes DSPushDB, and so runs only where the push worked.
    DSPopDB();
  }
  DSClose(id);
  return ok;
}

}  // namespace

bool MakeDatabaseFromSDFile(const std::string& database, const std::string& sdfile, std::string* error,
                            bool withId) {
  std::string ignored;
  // Make writes its reason without a test, so a caller that passes null gets a local string.
  if (error == nullptr) error = &ignored;
  DSInit(10, nullptr);
  bool ok = Make(database, sdfile, withId, error);
  // Reached on success and failure alike, since Make returns its result instead of leaving the
  // session open.
  DSEnd();
  return ok;
}

}  // namespace testcontainer
