// 12119: closes the first top-level window whose title begins with a
// prefix, by posting it WM_QUIT. Only windows of this program (the host
// and what the suite opened in it) are reached: another program's window
// is never told to quit from a PL program.
#pragma once

#include "platform/windows.h"

#include <string>

namespace vokaaim {

// The enumeration callback (exported as EnumWindowsCallback): data points
// to the prefix text. FALSE (stop) once a window was told to quit.
BOOL CloseWindowIfTitled(HWND window, LPARAM data);

void CloseWindowsByTitle(const std::string& prefix);

}  // namespace vokaaim
