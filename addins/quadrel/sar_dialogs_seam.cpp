// The stand-in of the dialogs' font choice; see the header.
#include "addins/quadrel/sar_dialogs_seam.h"

#include "platform/dialogs.h"

namespace quadrel {

bool ChooseScreenFont(HWND, LOGFONTA*, int32_t*) { return false; }

}  // namespace quadrel
