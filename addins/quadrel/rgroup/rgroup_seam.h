// What the R-group libraries need of the dialogs and the substituent
// database, which are built elsewhere: the Add Rgroups question (the
// add-in installs its dialog), and the substituent database's export
// bracket, fields and footnotes (substituent_export_bracket.cpp).
#pragma once

#include "addins/quadrel/substituents/substituent_columns.h"
#include "platform/win_types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quadrel {

class CRgroupDecomposition;

// Dialog 1006: offers the extra R-group positions (counts by R-group
// number minus 1) over the query copy; true when the user answers Yes.
bool AskAddRgroups(HWND parent, int32_t queryCopy, const int32_t counts[32]);
// The dialog that answers AskAddRgroups; an empty one answers No.
using AddRgroupsQuestion = std::function<bool(HWND parent, int32_t queryCopy, const int32_t* counts)>;
void SetAddRgroupsQuestion(AddRgroupsQuestion question);

// The substituent database: whether one is open, the export bracket around
// it and the lookup cache the R-group columns clear per record.
bool IsSubstituentDbOpen();
bool BeginSubstituentExport();
void EndSubstituentExport();
void ClearSubstituentLookupCache();
void ResetGeneratedAbbreviationNumber();
void CreateFootnoteLists();
void DeleteFootnoteLists();
// The open substituent database's columns for R-group r (none when no
// database is open).
std::vector<SubstituentColumn> SubstituentColumnsOf(uint16_t r);

}  // namespace quadrel
