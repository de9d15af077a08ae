// The program shell of fylgar32: start-up, the main window, the menu
// commands, the option marks and the status window.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

// Menu command identifiers.
constexpr int kFyCmdAbout = 10001;
constexpr int kFyCmdConvert = 10201;
constexpr int kFyCmdClipboard = 10202;
constexpr int kFyCmdExit = 10219;
constexpr int kFyCmdOverwrite = 10301;
constexpr int kFyCmdKeepH = 10303;
constexpr int kFyCmdExpandAliases = 10304;
constexpr int kFyCmdClean3D = 10311;
constexpr int kFyCmdCleanAll = 10312;
constexpr int kFyCmdCleanChain = 10313;
constexpr int kFyCmdInputAuto = 11099;

// The start-up of the program; returns the program's exit value. `words`
// is the command line after the program name. Headless batch runs end with
// 0 when every matched file converted and 1 otherwise.
int FyWinMain(HINSTANCE instance, const std::vector<std::string>& words, int show);
LRESULT CALLBACK FyMainWndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
int FyMenuCommand(int id);
// Format code of an input (11xxx), output (12xxx) or define (13xxx) item.
uint16_t FyMenuFormat(int id);
void FyUpdateOptionMarks();
int FyDefineFormat(uint16_t code);
void FyShellRepaintStatus();
// The lines the status window shows, in order, with their line numbers.
std::vector<std::pair<int, std::string>> FyStatusLines();
