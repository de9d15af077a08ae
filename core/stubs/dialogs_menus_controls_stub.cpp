// Stand-ins for the dialogs, menus, controls, palettes and printing until
// they are built: nothing to show, no buttons, no printer; message boxes
// follow the headless rule.
#include "core/stubs/dialogs_menus_controls.h"

int32_t qelMenuBarOffset() { return 0; }


int QELRegisterToggleButtonClass(HINSTANCE) { return 1; }
void QELInitButtonColors() {}


