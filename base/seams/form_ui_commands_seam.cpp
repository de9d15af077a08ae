// Stand-ins for the settings dialogs and the window settings of
// structures that the menus and the form window call; see the header.
#include "base/seams/form_ui_commands_seam.h"

void SetRulerMarkShown(int32_t) {}
void DoSettingsDialog(QELWindowRecord*) {}
void DoFormDefaultsDialog(QELWindowRecord*) {}
void DoRulerSettingsDialog(QELWindowRecord*) {}
void SetWindowAtomMapFlags() {}
void ApplyAtomMapSettings(FormWindowRecord*) {}
void WindowSettingsCallback() {}
