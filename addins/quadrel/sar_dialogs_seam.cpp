// Stand-ins of the add-in's dialogs, substituent database and query
// modification; see the header.
#include "addins/quadrel/sar_dialogs_seam.h"

#include "platform/dialogs.h"

namespace quadrel {

bool ChooseScreenFont(HWND, LOGFONTA*, int32_t*) { return false; }

int32_t CheckSubstituentDatabase(CQuadrelApp&, const std::string&, int32_t, HWND) { return 1; }
int32_t SubstituentFootnoteCount() { return 0; }
void ApplyGeneratedAbbreviationRule(CQuadrelApp&, int32_t) {}
bool GetSubstituentFootnote(int32_t, std::string*, int32_t*, const char*, int32_t, int32_t, double,
                            int32_t, bool) {
  return false;
}

}  // namespace quadrel
