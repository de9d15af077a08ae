// The drawing program's entry, start-up and shut-down, the opening of the
// files named on its command line and the clean-up when it quits.
#pragma once

#include "platform/platform.h"

#include <cstdint>

constexpr int32_t kMsgTooManyStartFiles = 1099;
// Sketch, molfile, rxnfile and TGF files opened at start, one window each.
constexpr int32_t kMaxStartFiles = 6;

// The program entry; the exit code.
int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show);
// Hands the framework the program's shell table and starts the framework;
// QELInitialize's answer (0 when it started).
int StartDrawFramework(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show);
// 1 when the first sketch window exists.
int InitDrawApp(const char* commandLine);
void ExitDrawApp();
// The application-start event: the start files, each in its own window.
void OpenStartFiles();
// The frame's close was accepted or the session ends.
void HandleQuitNotification();
