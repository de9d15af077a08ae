// The OLE 1 server library as a module, "olesvr32": the functions live in
// this layer, and a program or control that loads the library by name (as
// the controls do once per module) finds it and its entries.
#include "platform/module_registry.h"
#include "platform/ole1.h"

namespace {

#define VOKA_OLESVR(fn) {#fn, 0, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(fn))}
const VokaModuleExport kExports[] = {
    VOKA_OLESVR(OleRegisterServer),  VOKA_OLESVR(OleRevokeServer),    VOKA_OLESVR(OleRegisterServerDoc),
    VOKA_OLESVR(OleRevokeServerDoc), VOKA_OLESVR(OleRenameServerDoc), VOKA_OLESVR(OleSavedServerDoc),
    VOKA_OLESVR(OleRevertServerDoc),
};
#undef VOKA_OLESVR

struct Registrar {
  Registrar() { VokaRegisterBuiltinModule("olesvr32", kExports, sizeof kExports / sizeof kExports[0]); }
} g_registrar;

}  // namespace
