// The program shell of troval32: start-up, the main window with its
// animated icon and status line, the menus and the options.
#pragma once

#include "platform/platform.h"

constexpr int kQzCmdExit = 10219;
constexpr int kQzCmdAbout = 10001;
constexpr int kQzCmdKeepH = 10302;
constexpr int kQzCmdExpandAliases = 10304;
constexpr int kQzCmdClean3D = 10311;
constexpr int kQzCmdCleanAll = 10312;
constexpr int kQzCmdCleanChain = 10313;
constexpr int kQzCmdPause = 10401;

// The command line is not read: troval32 takes no arguments.
int QzWinMain(HINSTANCE instance, int show);
LRESULT CALLBACK QzMainWndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
void QzUpdateOptionMarks();
void QzRepaintStatus();
void QzPaintStatus(HWND hwnd, HDC dc);
// Runs a menu command as the window would.
LRESULT QzCommand(int id);
