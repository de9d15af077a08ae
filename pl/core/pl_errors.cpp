// Where each report goes: a message box, the debugger output, or nowhere.
#include "pl/core/pl_errors.h"

#include "pl/core/pl_debugger.h"
#include "pl/core/pl_framework.h"
#include "pl/core/pl_message_box.h"
#include "pl/core/pl_strings.h"
#include "pl/core/program_table.h"
#include "pl/core/vm.h"

#include <cstdio>
#include <cstring>

namespace pl {
namespace {

// Turns a message id and its arguments into text and sends it to a window, a message box, the
// debugger output or only the last-error record, depending on the nested-load flag and on whether
// a debugger is active. The public report functions pass through LoadReport or RunReport, which
// test those conditions in a different order. Stopping a run is a separate step: PLFatalError
// throws to the recovery point of the run in progress, or leaves a pending flag when there is
// none.
int g_nestedLoad = 0;
// Set when an abort finds no recovery point to throw to, and kept until PLTakeAbortPending reads
// it.
bool g_abortPending = false;
PLLastError g_lastError{0, {}};

constexpr const char* kIntrinsicErrorTexts[38] = {
    "failed", "invalid module id", "invalid buffer id", "invalid sketch id",
    "invalid sketch object id", "invalid sketch object type", "no active window",
    "invalid index/item number", "invalid collection number", "invalid parameter value",
    "invalid window id", "invalid sketch mode", "invalid atom id", "invalid bond id",
    "invalid rgroup id", "invalid db id", "invalid field type", "invalid form id",
    "invalid form object id", "invalid form object type", "invalid row/column number",
    "no previous InitButton", "locked database object", "temporary database object",
    "permanent database object", "invalid atom type", "invalid sgroup id",
    "invalid sgroup state", "improper string", "invalid print option",
    "new exceeds size limit", "invalid epl file", "incorrect epl version",
    "read-only database", "file error", "insufficient memory", "invalid pl object name",
    "source file closed improperly"};

bool CurrentDebugged() {
  PLProgram* p = CurrentPLProgram();
  return p != nullptr && p->debugged;
}

std::string Cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

void Remember(int id, const std::string& text) { g_lastError = {id, text}; }

// The debugger path shared by load and run reports.
void ToDebugger(int id, const char* a1, const char* a2, size_t limit) {
  PLMessageBeep(1);
  char text[520];
  // limit + 1 must not exceed the 520 bytes of text, so limit may be at most 519. The formatted
  // message is cut again because the arguments can lengthen it.
  if (PLLoadString(id, text, limit + 1) == 0) return;
  std::string msg = Cut(PLFormatMessage(text, a1, a2), limit);
  Remember(id, msg);
  DebMesStr("ERROR - ");
  DebMesStr(msg.c_str());
  DebMesStr("\n");
  if (CurrentDebugged()) ShowPLDebugPosition();
}

// With the nested flag at 0 the error window is used even when a debugger is open; only a nested
// load considers the debugger. With neither, the text is still remembered for PLGetLastError.
void LoadReport(int id, const char* arg, size_t limit) {
  if (g_nestedLoad == 0) {
    char text[520];
    if (PLLoadString(id, text, sizeof text) == 0) return;
    std::string msg = PLFormatMessage(text, arg, nullptr);
    Remember(id, msg);
    PLErrorWindow(msg);
  } else if (CurrentDebugged() || PLTerminalDebuggerOpen()) {
    ToDebugger(id, arg, nullptr, limit);
  } else {
    char text[520];
    if (PLLoadString(id, text, sizeof text) != 0) Remember(id, PLFormatMessage(text, arg, nullptr));
  }
}

// Here the debugger comes first, and the message box is used only without one and with the nested
// flag at 0.
void RunReport(int id, const char* a1, const char* a2) {
  if (CurrentDebugged() || PLTerminalDebuggerOpen()) {
    ToDebugger(id, a1, a2, 79);
  } else if (g_nestedLoad == 0) {
    PLErrorBox(id, a1, a2);
  } else {
    char text[520];
    if (PLLoadString(id, text, sizeof text) != 0) Remember(id, PLFormatMessage(text, a1, a2));
  }
}

}  // namespace

// Substitutes in one pass, so a %Fs inside an argument is copied and not expanded. A null argument
// or a third placeholder yields nothing: "%Fs: %Fs" with "a" and null gives "a: ".
std::string PLFormatMessage(const char* format, const char* arg1, const char* arg2) {
  std::string out;
  const char* args[2] = {arg1, arg2};
  int next = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 'F' && p[2] == 's') {
      const char* a = next < 2 ? args[next] : nullptr;
      ++next;
      if (a != nullptr) out += a;
      p += 2;
    } else {
      out += *p;
    }
  }
  return out;
}

void PLReportError(int id, const char* text) { LoadReport(id, text, 519); }

void PLReportErrorNumber(int id, int32_t number) {
  char n[16];
  snprintf(n, sizeof n, "%d", number);
  LoadReport(id, n, 79);
}

void PLRunError(int id) { RunReport(id, nullptr, nullptr); }

void PLRunErrorNumber(int id, int32_t number) {
  char n[16];
  snprintf(n, sizeof n, "%d", number);
  RunReport(id, n, nullptr);
}

void PLRunErrorText(int id, const char* text) { RunReport(id, text, nullptr); }

void PLRunErrorArgs(int id, const char* text1, const char* text2) { RunReport(id, text1, text2); }

int PLErrorBox(int id, const char* text1, const char* text2) {
  char text[120];
  if (PLLoadString(id, text, sizeof text) == 0) return 0;
  std::string msg;
  if (PLProgram* p = CurrentPLProgram()) msg = Cut(p->name, 120) + " - \n";
  // The 120-character cut covers the program name and the message together, so a long name
  // shortens the message. The remembered text leaves the name out.
  msg = Cut(msg + PLFormatMessage(text, text1, text2), 120);
  Remember(id, PLFormatMessage(text, text1, text2));
  return PLMessageBox(msg.c_str(), "VOKA/PL", 0);
}

void PLFatalError() {
  bool debugged = CurrentDebugged();
  bool terminal = PLTerminalDebuggerOpen();
  if (debugged || terminal) {
    // The command loop has to come before PLAbortRun, which may throw and then does not return
    // here.
    if (debugged && terminal && PLDebugFatalErrorBreak()) {
      DebMesStr("FORCED BREAK to debugger before FATAL ERROR exit\n");
      DebMesStr("NOTE: after fatal errors some debugger commands may not work properly.\n");
      PLDebugCommandLoop();
    }
    DebMesStr("FATAL ERROR has forced EXIT from pl program - execution stopped\n");
  }
  PLAbortRun(2);
}

void PLAbortRun(int status) {
  if (PLRecoveryDepth() > 0) throw PLRunAbort{status};
  // No run may be ended here: the caller returns its failure, and an
  // instruction loop that is still going stops before its next instruction.
  g_abortPending = true;
}

bool PLTakeAbortPending() {
  bool pending = g_abortPending;
  g_abortPending = false;
  return pending;
}

void ErrDiagMesWithType(int index) {
  if (!CurrentDebugged()) return;
  // An index out of range is shown as entry 0, "failed", whereas PLIntrinsicErrorText called
  // directly gives an empty string for it.
  if (index < 0 || index > 37) index = 0;
  DebMesStr("--------------------------------------\n");
  DebMesStr("Error: Intrinsic Call Error - ");
  DebMesStr(PLIntrinsicErrorText(index));
  DebMesStr("\n");
  ShowPLDebugStatus();
  // The statement that made the call, so the user sees which one failed.
  const PLDebugRecords& d = CurrentPLProgram()->debug;
  TypePLSourceLines(d.source, d.line, d.extra);
  DebMesStr("--------------------------------------\n");
}

const char* PLIntrinsicErrorText(int index) {
  return index >= 0 && index <= 37 ? kIntrinsicErrorTexts[index] : "";
}

void PLSetNestedLoad(int flag) { g_nestedLoad = flag; }
int PLGetNestedLoadForTest() { return g_nestedLoad; }

PLLastError PLGetLastError() { return g_lastError; }
void PLClearLastError() { g_lastError = {0, {}}; }

}  // namespace pl
