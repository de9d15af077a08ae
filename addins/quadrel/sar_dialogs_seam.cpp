// Stand-ins of the add-in's dialogs, substituent database and query
// modification; see the header.
#include "addins/quadrel/sar_dialogs_seam.h"

#include "platform/dialogs.h"

namespace quadrel {

int RunDefineTableDialog(CQuadrelApp&, CFieldTree&, CTableDefinition&, HWND) { return IDCANCEL; }
void ShowPreferencesDialog(CQuadrelApp&, int32_t) {}
int32_t SaveFileBox(CQuadrelApp&, UINT, UINT, const char*, const char*, char* path,
                    int32_t pathSize) {
  if (path != nullptr && pathSize > 0) path[0] = '\0';
  return 0;
}

int32_t CheckSubstituentDatabase(CQuadrelApp&, const std::string&, int32_t, HWND) { return 1; }
int32_t SubstituentFootnoteCount() { return 0; }
void ApplyGeneratedAbbreviationRule(CQuadrelApp&, int32_t) {}
bool GetSubstituentFootnote(int32_t, std::string*, int32_t*, const char*, int32_t, int32_t, double,
                            int32_t, bool) {
  return false;
}

int32_t ModifyQueryWithConfirmation(CQuadrelApp&, int32_t query, bool, bool) { return query; }
bool ModifyQueryQuietly(CQuadrelApp&, int32_t query, bool, bool) { return query != 0; }
bool SplitQueryText(CQuadrelApp&, int32_t, int32_t, char* field, int32_t, char* structure) {
  if (field != nullptr) field[0] = '\0';
  if (structure != nullptr) structure[0] = '\0';
  return false;
}

}  // namespace quadrel
