#include "sketch/chem/perception/formula_counts.h"

#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/query_features.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_hydrogens.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/tree_utils.h"

#include <cmath>

namespace {

constexpr int32_t kSgroupMultiple = 16;
constexpr int32_t kIsotopeNominal = -19;

bool IsLiveSgroup(Sketch* s, int32_t g) {
  return SkValidItem(s, g) && s->items[g].type == kObjSgroup && s->items[g].rec &&
         !(s->items[g].flags & kItemDeleted);
}

struct TreeCount {
  ElementCounts* counts;
  double* shift;
  int32_t* nominalShift;
};

int CountTree(Sketch* s, const TreeCount& t, uint32_t filter, int32_t multiplier);

// A residue atom counts as the atoms of its contracted fragment, without
// the outside neighbours that the fragment keeps for its crossing bonds.
// The fragment's residue S-group is its first live one (the one a
// contraction marks, and the one a residue made from a library or read
// from a file holds without a mark).
int CountResidue(Sketch* s, int32_t atom, const TreeCount& t, int32_t k) {
  Sketch* child = SkLockAtomSubSketch(s, atom);
  if (!child) return 0;
  for (int32_t i = 0; i < child->itemCount; ++i) child->items[i].flags |= kItemSelected;
  for (int32_t i = 0; i < child->itemCount; ++i) {
    if (!IsLiveSgroup(child, i)) continue;
    int32_t entries = SkGetSgroupXBondCount(child, i);
    for (int32_t e = 0; e < entries; ++e) {
      int32_t outer = SkGetSgroupEntryOuterAtom(child, i, e);
      if (SkValidItem(child, outer)) child->items[outer].flags &= ~kItemSelected;
    }
    break;
  }
  int counted = CountTree(child, t, kItemSelected, k);
  for (int32_t i = 0; i < child->itemCount; ++i) child->items[i].flags &= ~kItemSelected;
  SkUnlockAtomSubSketch(s, atom, child);
  return counted;
}

int CountTree(Sketch* s, const TreeCount& t, uint32_t filter, int32_t multiplier) {
  SkIterator* it = CreateSkIterator(s, 1, filter);
  if (!it) return 0;
  int counted = 0;
  Sketch* level = nullptr;
  for (int32_t i = SkIterNextDeep(it, &level); i >= 0; i = SkIterNextDeep(it, &level)) {
    if (level->items[i].type != kObjAtom || !level->items[i].rec || (level->items[i].flags & kItemDeleted))
      continue;
    const SkAtom* a = SkRec<SkAtom>(level, i);
    int32_t k = GetAtomMultiplier(level, i) * multiplier;
    int32_t e = a->element;
    if (e == kElemResidue) {
      counted |= CountResidue(level, i, t, k);
      continue;
    }
    if (e < 0 || e > 255) continue;
    (*t.counts)[static_cast<size_t>(e)] += k;
    (*t.counts)[1] += k * FormulaImplicitHydrogens(level, i);
    double shift = GetIsotopeMassShift(e, SkRec<SkAtom>(level, i)->msdif);
    if (t.shift) *t.shift += shift * k;
    if (t.nominalShift) *t.nominalShift += static_cast<int32_t>(std::trunc(shift * k + 0.5));
    counted = 1;
  }
  FreeSkIterator(it);
  return counted;
}

}  // namespace

int32_t GetAtomMultiplier(Sketch* s, int32_t atom) {
  int32_t m = 1;
  int32_t g = GetObjSgroupLink(s, atom);
  // Bounded walk: a damaged parent chain must not loop.
  for (int steps = 0; s && steps < 10000; ++steps) {
    if (IsLiveSgroup(s, g)) {
      const SkSgroup* r = SkRec<SkSgroup>(s, g);
      if (SkSgroupTypeOf(r) == kSgroupMultiple && !SkIsSgroupExpanded(s, g) && r->repeatCount > 0)
        m *= r->repeatCount;
      g = r->parentSgroup;
      continue;
    }
    // The chain ended: go on with the S-group owning this child sketch's
    // container in the parent sketch.
    Sketch* parent = GetParentSketch(s);
    int32_t container = GetParentSlotIndex(s);
    if (!parent || container < 0) break;
    s = parent;
    g = GetObjSgroupLink(s, container);
  }
  return m;
}

double GetIsotopeMassShift(int32_t element, int32_t msdif) {
  if (msdif == 0) return 0.0;
  return (GetElementNominalMass(element) - GetElementMass(element)) + (msdif == kIsotopeNominal ? 0 : msdif);
}

int32_t FormulaImplicitHydrogens(Sketch* s, int32_t atom) {
  int32_t n = SkGetAtomTotalHydrogens(s, atom) - SkCountHydrogenNeighbors(s, atom);
  return n > 0 ? n : 0;
}

void CountLevelElements(Sketch* s, ElementCounts* counts, uint32_t filter, double* shift) {
  if (!s || s->atomCount <= 0 || CountQueryFeatures(s, 0, filter, 0) != 0) return;
  int32_t end = s->atomCount < s->itemCount ? s->atomCount : s->itemCount;
  for (int32_t i = 0; i < end; ++i) {
    if (s->items[i].type != kObjAtom || !s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (!SkPassesFilter(s->items[i].flags, filter)) continue;
    const SkAtom* a = SkRec<SkAtom>(s, i);
    if (a->element < 0 || a->element > 255) continue;
    int32_t m = GetAtomMultiplier(s, i);
    (*counts)[static_cast<size_t>(a->element)] += m;
    (*counts)[1] += m * FormulaImplicitHydrogens(s, i);
    // Each isotope counts with its atom: only for atoms that pass the
    // filter, as often as the atom is counted.
    if (shift) *shift += m * GetIsotopeMassShift(a->element, a->msdif);
  }
}

int CountTreeElements(Sketch* s, ElementCounts* counts, double* shift, uint32_t filter, int32_t multiplier) {
  if (!s || !counts) return 0;
  return CountTree(s, {counts, shift, nullptr}, filter, multiplier);
}

int CountTreeElementsNominal(Sketch* s, ElementCounts* counts, int32_t* shift, uint32_t filter,
                             int32_t multiplier) {
  if (!s || !counts) return 0;
  return CountTree(s, {counts, nullptr, shift}, filter, multiplier);
}
