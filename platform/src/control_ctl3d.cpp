// The three-dimensional controls library "ctl3d32": our controls draw the
// three-dimensional look themselves, so the library answers that it is
// enabled and every other entry succeeds without doing anything.
#include "platform/module_registry.h"
#include "platform/windows.h"

namespace {

// Each entry has the library's own signature, since callers call it
// through a pointer of that type (a call through another type is
// undefined).
WORD Ctl3dGetVer() { return 0x0231; }
BOOL Ctl3dSubclassDlg(HWND, WORD) { return TRUE; }
BOOL Ctl3dSubclassCtl(HWND) { return TRUE; }
HBRUSH Ctl3dCtlColor(HDC, LONG) { return 0; }
BOOL Ctl3dEnabled() { return TRUE; }
BOOL Ctl3dColorChange() { return TRUE; }
BOOL Ctl3dRegister(HINSTANCE) { return TRUE; }
BOOL Ctl3dUnregister(HINSTANCE) { return TRUE; }
BOOL Ctl3dAutoSubclass(HINSTANCE) { return TRUE; }
HBRUSH Ctl3dCtlColorEx(UINT, WPARAM, LPARAM) { return 0; }
LRESULT Ctl3dDlgFramePaint(HWND, UINT, WPARAM, LPARAM) { return 0; }
BOOL Ctl3dSubclassDlgEx(HWND, DWORD) { return TRUE; }
void Ctl3dWinIniChange() {}
BOOL Ctl3dIsAutoSubclass() { return TRUE; }
BOOL Ctl3dUnAutoSubclass() { return TRUE; }

#define VOKA_CTL3D(ord, fn) {#fn, ord, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(fn))}
const VokaModuleExport kExports[] = {
    VOKA_CTL3D(1, Ctl3dGetVer),
    VOKA_CTL3D(2, Ctl3dSubclassDlg),
    VOKA_CTL3D(3, Ctl3dSubclassCtl),
    VOKA_CTL3D(4, Ctl3dCtlColor),
    VOKA_CTL3D(5, Ctl3dEnabled),
    VOKA_CTL3D(6, Ctl3dColorChange),
    VOKA_CTL3D(12, Ctl3dRegister),
    VOKA_CTL3D(13, Ctl3dUnregister),
    VOKA_CTL3D(16, Ctl3dAutoSubclass),
    VOKA_CTL3D(18, Ctl3dCtlColorEx),
    VOKA_CTL3D(20, Ctl3dDlgFramePaint),
    VOKA_CTL3D(21, Ctl3dSubclassDlgEx),
    VOKA_CTL3D(22, Ctl3dWinIniChange),
    VOKA_CTL3D(23, Ctl3dIsAutoSubclass),
    VOKA_CTL3D(24, Ctl3dUnAutoSubclass),
};
#undef VOKA_CTL3D

struct Registrar {
  Registrar() { VokaRegisterBuiltinModule("ctl3d32", kExports, sizeof kExports / sizeof kExports[0]); }
} g_registrar;

}  // namespace
