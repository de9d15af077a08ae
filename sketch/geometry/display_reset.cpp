// Display attribute reset of bonds and atoms, through mol groups.
#include "sketch/geometry/display_reset.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"

namespace {
// Resets the display attributes of bonds and atoms in a sketch, calling itself for the child
// sketches of mol groups. The walk uses the mode it is passed; this stored mode is merely kept for
// callers to get and set.
int32_t g_mode = 1;
constexpr uint32_t kAtomFlagBit16 = 1u << 16;
}  // namespace

int32_t GetDisplayResetMode() { return g_mode; }
void SetDisplayResetMode(int32_t mode) { g_mode = mode; }

void ResetDisplayAttrs(Sketch* s, int32_t mode) {
  // Also ends the descent at a mol group whose child sketch is null.
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec) continue;
    int32_t t = s->items[i].type;
    if (t == kObjBond) {
      if (mode == 1)
        InitBondStyle(s, i);
      else
        InitBondSpacing(s, i, 0);
      MarkObjChanged(s, i);
    } else if (t == kObjAtom) {
      if (mode == 1)
        SkInitAtomDisplay(s, i);
      else
        SkSetAtomDisplayDefaults(s, i, 0);
      // Cleared in both modes.
      SkRec<SkAtom>(s, i)->flags &= ~kAtomFlagBit16;
      MarkObjChanged(s, i);
    } else if (t == kObjMolGroup) {
      ResetDisplayAttrs(GetObjChildSketch(s, i), mode);
    }
  }
}
