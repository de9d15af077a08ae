// The entry points of our test agent module. The agent itself is the
// platform's; these calls start and end it and forward input to it. Class
// methods are kept so a harness can call them, with the values they return;
// window routing calls accept what they are given.
#include "core/framework/test_agent_module.h"

#include "platform/platform.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace {

// A program hands its methods to RegisterClassFun, which keeps them in Registrations(), and a
// harness runs one through qelCallAgentMethod. That call pads the arguments, points g_returns at
// its own vector and runs the method; the Return functions then append to that vector through
// Returned. The export table makes the same functions reachable by name once
// qelRegisterTestAgentModule has run, and the input entries pass straight to the platform's agent.
int32_t g_initialized = 0;
// Built on first use and never destroyed, so it can be used during static start-up and until the
// process ends.
std::vector<QAPRegistration>& Registrations() {
  static auto* r = new std::vector<QAPRegistration>;
  return *r;
}
// Points at the vector of the call in progress; null between calls, when returned values are
// dropped.
std::vector<QAPValue>* g_returns = nullptr;

// Null text is stored as an empty string, because building a std::string from a null pointer is
// undefined.
void Returned(int32_t kind, int64_t integer, double real, const char* text) {
  if (g_returns == nullptr) return;
  g_returns->push_back({kind, integer, real, text != nullptr ? text : ""});
}

// (class, method, function, result type, argument count, argument types)
int32_t RegisterClassFun(const char* class_name, const char* method, QAPMethod function, int32_t result,
                         int32_t count, ...) {
  // A refused registration returns 0 before any variable argument is read.
  if (class_name == nullptr || method == nullptr || function == nullptr || count < 0 || count > 16) return 0;
  QAPRegistration r{class_name, method, function, result, {}};
  va_list types;
  va_start(types, count);
  // Exactly count values are read as int32_t, so the caller must pass at least that many type
  // codes of that type.
  for (int32_t i = 0; i < count; ++i) r.arguments.push_back(va_arg(types, int32_t));
  va_end(types);
  // Registering the same class and method again overwrites the entry in place: the newest function
  // wins and the count stays the same.
  for (QAPRegistration& old : Registrations())
    if (old.class_name == r.class_name && old.method == r.method) {
      old = r;
      return 1;
    }
  Registrations().push_back(r);
  return 1;
}
// Any nonzero value is stored as 1, so 7 arrives as 1. The first parameter is ignored; the value
// goes to whichever call is running.
int32_t ReturnBoolean(int32_t, int32_t value) {
  Returned(kQAPBoolean, value != 0, 0, nullptr);
  return 1;
}
int32_t ReturnInteger(int32_t, int32_t value) {
  Returned(kQAPInteger, value, 0, nullptr);
  return 1;
}
int32_t ReturnReal(int32_t, double value) {
  Returned(kQAPReal, 0, value, nullptr);
  return 1;
}
int32_t ReturnString(int32_t, const char* value) {
  Returned(kQAPString, 0, 0, value);
  return 1;
}
// A list of 3 and 4 is collected as four values of kinds 1, 17, 17 and 2.
int32_t ReturnListOpen(int32_t) {
  Returned(1, 0, 0, nullptr);
  return 1;
}
int32_t ReturnListClose(int32_t) {
  Returned(2, 0, 0, nullptr);
  return 1;
}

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
// Methods pass the agent's button code (1 left, 2 middle, 3 right) with
// its flag bits 0x440; other callers pass the platform's button.
int32_t Button(int32_t button) {
  // 0x442 gives the middle button and 0x443 the right; 0x441, like any other code from 0x440 up,
  // gives the left. Smaller values pass unchanged.
  if (button < 0x440) return button;
  switch (button - 0x440) {
    case 2: return VOKA_BUTTON_MIDDLE;
    case 3: return VOKA_BUTTON_RIGHT;
    default: return VOKA_BUTTON_LEFT;
  }
}
int32_t PressMouse(HWND hwnd, int32_t x, int32_t y, int32_t button) {
  return VokaAgentMouseDown(hwnd, x, y, Button(button));
}
int32_t ReleaseMouse(HWND hwnd, int32_t x, int32_t y, int32_t button) {
  return VokaAgentMouseUp(hwnd, x, y, Button(button));
}
int32_t MoveMouse(HWND hwnd, int32_t x, int32_t y) { return VokaAgentMouseMove(hwnd, x, y); }

// Whoever fetches the pointer must cast it back to the function's real signature before calling
// it.
template <typename F>
FARPROC Entry(F f) {
  // Through the generic function type, as GetProcAddress hands it out.
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

const VokaModuleExport kExports[] = {
    {"QAP_InitializeV", 1, Entry(InitializeV)},
    {"QAP_Terminate", 2, Entry(Terminate)},
    {"QAP_RouteAllClassFun", 3, Entry(Accept)},
    {"QAP_RegisterClassFun", 4, Entry(RegisterClassFun)},
    {"QAP_UnregisterClassFun", 5, Entry(Accept)},
    {"QAP_RouteAllWindowFun", 6, Entry(Accept)},
    {"QAP_RegisterWindowFun", 7, Entry(Accept)},
    {"QAP_UnregisterWindowFun", 8, Entry(Accept)},
    {"QAP_ReturnNull", 9, Entry(Nothing)},
    {"QAP_ReturnBoolean", 10, Entry(ReturnBoolean)},
    {"QAP_ReturnInteger", 11, Entry(ReturnInteger)},
    {"QAP_ReturnReal", 12, Entry(ReturnReal)},
    {"QAP_ReturnString", 13, Entry(ReturnString)},
    {"QAP_ReturnListOpen", 14, Entry(ReturnListOpen)},
    {"QAP_ReturnListClose", 15, Entry(ReturnListClose)},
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
  // The entry count comes from the table's size, so a new row needs no change here.
  VokaRegisterBuiltinModule("assist", kExports, sizeof kExports / sizeof kExports[0]);
}

// Names must match exactly, including case. The pointer stays good only until a new method is
// registered, since the vector may then move its elements.
const QAPRegistration* qelFindAgentMethod(const char* class_name, const char* method) {
  if (class_name == nullptr || method == nullptr) return nullptr;
  for (const QAPRegistration& r : Registrations())
    if (r.class_name == class_name && r.method == method) return &r;
  return nullptr;
}

int qelAgentMethodCount() { return static_cast<int>(Registrations().size()); }

// When no method is found, *returned is left as it was; otherwise its old contents are replaced.
bool qelCallAgentMethod(HWND window, const char* class_name, const char* method,
                        const std::vector<QAPArgument>& arguments, std::vector<QAPValue>* returned) {
  const QAPRegistration* r = qelFindAgentMethod(class_name, method);
  if (r == nullptr) return false;
  // Omitted optional arguments are passed with type 1.
  std::vector<QAPArgument> args = arguments;
  // With three registered types and one argument given, two omitted ones are added, so the method
  // can read every position it registered. Extra arguments are passed on as they are.
  while (args.size() < r->arguments.size()) {
    QAPArgument omitted{};
    omitted.type = kQAPOmitted;
    args.push_back(omitted);
  }
  // The address is taken after the padding, because growing args could move its elements.
  uintptr_t record[4] = {static_cast<uintptr_t>(window), 0, 0, reinterpret_cast<uintptr_t>(args.data())};
  std::vector<QAPValue> values;
  // Saving the outer collector lets a method call another one: the inner values go to the inner
  // call, and later returns reach the outer one again.
  std::vector<QAPValue>* outer = g_returns;
  g_returns = &values;
  r->function(record);
  g_returns = outer;
  if (returned != nullptr) *returned = std::move(values);
  return true;
}
