// What the interpreter needs of the PL debugger: its start-up, its output
// (DebMesStr), whether a terminal is open and the settings that switch on
// tracing. The debugger itself is a separate subsystem; until it is built,
// pl_debugger_stub.cpp answers: start-up succeeds, no terminal, every
// setting off, and the output is kept in a sink that tests can read.
#pragma once

#include <string>

namespace pl {

bool InitPLDebugger();
void ClosePLDebugger();

// The debugger output: the terminal or the debugger window.
void DebMesStr(const char* text);

// True while the serial terminal debugger is open.
bool PLTerminalDebuggerOpen();

// Settings of the debugger configuration.
bool PLDebugXILLoadInfo();
bool PLDebugCallbackTrace();
bool PLDebugFatalErrorBreak();
bool PLDebugEveryLoad();

// Hooks the machine calls only for programs loaded for debugging.
void ShowPLDebugPosition();
void ShowPLDebugStatus();

// Test access to the output sink of the stub.
std::string PLDebugOutputForTest();
void PLDebugClearOutputForTest();

}  // namespace pl
