// The three-dimensional controls library "ctl3d32": our controls draw the
// three-dimensional look themselves, so the library answers that it is
// enabled and every other entry succeeds without doing anything.
#include "platform/module_registry.h"
#include "platform/windows.h"

namespace {

INT_PTR Ctl3dTrue() { return TRUE; }
INT_PTR Ctl3dVersion() { return 0x0231; }
INT_PTR Ctl3dNoBrush() { return 0; }

#define VOKA_CTL3D(name, ord, fn) {name, ord, reinterpret_cast<FARPROC>(fn)}
const VokaModuleExport kExports[] = {
    VOKA_CTL3D("Ctl3dGetVer", 1, Ctl3dVersion),
    VOKA_CTL3D("Ctl3dSubclassDlg", 2, Ctl3dTrue),
    VOKA_CTL3D("Ctl3dSubclassCtl", 3, Ctl3dTrue),
    VOKA_CTL3D("Ctl3dCtlColor", 4, Ctl3dNoBrush),
    VOKA_CTL3D("Ctl3dEnabled", 5, Ctl3dTrue),
    VOKA_CTL3D("Ctl3dColorChange", 6, Ctl3dTrue),
    VOKA_CTL3D("Ctl3dRegister", 12, Ctl3dTrue),
    VOKA_CTL3D("Ctl3dUnregister", 13, Ctl3dTrue),
    VOKA_CTL3D("Ctl3dAutoSubclass", 16, Ctl3dTrue),
    VOKA_CTL3D("Ctl3dCtlColorEx", 18, Ctl3dNoBrush),
    VOKA_CTL3D("Ctl3dDlgFramePaint", 20, Ctl3dNoBrush),
    VOKA_CTL3D("Ctl3dSubclassDlgEx", 21, Ctl3dTrue),
    VOKA_CTL3D("Ctl3dWinIniChange", 22, Ctl3dTrue),
    VOKA_CTL3D("Ctl3dIsAutoSubclass", 23, Ctl3dTrue),
    VOKA_CTL3D("Ctl3dUnAutoSubclass", 24, Ctl3dTrue),
};
#undef VOKA_CTL3D

struct Registrar {
  Registrar() { VokaRegisterBuiltinModule("ctl3d32", kExports, sizeof kExports / sizeof kExports[0]); }
} g_registrar;

}  // namespace
