// What the interpreter needs of the PL debugger (pl/debug): its start-up,
// its output (DebMesStr), whether a terminal is open, the settings that
// switch on tracing, and the hooks the loader and the machine call for
// programs loaded for debugging. The per-program debug records live in the
// program's slot, so they come and go with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pl {

struct PLProgram;

inline constexpr int kPLMaxCallRecords = 50;
inline constexpr int kPLMaxBreakpoints = 40;

struct PLCallRecord {
  int32_t routine = 0;    // index into the program's procedure table
  int32_t frameBase = 0;  // stack offset at which the routine's locals start
  uint16_t returnLine = 0;
  uint8_t breakOnReturn = 0;
};

struct PLBreakpoint {
  uint8_t kind = 0;  // 1 line, 2 routine
  uint16_t value = 0;
  uint8_t source = 0;
};

// The debugger's per-program records (only for programs loaded for
// debugging).
struct PLDebugRecords {
  std::vector<uint8_t> modules;  // source index of each module's file
  PLCallRecord calls[kPLMaxCallRecords];
  int depth = 0;
  PLBreakpoint breaks[kPLMaxBreakpoints];
  int breakCount = 0;
  int lastEntry = -1;
  uint16_t line = 0xFFFF;
  uint8_t source = 0;
  uint8_t extra = 0;
  bool echo = false;
};

bool InitPLDebugger();
void ClosePLDebugger();

// The debugger output: the terminal or the debugger window.
void DebMesStr(const char* text);

// A line of console input for a PL program's read and readln: its length,
// or -1 when no line came.
int PLDebugReadLine(char* buffer, int size);

// True while the serial terminal debugger is open.
bool PLTerminalDebuggerOpen();

// Settings of the debugger configuration.
bool PLDebugXILLoadInfo();
bool PLDebugCallbackTrace();
bool PLDebugFatalErrorBreak();
bool PLDebugEveryLoad();

void ShowPLDebugPosition();
void ShowPLDebugStatus();
// Lists a source file's line and the given number of lines after it.
void TypePLSourceLines(int index, int first, int further);
// The terminal's command loop (returns when a command resumes).
void PLDebugCommandLoop();

// Loader hooks. Registers the program's source files (false after the
// loader's report when one cannot be found); releases them again.
bool PLDebugRegisterSources(PLProgram* prog);
void PLDebugReleaseSources(PLProgram* prog);
// After a debugged program's main frame is built: false when the user
// ended it at the terminal before it started.
bool PLDebugOnLoad();

// Machine hooks, only for a debugged current program.
void PLDebugStartProgram(int32_t frameBase);
bool PLDebugLineHook(int32_t pc);
bool PLDebugShouldBreak();
void PLDebugOnCall(int routineIndex, int32_t frameBase);
// A return: lowers the depth; unless it went back to a host callback, the
// debugger then learns the new program counter.
void PLDebugOnReturn(int32_t pc, bool toCallback);
void PLDebugForcedBreak();
void PLDebugEndProgram();
// Every call, debugged or not: which routine was entered.
void PLDebugRoutineEntered(int routineIndex);
// True once when the user aborted the program (clears the request).
bool PLDebugTakeAbort();
// Call depth saved around a run and restored after a fatal error.
int PLDebugCallDepth();
void PLDebugSetCallDepth(int depth);

// Test access: everything offered to the debugger output since the last
// clear, whether or not an output was open to take it.
std::string PLDebugOutputForTest();
void PLDebugClearOutputForTest();

}  // namespace pl
