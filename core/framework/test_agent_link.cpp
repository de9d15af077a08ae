// Loading the test agent module and looking up its entry points.
#include "core/framework/test_agent_link.h"

#include "core/framework/test_agent_module.h"

// Keeps the agent's module handle, its entry points and the active flag as one state, filled at
// loading and cleared together at unloading. Callers reach an entry by its position in this table:
// 0 is QAP_InitializeV and 1 is QAP_Terminate. A name put in the middle would shift the numbers
// used elsewhere.
const char* const kQELAgentEntryNames[kQELAgentEntryCount] = {
    "QAP_InitializeV",       "QAP_Terminate",          "QAP_RouteAllClassFun",
    "QAP_RegisterClassFun",  "QAP_UnregisterClassFun", "QAP_RouteAllWindowFun",
    "QAP_RegisterWindowFun", "QAP_UnregisterWindowFun", "QAP_ReturnNull",
    "QAP_ReturnBoolean",     "QAP_ReturnInteger",      "QAP_ReturnReal",
    "QAP_ReturnString",      "QAP_ReturnListOpen",     "QAP_ReturnListClose",
    "QAP_RaiseError",        "QAP_TypeKeys",           "QAP_PressKeys",
    "QAP_ReleaseKeys",       "QAP_ClickMouse",         "QAP_PressMouse",
    "QAP_ReleaseMouse",      "QAP_MoveMouse",
};

namespace {

HMODULE g_module = 0;
FARPROC g_entries[kQELAgentEntryCount] = {};
int g_active = 0;

}  // namespace

int qelLoadTestAgent() {
  // Only the harness switches the agent on; a file of that name beside the
  // program does not.
  if (!VokaTestAgentIsOn()) return 0;
  qelRegisterTestAgentModule();
  g_module = LoadLibraryA("assist.dll");
  if (g_module == 0) return 0;
  for (int i = 0; i < kQELAgentEntryCount; ++i) {
    // A name the module lacks leaves null here and loading still succeeds, so callers must test
    // each entry.
    g_entries[i] = GetProcAddress(g_module, kQELAgentEntryNames[i]);
  }
  return 1;
}

void qelUnloadTestAgent() {
  if (g_module != 0) FreeLibrary(g_module);
  g_module = 0;
  for (FARPROC& entry : g_entries) entry = nullptr;
  g_active = 0;
}

HMODULE qelTestAgentModule() { return g_module; }

// Before loading and after unloading every valid index gives null too.
FARPROC qelTestAgentEntry(int index) {
  if (index < 0 || index >= kQELAgentEntryCount) return nullptr;
  return g_entries[index];
}

int qelTestAgentActive() { return g_active; }
void qelSetTestAgentActive(int active) { g_active = active; }

int qelTestAgentInitialize(int32_t version) {
  FARPROC entry = qelTestAgentEntry(0);
  if (entry == nullptr) return 0;
  // The cast restores the signature the entry is called with; the compiler cannot check it against
  // the module.
  return static_cast<int>(reinterpret_cast<int32_t (*)(int32_t)>(reinterpret_cast<void (*)()>(entry))(version));
}

void qelTestAgentTerminate(int32_t exit_code) {
  FARPROC entry = qelTestAgentEntry(1);
  if (entry != nullptr) reinterpret_cast<void (*)(int32_t)>(reinterpret_cast<void (*)()>(entry))(exit_code);
}
