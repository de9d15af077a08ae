// The walks over one sketch level. Mol groups and residue atoms pass the
// walk on to their child or contracted sketch; the per-atom and per-bond
// checks are the same for every walk.
#include "sketch/chem/perception/query_features.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/bracket_edit_steps.h"

namespace {

bool Passing(Sketch* s, int32_t i, uint32_t filter) {
  return s->items[i].rec && !(s->items[i].flags & kItemDeleted) && SkPassesFilter(s->items[i].flags, filter);
}

bool IsQueryAtomCode(int32_t e) {
  return e == kElemList || e == kElemNotList || e == kElemA || e == kElemQ || e == kElemRGroup;
}

// With countAll 0 the answer is 0 or 1. Otherwise each property counts separately: a list atom
// with kAtomUnsat set and a non-zero substcount gives 3.
int32_t AtomChecks(const SkAtom* a, int withStereoCare, int countAll) {
  const bool checks[] = {IsQueryAtomCode(a->element), (a->flags & kAtomH0) != 0,
                         withStereoCare && (a->flags & kAtomStereoCare) != 0, a->rbcount != 0,
                         a->substcount != 0, (a->flags & kAtomUnsat) != 0, (a->flags & kAtomFixedAtom) != 0};
  int32_t n = 0;
  for (bool c : checks)
    if (c) {
      ++n;
      if (!countAll) break;
    }
  return n;
}

// An aromatic bond (type 4) counts as well: the drawing program treats a
// structure drawn with aromatic bonds as a query.
int32_t BondChecks(const SkBond* b, int withStereoCare, int countAll) {
  // A type from 4 up, a non-zero value in bits 24 to 26 and, when asked for, bit 31 count once
  // each, so a bond adds at most 3.
  const bool checks[] = {SkBondType(b) >= 4, ((b->typeWord >> 24) & 7) != 0,
                         withStereoCare && (b->typeWord >> 31) != 0};
  int32_t n = 0;
  for (bool c : checks)
    if (c) {
      ++n;
      if (!countAll) break;
    }
  return n;
}

// Runs f on the contracted sketch of a residue atom; 0 when it cannot be
// locked.
template <typename F>
int32_t OnResidue(Sketch* s, int32_t atom, F f) {
  // A successful lock is paired with one unlock, after f has reduced the child to a number, so f
  // should not keep the pointer.
  Sketch* child = SkLockAtomSubSketch(s, atom);
  if (!child) return 0;
  int32_t n = f(child);
  SkUnlockAtomSubSketch(s, atom, child);
  return n;
}

// Reads the record unchecked, so callers must already know that the item has one.
bool IsResidue(Sketch* s, int32_t i) {
  return s->items[i].type == kObjAtom && SkRec<SkAtom>(s, i)->element == kElemResidue;
}

// Without the limit a count of 65536 would cast to 0 and read as no features at all.
int16_t Clamp16(int32_t n) { return static_cast<int16_t>(n > 32767 ? 32767 : n); }

// The per-item counts of the level's passing items, summed; stops at the
// first feature when count all is 0.
template <typename PerItem>
int16_t SumOverLevel(Sketch* s, uint32_t f, int c, PerItem perItem) {
  if (!s) return 0;
  int32_t sum = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Passing(s, i, f)) continue;
    sum += perItem(i);
    if (sum && !c) break;
  }
  return Clamp16(sum);
}

}  // namespace

// Sums the features of the passing items, descending into mol groups and residues. A non-zero w
// adds the stereo care checks, and c asks for the full count instead of a stop at the first
// feature. It is not a pure read: a group found to hold a feature gets a check flag.
int16_t CountQueryFeatures(Sketch* s, int w, uint32_t f, int c) {
  if (!s) return 0;
  // An R-group label decides before the filter is looked at, so even an unselected one makes the
  // level answer 1, also when everything is to be counted.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjRGroupLabel && s->items[i].rec && !(s->items[i].flags & kItemDeleted)) return 1;
  int32_t sum = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Passing(s, i, f)) continue;
    int32_t type = s->items[i].type, add = 0;
    if (type == kObjMolGroup) {
      Sketch* child = GetObjChildSketch(s, i);
      // The group itself passed the filter, so its members are taken whole with filter 0 and need
      // not carry the selection themselves.
      add = child ? CountQueryFeatures(child, w, 0, c) : 0;
      if (add) AddObjCheckFlags(s, i, 1, kMarkQueryInGroup);
    } else if (type == kObjAtom) {
      if (IsResidue(s, i)) {
        add = OnResidue(s, i, [&](Sketch* child) { return CountQueryFeatures(child, w, f, c); });
        // So far add holds only the residue's content; the atom's own checks can be skipped once
        // one feature is enough.
        if (add && !c) return Clamp16(sum + add);
      }
      add += AtomChecks(SkRec<SkAtom>(s, i), w, c);
    } else if (type == kObjBond) {
      add = BondChecks(SkRec<SkBond>(s, i), w, c);
    } else if (type >= kObjFirst3D && type <= kObjLast3D) {
      add = 1;
    } else if (type == kObjSgroup) {
      int32_t t = SkSgroupTypeOf(SkRec<SkSgroup>(s, i));
      add = (t == kSgroupLinkNode || t == 18) ? 1 : 0;
    } else if (type == kObjDataSgroup) {
      add = SkGetDataSgroupQueryOp(s, i) != 0 ? 1 : 0;
    }
    sum += add;
    if (add && !c) break;
  }
  return Clamp16(sum);
}

// Neither the deleted flag nor the filter is tested for the item itself: SumOverLevel does that
// before calling, and f applies only to the items of a child sketch. Nested groups are reached by
// mutual recursion with CountAtomQueryFeatures.
int16_t CountAtomItemQueryFeatures(Sketch* s, int32_t i, int w, uint32_t f, int c) {
  if (!s || !SkValidItem(s, i) || !s->items[i].rec) return 0;
  if (s->items[i].type == kObjMolGroup) {
    Sketch* child = GetObjChildSketch(s, i);
    return child ? CountAtomQueryFeatures(child, w, f, c) : 0;
  }
  if (s->items[i].type != kObjAtom) return 0;
  int32_t n = 0;
  if (IsResidue(s, i)) {
    n = OnResidue(s, i, [&](Sketch* child) { return CountAtomQueryFeatures(child, w, f, c); });
    if (n && !c) return Clamp16(n);
  }
  return Clamp16(n + AtomChecks(SkRec<SkAtom>(s, i), w, c));
}

// A residue atom adds the bond features inside its contracted sketch; other atoms add 0.
int16_t CountBondItemQueryFeatures(Sketch* s, int32_t i, int w, uint32_t f, int c) {
  if (!s || !SkValidItem(s, i) || !s->items[i].rec) return 0;
  if (s->items[i].type == kObjMolGroup) {
    Sketch* child = GetObjChildSketch(s, i);
    return child ? CountBondQueryFeatures(child, w, f, c) : 0;
  }
  if (s->items[i].type == kObjAtom && IsResidue(s, i))
    return Clamp16(OnResidue(s, i, [&](Sketch* child) { return CountBondQueryFeatures(child, w, f, c); }));
  if (s->items[i].type != kObjBond) return 0;
  return Clamp16(BondChecks(SkRec<SkBond>(s, i), w, c));
}

int16_t CountAtomQueryFeatures(Sketch* s, int w, uint32_t f, int c) {
  return SumOverLevel(s, f, c, [&](int32_t i) { return CountAtomItemQueryFeatures(s, i, w, f, c); });
}

int16_t CountBondQueryFeatures(Sketch* s, int w, uint32_t f, int c) {
  return SumOverLevel(s, f, c, [&](int32_t i) { return CountBondItemQueryFeatures(s, i, w, f, c); });
}

// With c set, a mol group holding three 3D items adds 1, while a residue holding three adds 3. The
// 3D items and fixed atoms counted are flagged on the way; with c 0 the walk ends at the first, so
// later ones stay unflagged.
int16_t Count3DQueryFeatures(Sketch* s, uint32_t f, int c) {
  if (!s) return 0;
  int32_t sum = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Passing(s, i, f)) continue;
    int32_t type = s->items[i].type;
    if (type == kObjMolGroup) {
      Sketch* child = GetObjChildSketch(s, i);
      if (child && Count3DQueryFeatures(child, f, c) != 0) {
        ++sum;
        if (!c) break;
      }
    } else if (type >= kObjFirst3D && type <= kObjLast3D) {
      ++sum;
      AddObjCheckFlags(s, i, 1, kMark3DFeature);
      if (!c) break;
    } else if (type == kObjAtom && IsResidue(s, i)) {
      // Filter 0 takes the residue's content whole, whereas the members of a mol group are tested
      // against f.
      int32_t n = OnResidue(s, i, [&](Sketch* child) { return Count3DQueryFeatures(child, 0, c); });
      sum += n;
      if (n && !c) break;
    } else if (type == kObjAtom && (SkRec<SkAtom>(s, i)->flags & kAtomFixedAtom)) {
      ++sum;
      AddObjCheckFlags(s, i, 1, kMark3DFeature);
      if (!c) break;
    }
  }
  return Clamp16(sum);
}

// The meaning of the answer turns on c: when set it is a count, otherwise 1 says that no 3D item
// was found and 0 that one was. A null sketch answers like an empty one in both modes. Unlike
// Count3DQueryFeatures, this sets no check flags and does not look at kAtomFixedAtom.
int16_t Check3DQueryFeatures(Sketch* s, uint32_t f, int c) {
  if (!s) return c ? 0 : 1;
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Passing(s, i, f)) continue;
    int32_t type = s->items[i].type;
    if (type == kObjMolGroup || (type == kObjAtom && IsResidue(s, i))) {
      auto ask = [&](Sketch* child) { return static_cast<int32_t>(Check3DQueryFeatures(child, f, c)); };
      int32_t answer = 0;
      if (type == kObjMolGroup) {
        Sketch* child = GetObjChildSketch(s, i);
        if (!child) continue;
        answer = ask(child);
      } else {
        Sketch* child = SkLockAtomSubSketch(s, i);
        if (!child) continue;
        answer = ask(child);
        SkUnlockAtomSubSketch(s, i, child);
      }
      if (c) {
        // Nested counts add in full here, so a group holding three 3D items adds 3.
        n += answer;
      } else if (answer == 0) {
        // With c 0 a child's 0 means that it holds a 3D item; n becomes 1 and the last line turns
        // that back into 0 for the caller.
        ++n;
        break;
      }
    } else if (type >= kObjFirst3D && type <= kObjLast3D) {
      ++n;
      if (!c) break;
    }
  }
  if (c) return Clamp16(n);
  return n == 0 ? 1 : 0;
}
