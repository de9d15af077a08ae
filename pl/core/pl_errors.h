// Reporting of load errors, run-time errors and intrinsic-argument errors,
// and the fatal stop that ends the run in progress.
//
// A fatal error unwinds to the innermost run in progress (RunPL), which ends
// as a run that has ended; the host goes on. Outside a run, or while
// recovery is suspended, PLAbortRun returns and the caller returns its own
// failure value.
#pragma once

#include <cstdint>
#include <string>

namespace pl {

// Thrown by PLAbortRun to unwind to the run's recovery point. It never
// leaves the interpreter: RunPL catches it, and every entry point that an
// extension library or the host calls converts it to a return.
struct PLRunAbort {
  int status;
};

// String ids of the interpreter's messages.
enum PLMessageId : int {
  kErrSharedPrefix = 26854,
  kErrArrayIndex = 26855,
  kErrStackUnderflow = 26856,
  kErrStackOverflow = 26857,
  kErrStackCorrupted = 26858,
  kErrBadStart = 26859,
  kErrLexicalLevel = 26860,
  kErrBadProcNumber = 26861,
  kErrDivideByZero = 26862,
  kErrIllegalPC = 26866,
  kErrCar01 = 26867,
  kErrBadProcValue = 26868,
  kErrBadInstruction = 26869,
  kErrBadRead = 26870,
  kErrBadArgType = 26871,
  kErrBadResultType = 26872,
  kErrUndefinedIntrinsic = 26873,
  kErrNotExecutable = 26874,
  kErrBadVersion = 26875,
  kErrHeader = 26876,
  kErrCodeAlloc = 26877,
  kErrStringAlloc = 26878,
  kErrStackAlloc = 26879,
  kErrDebugAlloc = 26880,
  kErrCodeHunk = 26881,
  kErrStringHunk = 26883,
  kErrProcAlloc = 26885,
  kErrProcHunk = 26886,
  kErrDebugHunk = 26888,
  kErrNoDebugInfo = 26890,
  kErrProcTable = 26891,
  kErrProcGrow = 26892,
  kErrSharedAlloc = 26893,
  kErrCannotOpen = 26894,
  kErrLoading = 26895,
  kErrNilPointer = 26896,
  kErrBadPointer = 26897,
  kErrMemoryTable = 26898,
  kErrSharedTableAlloc = 26899,
  kErrSharedTableFull = 26901,
  kErrSharedNoRoom = 26902,
  kErrTooManyPrograms = 26903,
  kErrSourceMissing = 26904,
  kErrDebugLoad = 26905,
  kErrXilHunk = 26906,
  kErrXilCallback = 26908,
  kErrFormatted = 28752,
};

// Load-time reports.
void PLReportError(int id, const char* text = nullptr);
void PLReportErrorNumber(int id, int32_t number);
// Run-time reports (not fatal by themselves).
void PLRunError(int id);
void PLRunErrorNumber(int id, int32_t number);
void PLRunErrorText(int id, const char* text);
void PLRunErrorArgs(int id, const char* text1, const char* text2);
// The message box of a run-time error; its answer, 0 when the string is missing.
int PLErrorBox(int id, const char* text1, const char* text2);

// Ends the running program after a reported fatal error.
void PLFatalError();
void PLAbortRun(int status);
// True (once) when a fatal error could not end a run when it was raised.
bool PLTakeAbortPending();

// Intrinsic-argument error (0..37), shown only for debugged programs.
void ErrDiagMesWithType(int index);
const char* PLIntrinsicErrorText(int index);

void PLSetNestedLoad(int flag);
int PLGetNestedLoadForTest();

// Formats a string-table text: each "%Fs" takes the next argument.
std::string PLFormatMessage(const char* format, const char* arg1, const char* arg2);

// The last error reported (by id and formatted text) whichever place it went
// to, for tests and diagnostics; id 0 when none since the last clear.
struct PLLastError {
  int id;
  std::string text;
};
PLLastError PLGetLastError();
void PLClearLastError();

}  // namespace pl
