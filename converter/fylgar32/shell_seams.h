// The places where the shell needs platform parts that are not there yet
// (menus, dialogs, clipboard text, text drawing). Each follows the headless
// rule: a dialog nobody answers is cancelled, a clipboard without text
// gives nothing, so every path of the program still runs from a script.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

// 1 when the clipboard's text was written to the file.
int FyClipTextToFile(const char* path);
int FyFileToClipText(const char* path);
void FyCheckMenuItem(HWND main, int id, int checked);
void FyRedrawMenuBar(HWND main);
// The "FMTDEF" dialog: IDOK with the edited texts, or 0.
int FyFormatDefinitionDialog(HWND main, std::string* extension, std::string* directory);
void FyAboutBox(HWND main);
void FyShowSplash(HWND main, int milliseconds);
void FyPaintStatusLines(HWND main, HDC dc, const std::vector<std::pair<int, std::string>>& lines);
