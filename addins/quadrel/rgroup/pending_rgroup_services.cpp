// Stand-ins of the dialogs and substituent database the R-group columns
// reach, until those are built: no extra positions are added, and no
// substituent database is open.
#include "addins/quadrel/rgroup/rgroup_seam.h"

namespace quadrel {

bool AskAddRgroups(HWND, int32_t, const int32_t*) { return false; }
bool IsSubstituentDbOpen() { return false; }
bool BeginSubstituentExport() { return true; }
void EndSubstituentExport() {}
void ClearSubstituentLookupCache() {}
void ResetGeneratedAbbreviationNumber() {}
void CreateFootnoteLists() {}
void DeleteFootnoteLists() {}

}  // namespace quadrel
