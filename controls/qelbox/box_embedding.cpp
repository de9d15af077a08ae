// Editing a structure in the drawing program, embedded in the box.
#include "controls/qelbox/box_control.h"

using voka_controls::ClientTraceLine;

// The drawing program is reached as an embedded object; this build has no
// embedding layer yet, so a structure edit does not start.
BOOL CVOKACtrl::EditStructure(int32_t) {
  ClientTraceLine("BOX:  No structure editor available\n");
  return FALSE;
}

void CVOKACtrl::CancelStructureEdit() {}
