// Stand-in for the PL debugger until it is built: the output goes to an
// in-memory sink and no debugger feature is switched on.
#include "pl/core/pl_debugger.h"

namespace pl {
namespace {
std::string& Sink() {
  static std::string sink;
  return sink;
}
}  // namespace

bool InitPLDebugger() { return true; }
void ClosePLDebugger() {}

void DebMesStr(const char* text) {
  if (text != nullptr) Sink() += text;
  // Keep the sink bounded in long runs.
  if (Sink().size() > (1u << 20)) Sink().erase(0, Sink().size() - (1u << 19));
}

bool PLTerminalDebuggerOpen() { return false; }
bool PLDebugXILLoadInfo() { return false; }
bool PLDebugCallbackTrace() { return false; }
bool PLDebugFatalErrorBreak() { return false; }
bool PLDebugEveryLoad() { return false; }
void ShowPLDebugPosition() {}
void ShowPLDebugStatus() {}

std::string PLDebugOutputForTest() { return Sink(); }
void PLDebugClearOutputForTest() { Sink().clear(); }

}  // namespace pl
