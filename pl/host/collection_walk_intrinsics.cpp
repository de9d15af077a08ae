// Group 5000: collections grown or shrunk along bonds, copied between
// collections by type, extended to whole fragments, filled with the atoms
// that lie on each other, and with the objects of S-groups and data
// S-groups.
#include "pl/host/chem_intrinsics.h"
#include "pl/host/collections.h"
#include "pl/host/intrinsic_locks.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/connected.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/object_bounds.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace pl {
namespace {

// The molecule id's sketch after the collection number: the order of
// checks of the collecting intrinsics.
class CollectionSketch {
 public:
  // A bad collection number reports its error and leaves lock_ empty, so the sketch id is not
  // looked at in that case.
  CollectionSketch(const HostArgs& a, int colArg) : col_(a.Int(colArg)) {
    if (!CheckCollectionNumber(col_)) return;
    lock_.emplace(a.Int(0));
  }
  // Null both for a refused number and for a failed lock, so callers need one test; they keep this
  // object in scope while they use the pointer.
  Sketch* get() const { return lock_ && *lock_ ? lock_->get() : nullptr; }
  int32_t col() const { return col_; }

 private:
  int32_t col_;
  std::optional<PLSketchLock> lock_;
};

// Grows the collection one step along bonds. The bond pass runs first, so the atom pass also sees
// the bonds it has just added. For a chain A-x-B-y-C with only A a member, both flags give A, x
// and B; y stays out because the bond pass was over before B came in.
void CollectAlpha(const HostArgs& a) {
  CollectionSketch c(a, 1);
  Sketch* s = c.get();
  if (s == nullptr) return;
  bool atoms = a.Bool(2), bonds = a.Bool(3);
  if (bonds) {
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!IsLiveItemOfType(s, i, kObjAtom) || !IsInCollection(s, i, c.col())) continue;
      const SkAtom* r = SkRec<SkAtom>(s, i);
      for (int32_t k = 0; k < r->bondCount; ++k) SetInCollection(s, SkAtomBondList(r)[k], c.col(), true);
    }
  }
  if (atoms) {
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!IsLiveItemOfType(s, i, kObjBond) || !IsInCollection(s, i, c.col())) continue;
      SetInCollection(s, SkRec<SkBond>(s, i)->atom1, c.col(), true);
      SetInCollection(s, SkRec<SkBond>(s, i)->atom2, c.col(), true);
    }
  }
}

// Shrinks the collection by one layer: atoms at its edge first, then bonds that have lost an end.
// With a whole chain A-x-B-y-C as members, A and C have one member bond each and leave, B has two
// and stays; the second flag then removes x and y, leaving B alone.
void RemoveAlpha(const HostArgs& a) {
  CollectionSketch c(a, 1);
  Sketch* s = c.get();
  if (s == nullptr) return;
  if (a.Bool(2)) {
    // Decided on the collection as it stood: removing one end atom does not
    // change how many bonds its neighbour has in the collection.
    std::vector<int32_t> leave;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!IsLiveItemOfType(s, i, kObjAtom) || !IsInCollection(s, i, c.col())) continue;
      const SkAtom* r = SkRec<SkAtom>(s, i);
      int32_t inside = 0;
      for (int32_t k = 0; k < r->bondCount; ++k)
        if (IsInCollection(s, SkAtomBondList(r)[k], c.col())) ++inside;
      // Zero counts as well, so an atom with none of its bonds in the collection leaves like a
      // chain end.
      if (inside <= 1) leave.push_back(i);
    }
    for (int32_t i : leave) SetInCollection(s, i, c.col(), false);
  }
  // Must follow the atom pass, so that bonds of the atoms just removed go too. The test looks only
  // at end atoms, which this loop does not change, so bonds can be removed while walking.
  if (a.Bool(3)) {
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!IsLiveItemOfType(s, i, kObjBond) || !IsInCollection(s, i, c.col())) continue;
      const SkBond* b = SkRec<SkBond>(s, i);
      if (!IsInCollection(s, b->atom1, c.col()) || !IsInCollection(s, b->atom2, c.col()))
        SetInCollection(s, i, c.col(), false);
    }
  }
}

void CopyOfType(const HostArgs& a, int32_t type) {
  PLSketchLock s(a.Int(0));
  if (!s || !CheckCollectionNumber(a.Int(1)) || !CheckCollectionNumber(a.Int(2))) return;
  // The source is passed twice because copy and move look only at the first operand. Items of this
  // type that are not in the source are taken out of the destination; items of other types keep
  // their membership there.
  CombineCollections(s.get(), a.Int(1), a.Int(1), a.Int(2), a.Bool(3) ? kCollectionMove : kCollectionCopy, type);
}

// Whole fragments around the members; the user's selection survives.
void CollectChemGroup(const HostArgs& a) {
  // Works by borrowing the selected flag: the selection is saved, replaced by the membership,
  // spread by SelectConnected, read back into the collection and then restored.
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetBool(false);
  int32_t col = a.Int(1);
  if (!CheckCollectionNumber(col)) return a.SetBool(false);
  Sketch* sk = s.get();
  std::vector<char> selected(static_cast<size_t>(sk->itemCount));
  for (int32_t i = 0; i < sk->itemCount; ++i) {
    selected[static_cast<size_t>(i)] = (sk->items[i].flags & kItemSelected) != 0;
    if (IsInCollection(sk, i, col)) {
      sk->items[i].flags |= kItemSelected;
    } else {
      sk->items[i].flags &= ~kItemSelected;
    }
  }
  // SelectConnected works on the selected flags, which is why the membership was moved into them
  // above.
  SelectConnected(sk, 0, 0);
  for (int32_t i = 0; i < sk->itemCount; ++i) {
    // The spread flag has to be read here, before the lines below put the user's selection back.
    SetInCollection(sk, i, col, (sk->items[i].flags & kItemSelected) != 0);
    // The size test covers a sketch with more items than when the flags were saved; such an item
    // ends up unselected.
    bool was = i < static_cast<int32_t>(selected.size()) && selected[static_cast<size_t>(i)];
    if (was) {
      sk->items[i].flags |= kItemSelected;
    } else {
      sk->items[i].flags &= ~kItemSelected;
    }
  }
  a.SetBool(true);
}

// An item index means something only within its own sketch, and the gathered atoms can come from
// several nested ones.
struct AtomRef {
  Sketch* sketch;
  int32_t item;
};

// Collects live atoms depth first, an item before the contents of its child sketch. With
// skipModels a child for which IsModelSketch is nonzero is left out together with everything below
// it.
void GatherAtoms(Sketch* s, bool skipModels, std::vector<AtomRef>* out) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (IsLiveItemOfType(s, i, kObjAtom)) out->push_back(AtomRef{s, i});
    Sketch* child = s->items[i].rec != nullptr ? GetObjChildSketch(s, i) : nullptr;
    if (child != nullptr && !(skipModels && IsModelSketch(child) != 0)) GatherAtoms(child, skipModels, out);
  }
}

// Edges belong to the rectangles, so boxes that just touch intersect: a right edge of 10 meets a
// left edge of 10.
bool Intersect(const SkRect& p, const SkRect& q) {
  return p.left <= q.right && q.left <= p.right && p.top <= q.bottom && q.top <= p.bottom;
}

// The drawn label, or the handle square of an atom without one (or whose
// label has no extent yet), widened by the selection-handle unit.
SkRect LabelRect(const AtomRef& r, bool shown) {
  // An atom without a usable label gets one unit around its position and then the common widening.
  // With a unit of 5 and x at 100, the box goes from 95..105 to 90..110.
  int32_t unit = GetHandleUnit();
  SkRect box{};
  if (shown) {
    // The bounds are calculated before they are read; a box that is still empty afterwards falls
    // through to the handle square.
    CalcObjectBounds(r.sketch, r.item);
    GetObjBounds(r.sketch, r.item, &box);
  }
  if (!shown || (box.left == box.right && box.top == box.bottom)) {
    const SkAtom* a = SkRec<SkAtom>(r.sketch, r.item);
    box = SkRect{a->xInt - unit, a->yInt - unit, a->xInt + unit, a->yInt + unit};
  }
  return SkRect{box.left - unit, box.top - unit, box.right + unit, box.bottom + unit};
}

// Atoms at different zInt never overlap here, however close they are in x and y.
bool DrawnOverlap(const AtomRef& p, const AtomRef& q) {
  const SkAtom* a = SkRec<SkAtom>(p.sketch, p.item);
  const SkAtom* b = SkRec<SkAtom>(q.sketch, q.item);
  if (a->zInt != b->zInt) return false;
  bool shownA = IsAtomLabelShown(p.sketch, p.item) != 0, shownB = IsAtomLabelShown(q.sketch, q.item) != 0;
  // Two labelled or two bare atoms are compared by position alone, and each axis has its own
  // limit: 24 apart counts, 25 does not. The 64-bit subtraction keeps distant coordinates from
  // overflowing. Only a mixed pair goes on to the label boxes.
  if (shownA == shownB)
    return std::llabs(int64_t{a->xInt} - b->xInt) <= 24 && std::llabs(int64_t{a->yInt} - b->yInt) <= 24;
  return Intersect(LabelRect(p, shownA), LabelRect(q, shownB));
}

// Straight-line distance in three dimensions, with a strict comparison: offsets of 3, 4 and 0 give
// 5, which is not an overlap for a threshold of 5.
bool NearOverlap(const AtomRef& p, const AtomRef& q, double threshold) {
  double u[3], v[3];
  SkGetAtomXYZ(p.sketch, p.item, u);
  SkGetAtomXYZ(q.sketch, q.item, v);
  double dx = u[0] - v[0], dy = u[1] - v[1], dz = u[2] - v[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz) < threshold;
}

void CollectOverlappingAtoms(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetBool(false);
  int32_t col = a.Int(1);
  if (!CheckCollectionNumber(col)) return a.SetBool(false);
  double delta = a.Real(2);
  // A positive distance selects the 3D test and searches every child sketch; zero or a negative
  // value selects the drawn test and skips model sketches.
  bool byDistance = delta > 0;
  double threshold = byDistance ? PLToSketchUnits(delta) : 0;
  std::vector<AtomRef> atoms;
  GatherAtoms(s.get(), !byDistance, &atoms);
  // Only the gathered atoms are cleared. Members of other types, and atoms in skipped model
  // sketches, keep their membership.
  for (const AtomRef& r : atoms) SetInCollection(r.sketch, r.item, col, false);
  bool found = false;
  for (size_t i = 0; i < atoms.size(); ++i) {
    // Each pair is tested once, so the work grows with the square of the atom count: 1,000 atoms
    // make 499,500 tests.
    for (size_t j = i + 1; j < atoms.size(); ++j) {
      bool overlap = byDistance ? NearOverlap(atoms[i], atoms[j], threshold) : DrawnOverlap(atoms[i], atoms[j]);
      if (!overlap) continue;
      SetInCollection(atoms[i].sketch, atoms[i].item, col, true);
      SetInCollection(atoms[j].sketch, atoms[j].item, col, true);
      found = true;
    }
  }
  a.SetBool(found);
}

// The collection becomes exactly the items that a marking operation flags
// on the object's sketch level. An id that names nothing answers the
// neutral result quietly; a sketch that cannot be locked reports error 3.
// An item of a type that accepts refuses answers the neutral result and
// leaves the collection alone.
template <typename Accepts, typename Mark>
void CollectMarked(const HostArgs& a, bool countResult, Accepts accepts, Mark mark) {
  // The mark callback never touches the collection: it sets a borrowed flag bit on items, and the
  // loop after it turns that bit into membership. Every path sets a result, as an integer or a
  // Boolean according to countResult.
  int32_t col = a.Int(1);
  PLObjectLock o(a.Int(0), true);
  if (!o) return countResult ? a.SetInt(0) : a.SetBool(false);
  if (!CheckCollectionNumber(col)) return countResult ? a.SetInt(0) : a.SetBool(false);
  Sketch* s = o.sketch();
  if (!accepts(o.type())) return countResult ? a.SetInt(0) : a.SetBool(false);
  // Zero means no bit was to be had; nothing has been changed yet, so the collection stays as it
  // was.
  uint32_t bit = AllocTempFlagBit();
  if (bit == 0) return countResult ? a.SetInt(0) : a.SetBool(false);
  // Clears what an earlier holder of the bit may have left, so that only mark decides the
  // membership.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~bit;
  int32_t result = mark(s, o.item(), o.type(), bit);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr) continue;
    SetInCollection(s, i, col, (s->items[i].flags & bit) != 0);
    s->items[i].flags &= ~bit;
  }
  FreeTempFlagBit(bit);
  if (countResult) return a.SetInt(result);
  a.SetBool(result != 0);
}

// The S-group, its crossing bonds and its member atoms (or molecule
// groups); nothing for another item type, which so empties the collection.
int32_t MarkSgroupBasis(Sketch* s, int32_t item, int32_t type, uint32_t bit) {
  if (type != kObjSgroup) return 1;
  s->items[item].flags |= bit;
  int32_t crossing = SkGetSgroupXBondCount(s, item);
  // An entry pairs a bond with an atom, but only the first crossing entries count for bonds. With
  // 2 crossing bonds and 5 entries, the bonds of entries 0 and 1 are marked and the atoms of all
  // five.
  for (int32_t i = 0; i < SkGetSgroupEntryCount(s, item); ++i) {
    int32_t bond = SkGetSgroupEntryBond(s, item, i), atom = SkGetSgroupEntryAtom(s, item, i);
    if (i < crossing && SkValidItem(s, bond)) s->items[bond].flags |= bit;
    if (SkValidItem(s, atom)) s->items[atom].flags |= bit;
  }
  return 1;
}

}  // namespace

// True means the number is served here, even if the intrinsic itself failed; otherwise the group
// dispatcher would stop the program over an argument error.
bool DispatchCollectionWalks(const HostArgs& a, int number) {
  switch (number) {
    case 5086: CollectAlpha(a); return true;
    case 5087: RemoveAlpha(a); return true;
    case 5143: CopyOfType(a, kObjAtom); return true;
    case 5144: CopyOfType(a, kObjBond); return true;
    case 5192:
      // Another item type empties the collection and still answers true.
      CollectMarked(a, false, [](int32_t) { return true; }, MarkSgroupBasis);
      return true;
    case 5196:
      // Marks direct children only: an S-group whose parent is itself a child of this item is not
      // taken. The answer is 1, not the number found.
      CollectMarked(a, true, [](int32_t) { return true; }, [](Sketch* s, int32_t item, int32_t, uint32_t bit) {
        for (int32_t i = 0; i < s->itemCount; ++i)
          if (IsLiveItemOfType(s, i, kObjSgroup) && SkRec<SkSgroup>(s, i)->parentSgroup == item) s->items[i].flags |= bit;
        return 1;
      });
      return true;
    case 5219:
      CollectMarked(a, true, [](int32_t type) { return type == kObjDataSgroup; }, [](Sketch* s, int32_t item, int32_t, uint32_t bit) {
        MarkDataSgroupMembers(s, item, bit);
        // The answer is the number of items that carry the bit, which was cleared on all of them
        // before marking.
        int32_t n = 0;
        for (int32_t i = 0; i < s->itemCount; ++i)
          if (s->items[i].flags & bit) ++n;
        return n;
      });
      return true;
    case 5220:
      CollectMarked(
          a, true, [](int32_t type) { return type == kObjAtom || type == kObjBond || type == kObjDataSgroup; },
          [](Sketch* s, int32_t item, int32_t, uint32_t bit) {
        // MarkAttachedDataSgroups needs somewhere to report an item; the value is not used here.
        int32_t first = -1;
        MarkAttachedDataSgroups(s, item, bit, &first);
        return 1;
      });
      return true;
    case 5222: CollectChemGroup(a); return true;
    case 5231: CollectOverlappingAtoms(a); return true;
    default: return false;
  }
}

}  // namespace pl
