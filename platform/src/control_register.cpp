// Registers the system classes of dialogs, controls and menus when the
// window layer first looks a class up.
#include "control_internal.h"

namespace {

void RegisterAll() {
  voka::RegisterDialogClass();
  voka::RegisterButtonClass();
  voka::RegisterStaticClass();
  voka::RegisterEditClass();
  voka::RegisterMenuClass();
  voka::RegisterListBoxClass();
  voka::RegisterComboBoxClass();
  voka::RegisterScrollBarClass();
  voka::RegisterQelCtlClasses();
  voka::RegisterTreeViewClass();
  voka::RegisterToolTipClass();
}

}  // namespace

void voka::CtlRegisterClass(const char* name, WNDPROC proc, UINT style, LPCSTR cursor) {
  WNDCLASSA wc = {};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hCursor = LoadCursorA(0, cursor);
  wc.lpszClassName = name;
  VokaRegisterSystemClass(&wc);
}

namespace {

struct Registrar {
  Registrar() { VokaAddSystemClassRegistrar(RegisterAll); }
} g_registrar;

}  // namespace
