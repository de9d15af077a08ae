// The places where the shell needs platform parts that are not there yet
// (dialogs, clipboard text, text drawing). Each follows the headless
// rule: a dialog nobody answers is cancelled, a clipboard without text
// gives nothing, so every path of the program still runs from a script.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "converter/formats/clipboard.h"
#include "converter/fylgar32/dde_server.h"
#include "platform/platform.h"

// The "FMTDEF" dialog: IDOK with the edited texts, or 0.
int FyFormatDefinitionDialog(HWND main, std::string* extension, std::string* directory);
// Tests answer the dialog with this (null: nobody answers, so it is
// cancelled).
typedef int (*FyFormatDefinitionAnswer)(std::string* extension, std::string* directory);
void FySetFormatDefinitionAnswer(FyFormatDefinitionAnswer answer);
void FyPaintStatusLines(HWND main, HDC dc, const std::vector<std::pair<int, std::string>>& lines);
