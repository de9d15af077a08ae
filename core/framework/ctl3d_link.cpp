// Calls into "ctl3d32" by ordinal; the library stays loaded from
// registration to unregistration.
#include "core/framework/ctl3d_link.h"

namespace {

constexpr int kEnabled = 5;
constexpr int kRegister = 12;
constexpr int kUnregister = 13;
constexpr int kAutoSubclass = 16;

HMODULE g_library = 0;

typedef BOOL (*InstanceCall)(HINSTANCE);
typedef BOOL (*PlainCall)();

// Gives null when the library is not loaded or lacks the ordinal, so callers need to test just the
// pointer.
template <typename F>
F Entry(int ordinal) {
  if (g_library == 0) return nullptr;
  FARPROC proc = GetProcAddress(g_library, MAKEINTRESOURCE(ordinal));
  return proc != nullptr ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(proc)) : nullptr;
}

}  // namespace

int qelCtl3dRegister(HINSTANCE instance) {
  // A handle from an earlier call is reused, and the library stays loaded even if the registration
  // below fails.
  if (g_library == 0) g_library = LoadLibraryA("ctl3d32");
  InstanceCall registrar = Entry<InstanceCall>(kRegister);
  if (registrar == nullptr || !registrar(instance)) return 0;
  if (InstanceCall automatic = Entry<InstanceCall>(kAutoSubclass)) automatic(instance);
  return 1;
}

void qelCtl3dUnregister(HINSTANCE instance) {
  PlainCall enabled = Entry<PlainCall>(kEnabled);
  if (enabled != nullptr && enabled()) {
    if (InstanceCall unregister = Entry<InstanceCall>(kUnregister)) unregister(instance);
  }
  // Freed after the unregister call, whose code lies in the library. Clearing the handle makes a
  // second call harmless and lets a later registration load the library again.
  if (g_library != 0) FreeLibrary(g_library);
  g_library = 0;
}
