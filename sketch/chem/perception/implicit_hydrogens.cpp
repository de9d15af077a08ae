// The valence rule: an electron count on the main-group position of the
// element, adjusted for charge and radicals, with the higher valences of
// the heavier main-group elements taken only as the bonds need them.
#include "sketch/chem/perception/implicit_hydrogens.h"

#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"

#include <cstdlib>

namespace {

bool TransitionOrHeavy(int32_t z) {
  return (z >= 21 && z <= 30) || (z >= 39 && z <= 48) || (z >= 57 && z <= 80) || (z >= 89 && z <= 105);
}

// The valence before attachment points; -1 for an impossible charge.
int32_t MainGroupValence(const SkAtom* a) {
  int32_t z0 = a->element, q = a->chg, r = a->rad;
  uint32_t sum = a->orderSum;
  if (z0 == kElemRGroup || z0 < 1 || z0 > 105) return 0;
  if (z0 == kElemCarbon && q == 0 && r == 0) return 4;
  if (TransitionOrHeavy(z0)) return 0;
  int32_t z = z0;
  if (z > 20) z -= z <= 38 ? 10 : z <= 56 ? 20 : z <= 88 ? 44 : 0;
  int32_t e = std::abs((z - 2) % 8);
  if (q != 0) {
    int32_t t = e - q;
    if (t < 0 || t > 8 || (e <= 2 && q < 0)) return -1;
    if (z0 > 20 && e > 2 && t == 2) return 0;
    e = t % 8;
    z -= q;
  }
  int32_t v = e;
  if (e == 7 && z <= 10) {
    v = 1;
  } else if (z == 8) {
    v = 2;
  } else if ((e == 4 && z0 <= 36) || (e <= 3 && z0 != 81)) {
    v = e;
  } else {
    // Compared without sign, so that it holds for every sum when e < 2.
    if (sum <= static_cast<uint32_t>(e - 2)) v = e - 2;
    if (e == 6 && sum <= 2) v = 2;
    if (e == 7 && sum <= 3) v = 3;
    if (e == 7 && sum <= 1) v = 1;
  }
  if (r == 2) v -= 1;
  if (r == 1 || r == 3) v -= 2;
  return v;
}

}  // namespace

int32_t ComputeAtomValence(const SkAtom* a) {
  if (!a) return 0;
  if (a->valence != 0) return a->valence == 15 ? 0 : a->valence;
  int32_t v = MainGroupValence(a);
  uint32_t attach = SkAtomField(a->flags, kAtomShiftRGroupAtch, 3);
  if (attach & 1) --v;
  if (attach & 2) --v;
  return v > 0 ? v : 0;
}

int32_t GetImplicitHydrogens(const SkAtom* a) {
  int32_t v = ComputeAtomValence(a);
  return v > 0 ? v - a->orderSum : 0;
}

int32_t GetValenceElectronCount(const SkAtom* a) {
  int32_t z = a->element - a->chg;
  if (z < 0) z = 0;
  return std::abs((z - 2) % 8);
}

int IsLinearSproutCentre(const SkAtom* a, int32_t order) {
  return a->bondCount == 1 && GetValenceElectronCount(a) == a->orderSum + order;
}

int UpdateAtomHydrogens(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || !s->items[i].rec || s->items[i].type != kObjAtom || (s->items[i].flags & kItemDeleted))
    return 1;
  auto* a = SkRec<SkAtom>(s, i);
  if (a->element == kElemResidue) return 1;
  int32_t h = GetImplicitHydrogens(a);
  a->implicitH = static_cast<int8_t>(h > 127 ? 127 : (h < -128 ? -128 : h));
  if (h < 0) {
    Sketch* root = GetRootSketch(s);
    if (root) root->flags |= kSketchValenceExceeded;
  }
  return 1;
}
