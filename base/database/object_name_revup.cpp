// After an upgrade, names beginning with an underscore belong to objects
// the program makes itself (automatic lists and their queries): objects an
// older version let users name so get "!" (or "~") in place of it.
#include "base/database/open_database.h"

#include "base/database/auto_temp_lists.h"
#include "base/database/object_dialogs.h"
#include "base/query/query_save.h"
#include "base/search/list_commands.h"
#include "base/search/search_commands.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <string>

namespace {


constexpr int32_t kObjectNameSize = 32;

bool NameTaken(int32_t type, const std::string& name) {
  return DSGetObjNumberFromName(type, name.c_str()) >= 0;
}

}  // namespace

int32_t RenameReservedObjects() {
  int32_t renamed = 0;
  int32_t flags = 0;
  int32_t type = 0;
  char name[kObjectNameSize] = {};
  for (int32_t number = 0; DSGetObjInfo(number, &flags, &type, name, sizeof name); ++number) {
    if (name[0] == '_') {
      std::string bang = std::string("!") + (name + 1);
      std::string tilde = std::string("~") + (name + 1);
      // A name both of whose replacements are taken stays: renaming onto
      // another object's name would lose one of them.
      const std::string* chosen = !NameTaken(type, bang) ? &bang
                                  : !NameTaken(type, tilde) ? &tilde
                                                            : nullptr;
      if (chosen != nullptr && DSRenameObj(number, chosen->c_str(), nullptr)) ++renamed;
    }
    if (type == kQueryObjectType) ConvertOldQuery(number);
  }
  return renamed;
}

void RevupObjectNames() {
  if (DSDBIsDuplicateOpen()) return;
  // The layer keeps no separate pending mark: an open that upgraded the
  // file is what leaves names to revise.
  if (DSGetOriginalVersion() == DSGetVersion()) return;
  RenameReservedObjects();
}
