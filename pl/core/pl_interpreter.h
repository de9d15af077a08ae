// Start-up and shut-down of the whole PL interpreter.
#pragma once

namespace pl {

// Starts every module (debugger, program table, file table, intrinsic table,
// dynamic memory, context stack, shared variables); true when all started.
// Only the first call does anything; later calls answer false.
bool InitPLInterpreter();
void ClosePLInterpreter();

// Closes and forgets the interpreter so that a test can start it afresh.
void ResetPLInterpreterForTest();

}  // namespace pl
