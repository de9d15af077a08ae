// The running server's process state: start and close, the activity and
// object counts, trace flags, and the tables through which the framework
// and the PL core reach the server.
#include "pl/automation/automation_objects.h"
#include "pl/automation/automation_state.h"

#include "core/shell/shell_services.h"
#include "pl/core/host_services.h"
#include "platform/debug_output.h"

#include <cstring>
#include <strings.h>

namespace automation {

// Keeps the server's one process-wide state, built on first use, and connects it to the framework
// and the PL core through two tables of functions. InitAutomation reads the command line, checks
// OLE and loads the type library; CloseAutomation frees what is held. The counts that the queries
// report are changed by the server objects and the class factory.
AutomationState& State() {
  static AutomationState state;
  return state;
}

void Trace(int32_t flag, const char* text) {
  if ((State().traceFlags & flag) != 0) OutputDebugStringA(text);
}

int32_t InitAutomation(const char* commandLine) {
  AutomationState& st = State();
  const char* line = commandLine != nullptr ? commandLine : "";
  // Set before the OLE check, so the server counts as active even when the start then fails.
  if (strcasestr(line, "automation") != nullptr) st.active = 1;
  if (strcasestr(line, "oldebug") != nullptr) st.traceFlags = kTraceStart;
  if ((OleBuildVersion() >> 16) != 23) return 0;
  // Set before the load, because CloseAutomation frees the type libraries only when this is set.
  st.oleStarted = 1;
  Trace(kTraceStart, "   Loading type library\n");
  if (!LoadAutomationTypeLib()) {
    FreeAutomationTypeLibs();
    return 0;
  }
  Trace(kTraceStart, "   Type library loaded\n");
  return 1;
}

void CloseAutomation() {
  // Named interfaces can be stored without a successful start, so they are released in either
  // case.
  FreeNamedInterfaces();
  if (State().oleStarted) FreeAutomationTypeLibs();
}

int IsAutomationActive() { return State().active; }
int32_t GetAutomationObjectCount() { return State().objects; }
// A lock keeps the server in use even with no object alive.
int AutomationServerInUse() { return State().objects > 0 || State().locks > 0 ? 1 : 0; }
int IsInsideAutomationCall() { return State().nesting > 0 ? 1 : 0; }

int32_t SetAutomationTraceFlags(int32_t flags) {
  int32_t old = State().traceFlags;
  State().traceFlags = flags;
  return old;
}

int32_t GetAutomationTraceFlags() { return State().traceFlags; }

void InstallAutomationHostServices() {
  // Static, so the table outlives this call, which passes on only its address. The lookup entry
  // passes no index, so the pointer it returns carries a reference for the caller.
  static const pl::PLAutomationHostServices services = {
      SetAutomationTraceFlags,
      [](void* callback) { SetClientCallback(static_cast<IDispatch*>(callback)); },
      EnableClientCallback,
      [](const char* name, void* object) { StoreNamedInterface(name, static_cast<IUnknown*>(object)); },
      [](const char* name) -> void* { return FindNamedInterface(name, nullptr); },
      DeleteNamedInterface,
      AddXILTypeLib,
  };
  pl::PLSetAutomationHostServices(&services);
}

void FillAutomationShellServices(QELShellServices* services) {
  if (services == nullptr) return;
  services->automation_object_count = GetAutomationObjectCount;
  services->close_automation = CloseAutomation;
  services->init_automation = [](const char* text) { InitAutomation(text); };
  services->invoke_client_callback = [](int32_t a, int32_t b, int32_t c, int32_t* out) {
    InvokeClientCallback(a, b, c, out);
  };
  services->is_automation_active = IsAutomationActive;
  services->register_automation_server = RegisterAutomationServer;
}

void ResetAutomationForTest() {
  // Both releases come before the reset, since overwriting the state would drop the raw type
  // library pointers without releasing them.
  FreeNamedInterfaces();
  FreeAutomationTypeLibs();
  State() = AutomationState();
}

}  // namespace automation
