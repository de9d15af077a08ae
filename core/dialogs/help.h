// The help viewer on the program's help file.
#pragma once

#include "platform/platform.h"

#include <cstdint>

// Posted to the frame when the user located a missing help file.
constexpr uint32_t QELM_HELPMISSING = 1220;

// The help viewer with the platform's command and data; its answer. When
// the help file is not in the help directory the user is asked where it
// lies (a cancel answers 0); 0 when the program names no help file.
int32_t QELHelp(UINT command, ULONG_PTR data);
// Tells the help viewer that the program is done with the help file.
void QELHelpQuit();
void QELQuitHelp(HWND frame);
