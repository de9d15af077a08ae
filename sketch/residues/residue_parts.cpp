// The part of a structure hanging on one side of a bond.
#include "sketch/residues/residue_parts.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_ops.h"
#include "sketch/geometry/transforms.h"

#include <cmath>
#include <vector>

namespace {
bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}
}  // namespace

SkPoint PolarPoint(SkPoint from, double distance, double angle) {
  // Sketch y grows downward, hence the minus: distance 100 at a quarter turn gives the same x and
  // a y smaller by 100.
  return {from.x + static_cast<int32_t>(std::lround(distance * std::cos(angle))),
          from.y - static_cast<int32_t>(std::lround(distance * std::sin(angle)))};
}

// Walks the bonds with a stack of atoms still to visit. An atom is marked when it is pushed, so
// rings end and each atom is counted once. The bits should be clear beforehand, because atoms that
// already carry all of them are not entered. If the bond lies in a ring, the walk comes round to
// its other side too.
int32_t MarkPartBeyondBond(Sketch* s, int32_t atom, int32_t bond, uint32_t bits) {
  if (!s || !Live(s, atom) || s->items[atom].type != kObjAtom || !bits) return 0;
  std::vector<int32_t> todo = {atom};
  s->items[atom].flags |= bits;
  int32_t count = 0;
  while (!todo.empty()) {
    int32_t a = todo.back();
    todo.pop_back();
    ++count;
    const SkAtom* r = SkRec<SkAtom>(s, a);
    // The stored count is capped by the list's capacity, so the loop cannot read past the list.
    int32_t n = r->bondCount < SkAtomBondCapacity(r) ? r->bondCount : SkAtomBondCapacity(r);
    for (int32_t k = 0; k < n; ++k) {
      int32_t b = SkAtomBondList(SkRec<SkAtom>(s, a))[k];
      if (b == bond || !Live(s, b) || s->items[b].type != kObjBond) continue;
      s->items[b].flags |= bits;
      const SkBond* bd = SkRec<SkBond>(s, b);
      int32_t other = bd->atom1 == a ? bd->atom2 : bd->atom1;
      if (!Live(s, other) || s->items[other].type != kObjAtom || (s->items[other].flags & bits) == bits) continue;
      s->items[other].flags |= bits;
      todo.push_back(other);
    }
  }
  return count;
}

void MovePartBeyondBond(Sketch* s, int32_t atom, int32_t bond, double dx, double dy, double dz) {
  if (!s || (dx == 0 && dy == 0 && dz == 0)) return;
  // The part is marked in full before anything moves, and each bit is cleared as its item is
  // handled, so the flag is clean when it is given back. Without a free flag nothing moves.
  uint32_t bit = AllocClearedTempFlag(s, 0);
  if (!bit) return;
  MarkPartBeyondBond(s, atom, bond, bit);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!(s->items[i].flags & bit)) continue;
    s->items[i].flags &= ~bit;
    if (s->items[i].type == kObjAtom) {
      double v[3] = {dx, dy, dz};
      MoveAtom3D(s, i, v);
    } else {
      // Bonds are given no offset of their own, only a change mark.
      MarkObjChanged(s, i);
    }
  }
  FreeTempFlagBit(bit);
}
