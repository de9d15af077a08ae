// The database core as an in-process automation library ("vokalib.dll",
// libvokalib.so): it registers the automation object "vokabase32" with the
// type library BaseType, and on its first use starts the data-source layer
// (its status reports become the client's events), the PL interpreter with
// the core's built-ins and the automation server, whose objects it hands
// out.
#include "pl/automation/automation_server.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/pl_interpreter.h"
#include "pl/host/draw_program_intrinsics.h"
#include "pl/host/host_groups.h"
#include "platform/com_activation.h"
#include "vokalib/builtins/core_builtins.h"
#include "vokalib/builtins/core_events.h"
#include "vokalib/ds/ds_session.h"

#include <cstdlib>

#define VOKA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool g_started = false;

// Group 8000 in the core library: the core's own numbers first, then the
// structure matching and molecular values both programs share.
void CoreGroup8000(XILArgs* args, int localNumber) {
  if (args == nullptr || localNumber < 0) return;
  if (!vokalib_builtins::ServeCoreBuiltin(8000 + localNumber, args)) pl::PLDispatchGroup8000(args, localNumber);
}

// The library stays loaded once it served an object; what it started ends
// with the process, before the static state it used goes.
void StopCore() {
  if (!g_started) return;
  g_started = false;
  automation::CloseAutomation();
  pl::ClosePLInterpreter();
  DSEnd();
}

// Once per process: the layer, then the interpreter with the core's groups,
// then the server (its type library and host services).
bool StartCore() {
  if (g_started) return true;
  // The layer's status reports go to the automation client as events.
  if (DSInit(10, vokalib_builtins::CoreStatusCallback) != 1) return false;
  // The intrinsic groups of the core that the controls call (sketches,
  // atoms, units, fonts, the cursor), with the core's own group 8000 over
  // the shared one.
  pl::PLInstallHostIntrinsicGroups();
  pl::SetPLBaseSpecificDispatcherCallback(CoreGroup8000);
  pl::InitPLInterpreter();
  if (!vokalib_builtins::InstallCoreBuiltins()) return false;
  automation::InstallAutomationHostServices();
  if (automation::InitAutomation("/automation") != 1) return false;
  // The named interfaces' table exists before the stop is registered, so
  // the stop runs while it still does.
  automation::NamedInterfaceCount();
  g_started = true;
  atexit(StopCore);
  return true;
}

}  // namespace

VOKA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, automation::kBaseServerClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  if (!StartCore()) return E_UNEXPECTED;
  return automation::GetAutomationClassObject(clsid, iid, out);
}

VOKA_EXPORT HRESULT DllCanUnloadNow() { return automation::AutomationServerInUse() ? S_FALSE : S_OK; }

VOKA_EXPORT HRESULT DllRegisterServer() {
  return automation::RegisterAutomationServer("vokabase", "/inprocserver=vokalib.dll") == 1 ? S_OK
                                                                                            : SELFREG_E_CLASS;
}
