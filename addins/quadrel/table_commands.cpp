// The table commands: 13002, 13008 and 13009, and the last table of a
// database.
#include "addins/quadrel/table_commands.h"

#include "addins/quadrel/quadrel_app.h"

namespace quadrel {

int32_t DefineAndWriteTable(CQuadrelApp&, int32_t, int32_t, char*, int32_t*) { return 0; }
int32_t WriteTableFromDefinition(CQuadrelApp&, int32_t, const char*, const char*) { return 0; }
int32_t DefineFromFileAndWrite(CQuadrelApp&, int32_t, const char*, const char*) { return 0; }

}  // namespace quadrel
