// Stand-ins for the calls of the object commands into work being built
// elsewhere now.
#include "sketch/seams/pending_objcmd.h"

#include "sketch/view/window_data_access.h"

// stand-in until the residues and sequences code lands
int32_t NextResidue(Sketch*, int32_t) { return -1; }

// stand-in until the shell lands
SkPoint GetNewObjectPoint() {
  SkRect r = {0, 0, 0, 0};
  GetVisibleSketchRect(&r);
  return {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}
