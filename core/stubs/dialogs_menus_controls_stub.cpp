// Stand-ins for the dialogs, menus, controls, palettes and printing until
// they are built: nothing to show, no buttons, no printer; message boxes
// follow the headless rule.
#include "core/stubs/dialogs_menus_controls.h"

int32_t qelMenuBarOffset() { return 0; }


int32_t QELButtonHit(uint32_t, POINT) { return -1; }
int32_t QELGetButtonState(uint32_t, int32_t) { return 0; }
int32_t QELGetButtonID(uint32_t, int32_t) { return 0; }
int32_t QELGetButtonKind(uint32_t, int32_t) { return 0; }
void QELGetButtonRect(uint32_t, int32_t, RECT* rect) {
  if (rect != nullptr) *rect = RECT{0, 0, -1, -1};
}
void QELDrawPushedButton(QELWindowRecord*, uint32_t, int32_t) {}
void QELRedrawButton(QELWindowRecord*, uint32_t, int32_t) {}
int QELSetActiveRadio(QELWindowRecord*, uint32_t, int32_t) { return 0; }
void QELToggleListButton(QELWindowRecord*, uint32_t, int32_t) {}
int QELRegisterToggleButtonClass(HINSTANCE) { return 1; }
void QELInitButtonColors() {}


