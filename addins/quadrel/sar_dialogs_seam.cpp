// Stand-ins of the add-in's dialogs and query modification; see the
// header.
#include "addins/quadrel/sar_dialogs_seam.h"

#include "platform/dialogs.h"

namespace quadrel {

int RunDefineTableDialog(CQuadrelApp&, CFieldTree&, CTableDefinition&, HWND) { return IDCANCEL; }
void ShowPreferencesDialog(CQuadrelApp&, int32_t) {}

int32_t ModifyQueryWithConfirmation(CQuadrelApp&, int32_t query, bool, bool) { return query; }
bool ModifyQueryQuietly(CQuadrelApp&, int32_t query, bool, bool) { return query != 0; }
bool SplitQueryText(CQuadrelApp&, int32_t, int32_t, char* field, int32_t, char* structure) {
  if (field != nullptr) field[0] = '\0';
  if (structure != nullptr) structure[0] = '\0';
  return false;
}

}  // namespace quadrel
