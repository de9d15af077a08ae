// The database program's entry, start-up and shut-down: the one-time
// wiring of the program's callbacks and PL built-in groups, the opening of
// what the command line names, the hand-over from a second start and the
// clean-up at quit.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

constexpr int32_t kMsgBaseInitFailed = 5042;   // "Unable to initialize VOKA/Base"
constexpr int32_t kMsgTooManyWindows = 5236;   // "Only 6 active windows are allowed."
constexpr int32_t kMaxStartDatabases = 6;
constexpr int32_t kFileTypeDatabase = 39;
constexpr int32_t kHandOverNameMax = 261;

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show);
// 1 when the program may enter its main loop.
int InitBaseApp(const char* commandLine);
// 1 when every library registration succeeded; done once.
int InitBaseLibraries();
int RegisterBaseCallbacks();
int RegisterPLDispatchers();
void RedirectStatusCallbackToPL();
void ExitBaseApp();

// Inside the frame's event callback: the application start (1179), the
// hand-over of a second start (1221) and the quit (18).
void HandleBaseApplicationStart(QELEvent* event);
void HandleBaseHandOver();
void HandleBaseQuit();
// The frame's event callback.
int32_t BaseMenuMessageProc(QELEvent* event);

// The OLE object callback handed to the core library: event 11 (a server
// changed an object shown in a box) stores the new data; result 0.
int32_t BaseOleObjectCallback(int32_t event, int32_t value);
// 1 when an OLE edit of the current box or cell was started.
int32_t OpenOleObjectOfCurrentData();

// Forgets what a run left behind (tests start the program many times).
void ResetBaseProgramStateForTest();
