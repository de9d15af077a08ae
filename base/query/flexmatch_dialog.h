// Flexmatch Parameters (dialog 4532): the slash-separated keywords of an
// exact search's matching rules.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>
#include <string>

// 1 on OK with text (size bytes, at most 80 characters) rebuilt; 0 on
// Cancel with text unchanged.
int32_t RunFlexmatchDialog(QELWindowRecord* window, char* text, int32_t size);
// The text the dialog's controls give: the checked switches, then the bond
// and charge match keywords.
std::string BuildFlexmatchText(const bool checked[8], int32_t bondMatch, int32_t chargeMatch);
