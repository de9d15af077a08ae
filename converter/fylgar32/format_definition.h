// The "FMTDEF" dialog: the extension and destination folder of one output
// format, edited by the user.
#pragma once

#include <string>

#include "platform/platform.h"

// IDOK with the edited texts (extension at most 4 characters), or 0 for
// Cancel or when the program has no such template.
int FyFormatDefinitionDialog(HWND main, std::string* extension, std::string* directory);
