// The debugger's own state, shared by its files (not for use outside
// pl/debug).
#pragma once

#include "pl/core/pl_debugger.h"
#include "pl/core/program_table.h"

#include <cstdint>
#include <string>

namespace pl {

struct PLDebugState {
  // Options of the configuration and the "set" commands.
  bool everyLoad = false;
  bool callbackTrace = false;
  bool queueInfo = false;
  bool fatalBreak = false;
  bool xilInfo = false;
  bool exitBreak = false;
  // The terminal.
  bool terminal = false;
  int32_t port = 0;
  bool portFailed = false;
  bool started = false;
  // Stops and stepping.
  bool breakRequest = false;
  bool abort = false;
  bool halt = false;
  bool stepping = false;
  int stepMode = 0;  // 0 into, 1 over
  bool breakAfterReturn = false;
  bool newStatement = false;
  bool routineEntered = false;
  int routineIndex = 0;
  bool stopped = false;
  uint16_t headingEnd = 0;
  int scopeOffset = 0;
  int listModule = 0;  // source index that listings use
  std::string searchText;
};

PLDebugState& DebugState();

// The program being debugged: the current program when it carries debug
// information, else null.
PLProgram* DebuggedProgram();
// Formats into the shared 320-byte buffer and writes it.
void DebMesF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Keyword matching of the command language: the word begins with the
// token (case ignored) and the token is not longer.
bool Abbreviates(const std::string& token, const char* keyword);
// The full help text.
void PLDebugFullHelp();
// Names of the program's symbol pool and procedure table.
const char* RoutineName(const PLProgram& p, int index);

}  // namespace pl
