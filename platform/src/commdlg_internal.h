// What the common dialogs share: the extended error and the building of
// dialogs in memory.
#pragma once

#include "dialog_template.h"
#include "platform/common_dialogs.h"

#include <string>

namespace voka {

void CommDlgSetError(DWORD code);

// An item of a dialog made in memory (sizes in dialog units).
DlgItemSpec CdItem(WORD cls, DWORD style, int x, int y, int cx, int cy, int id, const std::string& text = "");
// A modal dialog's frame (sizes in dialog units).
DlgSpec CdDialog(const std::string& title, int cx, int cy);

}  // namespace voka
