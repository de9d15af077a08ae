// Bond crossings over the whole sketch tree, tested first by bounds.
#include "sketch/chem/records/bond_crossing.h"

#include "sketch/chem/records/bond.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/tree_utils.h"
#include "sketch/view/geometry_ops.h"

namespace {
// Both rectangles go through SkNormalRect before they are compared, and the comparisons are
// inclusive: x ranges 0 to 10 and 10 to 20 meet at their shared edge.
bool Meets(const SkRect& a, const SkRect& b) {
  SkRect x = SkNormalRect(a), y = SkNormalRect(b);
  return x.left <= y.right && y.left <= x.right && x.top <= y.bottom && y.top <= x.bottom;
}
}  // namespace

int FindBondCrossing(Sketch* sketch, int32_t bond, SkPoint p, SkPoint q, SkPoint* at) {
  if (!SkValidItem(sketch, bond) || !sketch->items[bond].rec) return 0;
  SkRect own = SkHeader(sketch, bond)->bounds;
  SkIterator* it = CreateSkIterator(GetRootSketch(sketch), 0, 0);
  if (!it) return 0;
  Sketch* level = nullptr;
  int found = 0;
  it->deep = 1;
  for (int32_t i = SkIterNext(it, &level); i >= 0; i = SkIterNext(it, &level)) {
    // The index names the bond itself only within its own sketch; the same index on another level
    // is a different bond and is tested.
    if (level->items[i].type != kObjBond || !level->items[i].rec || (level == sketch && i == bond)) continue;
    if (level->items[i].flags & kItemDeleted) continue;
    SkBond* b = SkRec<SkBond>(level, i);
    // Bonds away from the stored bounds are passed over even if p-q reaches them.
    if (!Meets(b->hdr.bounds, own)) continue;
    SkPoint x;
    if (SegmentIntersection(p, q, b->drawnEnd1, b->drawnEnd2, &x)) {
      if (at) *at = x;
      found = 1;
      break;
    }
  }
  FreeSkIterator(it);
  return found;
}
