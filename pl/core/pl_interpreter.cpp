// Interpreter start-up and shut-down in module order.
#include "pl/core/pl_interpreter.h"

#include "pl/core/host_services.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_debugger.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_files.h"
#include "pl/core/pl_memory.h"
#include "pl/core/program_table.h"
#include "pl/core/shared_vars.h"
#include "pl/core/vm.h"
#include "pl/core/xil_libraries.h"

namespace pl {
namespace {
// Starts and stops the interpreter's modules under two flags. g_started lets only the first start
// through, and g_running makes a repeated close do nothing. Closing leaves g_started set, so a new
// start needs ResetPLInterpreterForTest.
bool g_started = false;
bool g_running = false;
}  // namespace

bool InitPLInterpreter() {
  if (g_started) return false;
  g_started = true;
  bool ok = InitPLDebugger();
  InitPLProgramTable();
  // The call stands before "&& ok" so that a module is still started after an earlier one failed.
  ok = InitPLFileTable(1) && ok;
  ok = InitXILTable(1) && ok;
  ok = InitPLMemoryTable(1) && ok;
  InitPLBufferTable(1);
  ok = InitPLContextStack(1) && ok;
  ok = InitSharedVarTable(1) && ok;
  // Set even when a module failed, so that ClosePLInterpreter still shuts down those that started.
  g_running = true;
  return ok;
}

void ClosePLInterpreter() {
  if (!g_running) return;
  g_running = false;
  ClosePLDebugger();
  ClosePLProgramTable();
  InitPLFileTable(0);
  InitXILTable(0);
  FreeXILLibraries();
  InitPLMemoryTable(0);
  InitPLBufferTable(0);
  ClosePLSharedMapping();
  InitPLContextStack(0);
  ClearPLRegisters();
  InitSharedVarTable(0);
}

void ResetPLInterpreterForTest() {
  ClosePLInterpreter();
  g_started = false;
  PLSetNestedLoad(0);
  PLTakeAbortPending();
  PLClearLastError();
}

}  // namespace pl
