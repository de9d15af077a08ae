// Headless stand-in of residues: none; leaving groups are S-groups of
// class "LGRP".

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/geometry/transforms.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/residues/residue_record.h"
#include "sketch/model/sketch.h"

#include <cstring>
#include <vector>

namespace {
// 1 when the atom's owning S-group has a class.
int InResidueClass(Sketch* s, int32_t atom) {
  if (!SkValidItem(s, atom) || s->items[atom].type != kObjAtom || !s->items[atom].rec) return 0;
  int32_t g = SkRec<SkAtom>(s, atom)->sgroupIndex;
  if (!SkValidItem(s, g) || s->items[g].type != kObjSgroup) return 0;
  // The name itself is thrown away; only a positive length counts.
  char name[16];
  return GetSgroupClassName(s, g, name, sizeof name) > 0;
}
}  // namespace

int IsBondBetweenResidueAtoms(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  return b && InResidueClass(s, b->atom1) && InResidueClass(s, b->atom2) ? 1 : 0;
}
int IsBondAtResidueAtom(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  return b && (InResidueClass(s, b->atom1) || InResidueClass(s, b->atom2)) ? 1 : 0;
}

int BuildReactionFromComponents(Sketch* s, int32_t reactants) {
  if (!s) return 0;
  std::vector<int32_t> order;
  // Collects groups by select order and stops at the first number not found, so orders 1, 2, 4
  // give two components. Of two groups with the same number the lower index is taken.
  for (int32_t n = 1;; ++n) {
    int32_t found = -1;
    for (int32_t i = 0; i < s->itemCount && found < 0; ++i)
      if (s->items[i].rec && s->items[i].type == kObjMolGroup && GetObjSelectOrder(s, i) == n) found = i;
    if (found < 0) break;
    order.push_back(found);
  }
  constexpr int32_t kGap = 480;
  int32_t x = 0;
  int32_t previous = -1;
  bool arrowDone = false;
  for (size_t k = 0; k < order.size(); ++k) {
    int32_t g = order[k];
    s->items[g].flags &= ~kItemSelected;
    SetObjSelectOrder(s, g, 0);
    if (k > 0) {
      // With three groups and reactants 2, k = 1 gets a plus and k = 2 the arrow.
      bool arrow = static_cast<int32_t>(k) == reactants;
      // If the first group ends at 1000, x is 1480: a plus spans 1480 to 1720 and the next group
      // starts at 2200, while an arrow spans 1480 to 2440 and the next group starts at 2920.
      SkRect r = {x, 0, x + (arrow ? 2 * kGap : kGap / 2), arrow ? 0 : kGap / 2};
      int32_t link = arrow ? AddRxnArrowObj(s, previous, g, &r) : AddRxnPlusObj(s, previous, g, &r);
      if (link < 0) return 0;
      arrowDone = arrowDone || arrow;
      x = r.right + kGap;
    }
    // The move is computed from the bounds, so they must be current first. They are calculated
    // again afterwards because the next x comes from the moved right edge.
    CalcObjectBounds(s, g);
    SkRect b = SkHeader(s, g)->bounds;
    MoveObj(s, g, x - b.left, -b.top);
    CalcObjectBounds(s, g);
    x = SkHeader(s, g)->bounds.right + kGap;
    previous = g;
  }
  // The loop places no arrow when reactants equals the number of groups; it then goes at the right
  // end, with -1 in place of a following group. An empty order also ends here, with -1 on both
  // sides.
  if (!arrowDone) {
    SkRect r = {x, 0, x + 2 * kGap, 0};
    if (AddRxnArrowObj(s, previous, -1, &r) < 0) return 0;
  }
  return 1;
}
