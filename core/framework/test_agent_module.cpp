// The entry points of our test agent module. The agent itself is the
// platform's; these calls start and end it and forward input to it. The
// class and window routing calls accept what they are given: the harness
// reads windows back through the platform directly.
#include "core/framework/test_agent_module.h"

#include "platform/platform.h"

#include <cstdint>

namespace {

int32_t g_initialized = 0;

int32_t InitializeV(int32_t version) {
  g_initialized = VokaTestAgentIsOn() && version >= 1 ? 1 : 0;
  return g_initialized;
}
void Terminate(int32_t) { g_initialized = 0; }
int32_t Accept() { return 1; }
int32_t Nothing() { return 0; }
void TypeKeys(const char* text) {
  if (text != nullptr) VokaAgentTypeText(text);
}
void PressKey(uint32_t vk) { VokaAgentKey(vk, true); }
void ReleaseKey(uint32_t vk) { VokaAgentKey(vk, false); }
int32_t ClickMouse(HWND hwnd, int32_t x, int32_t y, int32_t button) {
  return VokaAgentClick(hwnd, x, y, button);
}
int32_t PressMouse(HWND hwnd, int32_t x, int32_t y, int32_t button) {
  return VokaAgentMouseDown(hwnd, x, y, button);
}
int32_t ReleaseMouse(HWND hwnd, int32_t x, int32_t y, int32_t button) {
  return VokaAgentMouseUp(hwnd, x, y, button);
}
int32_t MoveMouse(HWND hwnd, int32_t x, int32_t y) { return VokaAgentMouseMove(hwnd, x, y); }

template <typename F>
FARPROC Entry(F f) {
  // Through the generic function type, as GetProcAddress hands it out.
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

const VokaModuleExport kExports[] = {
    {"QAP_InitializeV", 1, Entry(InitializeV)},
    {"QAP_Terminate", 2, Entry(Terminate)},
    {"QAP_RouteAllClassFun", 3, Entry(Accept)},
    {"QAP_RegisterClassFun", 4, Entry(Accept)},
    {"QAP_UnregisterClassFun", 5, Entry(Accept)},
    {"QAP_RouteAllWindowFun", 6, Entry(Accept)},
    {"QAP_RegisterWindowFun", 7, Entry(Accept)},
    {"QAP_UnregisterWindowFun", 8, Entry(Accept)},
    {"QAP_ReturnNull", 9, Entry(Nothing)},
    {"QAP_ReturnBoolean", 10, Entry(Nothing)},
    {"QAP_ReturnInteger", 11, Entry(Nothing)},
    {"QAP_ReturnReal", 12, Entry(Nothing)},
    {"QAP_ReturnString", 13, Entry(Nothing)},
    {"QAP_ReturnListOpen", 14, Entry(Nothing)},
    {"QAP_ReturnListClose", 15, Entry(Nothing)},
    {"QAP_RaiseError", 16, Entry(Nothing)},
    {"QAP_TypeKeys", 17, Entry(TypeKeys)},
    {"QAP_PressKeys", 18, Entry(PressKey)},
    {"QAP_ReleaseKeys", 19, Entry(ReleaseKey)},
    {"QAP_ClickMouse", 20, Entry(ClickMouse)},
    {"QAP_PressMouse", 21, Entry(PressMouse)},
    {"QAP_ReleaseMouse", 22, Entry(ReleaseMouse)},
    {"QAP_MoveMouse", 23, Entry(MoveMouse)},
};

}  // namespace

void qelRegisterTestAgentModule() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  VokaRegisterBuiltinModule("assist", kExports, sizeof kExports / sizeof kExports[0]);
}
