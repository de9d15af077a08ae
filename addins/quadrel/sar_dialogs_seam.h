// Stand-ins for what the add-in's dialogs provide (the Define dialog and
// its pages and the Preferences dialogs; the file boxes are real:
// app_file_boxes.h, and so is the substituent database:
// substituent_services.h), and for the query modification of R-group
// searches. Each answers as the add-in does when the user cancels or when
// there is nothing to do: no dialog is shown, a query stays unchanged.
// The issue that builds those Parts replaces each by the real function.
#pragma once

#include "addins/quadrel/app_file_boxes.h"

#include "platform/win_types.h"

#include <cstdint>
#include <string>

namespace quadrel {

class CQuadrelApp;
class CTableDefinition;
class CFieldTree;

// The Define Structure-Activity Table dialog: IDOK or IDCANCEL.
int RunDefineTableDialog(CQuadrelApp& app, CFieldTree& tree, CTableDefinition& definition,
                         HWND owner);
// The preference dialogs 1004 and 1011 (the dialog offset is added).
void ShowPreferencesDialog(CQuadrelApp& app, int32_t dialogId);

// 13004, 13005 and 13017: the query modification of R-group searches.
int32_t ModifyQueryWithConfirmation(CQuadrelApp& app, int32_t query, bool allowHydrogen,
                                    bool onlyAtRgroups);
bool ModifyQueryQuietly(CQuadrelApp& app, int32_t query, bool allowHydrogen, bool onlyAtRgroups);
bool SplitQueryText(CQuadrelApp& app, int32_t queryBuffer, int32_t fieldSize, char* field,
                    int32_t structureSize, char* structure);

}  // namespace quadrel
