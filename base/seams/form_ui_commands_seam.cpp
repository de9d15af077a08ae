// Stand-in for the ruler mark's return after a mode change; see the header.
#include "base/seams/form_ui_commands_seam.h"

void SetRulerMarkShown(int32_t) {}
