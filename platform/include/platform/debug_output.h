// The debugger output sink. Text written here is dropped unless the
// environment setting VOKA_DEBUG_LOG names a file, to which it is appended
// as given; tests can capture it instead.
#pragma once

#include "platform/win_types.h"

#include <string>

void OutputDebugStringA(LPCSTR lpOutputString);
inline void OutputDebugString(LPCSTR lpOutputString) { OutputDebugStringA(lpOutputString); }

// Test hooks: between Start and Stop, output is collected (and still
// written to the log file when one is named); Stop returns what came.
void VokaDebugCaptureStart();
std::string VokaDebugCaptureStop();
