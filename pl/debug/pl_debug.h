// The PL debugger: configuration and terminal, source files and listings,
// line tracking and breakpoints, commands, variables and the PL Source
// Debugger window. The interpreter reaches it through pl/core/pl_debugger.h;
// this header holds what the host and tests call besides.
#pragma once

#include "pl/core/pl_debugger.h"

#include <cstdint>
#include <string>

struct QELWindowRecord;

namespace pl {

// ---- Configuration and terminal ----
// Builds the configuration text from "plDebug.cfg" (program directory,
// then the Windows directory): 1 when a Port line was found, else 0.
int ReadPLDebugConfig(char* buffer, int size);
// The same reading of a configuration file's text.
int ParsePLDebugConfig(const std::string& text, char* buffer, int size);
int OpenDebugPort(const char* name);
int DebugPortWrite(const char* text);
int DebugPortRead(char* buffer, int count);
void SetDebugTabStops(int width);
void DebMes();
char* GetPLDebugMes();
inline constexpr int kPLDebugMesSize = 320;
// One line from the terminal's line editor or, without the terminal, the
// read/readln requester: its length, or -1 when no line came (no debugger,
// the requester cancelled, the terminal gone).
int PLDebugReadLine(char* buffer, int size);
int PLDebugReadKey();
bool GetQueueInfoToDebugger();
bool PLDebugExitBreakForTest();
// Letters a, c, q, f, x of the configuration and e for exitbreak.
void SetPLDebugOption(char letter, bool on);
// Closes the terminal port (it otherwise stays open for the process).
void PLDebugClosePortForTest();

// The shared command history (terminal and window keep their own recall
// positions over the same lines).
void PLDebugHistoryAdd(const char* line);
// which: 0 terminal, 1 window; direction -1 previous, +1 next.
std::string PLDebugHistoryRecall(int which, int direction);
void PLDebugHistoryResetPosition(int which);
int PLDebugHistoryCountForTest();
void PLDebugHistoryClearForTest();

// ---- Source files ----
inline constexpr int kPLMaxSourceFiles = 100;
int OpenPLSourceFile(const char* name);
int FindPLSourceFile(const char* name);
void ClosePLSourceFile(int index);
void SearchPLSource(int index, const char* text);
void PrintPLSourceLine(int index, int line, const char* text);
int PLSourceFileCountForTest();
std::string PLSourceFileName(int index);
int PLSourceLineCount(int index);
int PLSourceReferenceCountForTest(int index);
int PLSourceListingPosition(int index);
bool PLSourceFileIsOpenForTest(int index);
void ClearPLSourceTable();

// ---- Stops and stepping ----
void ResetPLDebugStop();
void PLDebugStepOut();
void PLDebugQuit();
void PLDebugSetStepping(bool on, int mode);
void PLDebugRequestBreak();

// ---- The host's PL work queue ----
// "show queue" asks the host for its report: the database program lists its
// queued PL requests, a host that keeps no queue (the drawing program)
// installs nothing and the report reads "Queue empty". Null removes it.
void PLSetQueueReport(void (*report)());
void ListPLQueue();

// ---- Commands ----
bool PLDebugCommand(const char* line);
void SetLineBreakpoint(uint32_t line);
void SetRoutineBreakpoint(const char* name);
void CancelLineBreakpoint(int source, uint32_t line);
void CancelRoutineBreakpoint(const char* name);
void CancelBreakpoint(int number);
void CancelAllBreakpoints();
void ShowBreakpoints(int number);
void PLDebugUsage(int topic, bool invalid);

// ---- Variables ----
void ShowPLLocals(int scopeOffset);
void PLDebugExamine(const char* text);
void PLDebugDeposit(const char* text);

// ---- The PL Source Debugger window ----
void StartPLSourceDebugger(const char* fileName);
void OpenPLDebugWindow();
void ClosePLDebugWindow();
void RunPLDebugWindowCommand(const char* text, int echo);
void PLDebugWindowWrite(const char* text);
void ClearPLDebugTranscript();
void SetPLDebugTabWidth(int n);
int PLDebugPrompt(char* buffer, int size);
bool PLDebugWindowActive();
// The transcript's lines, oldest first (tests and pictures).
std::string PLDebugTranscriptText();
QELWindowRecord* PLDebugWindowRecord();

}  // namespace pl
