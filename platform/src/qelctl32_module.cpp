// The module "qelctl32": its window classes are system classes of the
// layer, so dialogs find them whether or not the program loaded the
// library; the start-up entry (ordinal 75) only makes sure of that.
#include "control_internal.h"
#include "qelctl32_internal.h"

#include "platform/module_registry.h"

namespace {

int g_startups = 0;

INT_PTR QelCtlStartup() {
  ++g_startups;
  WNDCLASSA wc;
  if (!GetClassInfoA(0, "HSpin", &wc)) voka::RegisterSpinClass();
  if (!GetClassInfoA(0, "HTabs", &wc)) voka::RegisterTabsClass();
  return 1;
}

const VokaModuleExport kExports[] = {
    {"QelCtlStartup", 75, reinterpret_cast<FARPROC>(QelCtlStartup)},
};

struct Registrar {
  Registrar() { VokaRegisterBuiltinModule("qelctl32", kExports, sizeof kExports / sizeof kExports[0]); }
} g_registrar;

}  // namespace

namespace voka {
void RegisterQelCtlClasses() {
  RegisterSpinClass();
  RegisterTabsClass();
}
}  // namespace voka
