// The places where the shell needs platform parts that are not there yet
// (menus, dialogs, clipboard text, text drawing). Each follows the headless
// rule: a dialog nobody answers is cancelled, a clipboard without text
// gives nothing, so every path of the program still runs from a script.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "converter/formats/clipboard.h"
#include "platform/platform.h"

// DDE messages of the drawing program, with their documented values.
constexpr UINT kFyDdeFirst = 0x03E0;  // WM_DDE_INITIATE
constexpr UINT kFyDdeLast = 0x03E8;   // WM_DDE_EXECUTE
constexpr UINT kFyDdeTerminate = 0x03E1;
// The DDE server; it answers nothing until the DDE layer is there.
LRESULT FyDdeServer(HWND main, UINT msg, WPARAM wparam, LPARAM lparam);

void FyCheckMenuItem(HWND main, int id, int checked);
void FyRedrawMenuBar(HWND main);
// The "FMTDEF" dialog: IDOK with the edited texts, or 0.
int FyFormatDefinitionDialog(HWND main, std::string* extension, std::string* directory);
// Tests answer the dialog with this (null: nobody answers, so it is
// cancelled).
typedef int (*FyFormatDefinitionAnswer)(std::string* extension, std::string* directory);
void FySetFormatDefinitionAnswer(FyFormatDefinitionAnswer answer);
void FyAboutBox(HWND main);
void FyShowSplash(HWND main, int milliseconds);
void FyPaintStatusLines(HWND main, HDC dc, const std::vector<std::pair<int, std::string>>& lines);
