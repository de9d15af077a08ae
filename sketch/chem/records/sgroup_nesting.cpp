// S-group ownership and nesting.
#include "sketch/chem/records/sgroup_nesting.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/residues/residue_links.h"

#include <initializer_list>

namespace {

// Bits 3 and 4 of the slot flags tell which end of the bond the entry's atom is: 1 for atom1, 2
// for atom2, 3 for neither. With 0 the end is not recorded.
constexpr int kSlotShiftEnd = 3;
constexpr uint32_t kSlotEndMask = 3u << kSlotShiftEnd;

int32_t Link(Sketch* s, int32_t i) { return GetObjSgroupLink(s, i); }

// The next S-group up from an item, -1 at the top; a chain longer than
// the level (a loop in bad data) ends.
template <typename Visit>
void WalkUp(Sketch* s, int32_t item, Visit visit) {
  // The visitor also sees the top step, where up is -1, so it can attach something there. It
  // returns false to stop.
  int32_t cur = item;
  for (int32_t guard = 0; guard <= s->itemCount; ++guard) {
    int32_t up = Link(s, cur);
    if (!visit(cur, up) || up < 0) return;
    cur = up;
  }
}

// Gives null for anything but a bond with a record, so callers can pass an entry's bond unchecked.
SkBond* BondRec(Sketch* s, int32_t b) {
  if (!SkValidItem(s, b) || SkType(s, b) != kObjBond || !s->items[b].rec) return nullptr;
  return SkRec<SkBond>(s, b);
}

// Counts the parents above each S-group: three nested ones get 0, 1 and 2 from the outside in. The
// level sits in the low byte of typeWord and the other bits are kept.
void SetNestLevels(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkSgroup* g = SkSgroupItem(s, i);
    if (!g) continue;
    int32_t level = 0;
    // The bound on the level ends the count if the parent links form a loop.
    for (int32_t p = g->parentSgroup; p >= 0 && SkSgroupItem(s, p) && level <= s->itemCount;
         p = SkSgroupItem(s, p)->parentSgroup)
      ++level;
    g->typeWord = (g->typeWord & ~0xFFu) | (static_cast<uint32_t>(level) & 0xFF);
  }
}

// Climbs from one object of sg to the first S-group large enough to hold it. With 5 objects in sg
// and a chain of S-groups holding 3 and then 8, the one with 8 is the parent.
int32_t FindSgroupParent(Sketch* s, int32_t sg, int32_t j) {
  SkSgroup* me = SkSgroupItem(s, sg);
  int32_t parent = -1;
  WalkUp(s, j, [&](int32_t, int32_t up) {
    SkSgroup* a = SkSgroupItem(s, up);
    if (!a || up == sg) return up >= 0 && up != sg;
    // Equal counts are settled by the level byte. During a rebuild it still holds the old levels,
    // because SetNestLevels runs last.
    if (a->objectCount > me->objectCount ||
        (a->objectCount == me->objectCount && (a->typeWord & 0xFF) < (me->typeWord & 0xFF))) {
      parent = up;
      return false;
    }
    return true;
  });
  return parent;
}

// Splices sg into the item's chain just below sg's parent. If an atom leads to A and A to B, and B
// is sg's parent, A is relinked to sg and the chain becomes atom, A, sg, B. A chain already
// passing through sg is left alone.
void LinkItemToSgroup(Sketch* s, int32_t sg, int32_t item) {
  int32_t parent = SkSgroupItem(s, sg)->parentSgroup;
  WalkUp(s, item, [&](int32_t cur, int32_t up) {
    if (up == sg) return false;
    if (up < 0 || up == parent) {
      if (cur != sg) SetObjSgroupLink(s, cur, sg);
      return false;
    }
    return true;
  });
}

void LinkXBondEnds(Sketch* s, int32_t sg) {
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, sg); ++k) {
    int32_t bond = SkGetSgroupEntryBond(s, sg, k), atom = SkGetSgroupEntryAtom(s, sg, k);
    // An atom owned by a deeper S-group is skipped; the bond end is linked when sg is the atom's
    // innermost one.
    if (BondRec(s, bond) && SkValidItem(s, atom) && Link(s, atom) == sg) SkSetBondEndLink(s, bond, atom, sg);
  }
}

}  // namespace

void CleanSgroupEntries(Sketch* s, int32_t sg) {
  // The index stays put after a removal or release, because another entry may now stand at k. The
  // guard limits the work to 1024 steps.
  for (int32_t k = 0, guard = 0; guard < 1024; ++guard) {
    SkSgroup* g = SkSgroupItem(s, sg);
    if (!g || k >= SkGetSgroupEntryCount(s, sg)) return;
    const SkSgroupSlot& e = SkSgroupSlots(g)[k];
    // An entry without an atom is kept while it has both a bond and an end code, since
    // FixSgroupLinks can restore the atom from them.
    if (e.atom == -1 && (e.bond == -1 || !(e.slotFlags & kSlotEndMask))) {
      SkDeleteSgroupEntry(s, sg, k);
    } else if (k < SkGetSgroupXBondCount(s, sg) && e.bond == -1) {
      ReleaseSgroupXBondEntry(s, sg, k);
    } else {
      ++k;
    }
  }
}

// Repairs the slots, checks that the links agree with them, numbers the crosslinks and rebuilds
// the nesting if a contradiction turned up.
void FixSgroupLinks(Sketch* s, uint32_t filter, int checkLinks, int numberCrossLinks) {
  if (!s) return;
  bool rebuild = false;
  for (int32_t sg = 0; checkLinks && sg < s->itemCount; ++sg) {
    if (!SkSgroupItem(s, sg) || !SkPassesFilter(s->items[sg].flags, filter)) continue;
    for (int32_t k = 0; k < SkGetSgroupXBondCount(s, sg); ++k) {
      SkSgroupSlot& e = SkSgroupSlots(SkSgroupItem(s, sg))[k];
      SkBond* b = BondRec(s, e.bond);
      if (e.atom == -1) {
        // The bond end code and the atom back each other up: a lost atom is read from the code
        // here, and the branch below renews the code from a known atom.
        uint32_t end = (e.slotFlags & kSlotEndMask) >> kSlotShiftEnd;
        if (b && end == 1) e.atom = b->atom1;
        if (b && end == 2) e.atom = b->atom2;
      } else if (b) {
        int32_t end = SkGetBondEnd(s, e.bond, e.atom);
        uint32_t code = end < 0 ? 3u : static_cast<uint32_t>(end);
        e.slotFlags = (e.slotFlags & ~kSlotEndMask) | (code << kSlotShiftEnd);
      }
    }
    for (int32_t k = 0; k < SkGetSgroupEntryCount(s, sg) && !rebuild; ++k) {
      int32_t bond = -1, atom = -1;
      SkGetSgroupEntry(s, sg, k, &bond, &atom);
      if (!SkValidItem(s, atom)) continue;
      int32_t l = Link(s, atom);
      bool hasBond = BondRec(s, bond) != nullptr;
      if (l != sg) {
        // An entry's atom may belong to a deeper S-group, as long as its chain leads up to sg. No
        // link at all, or a chain that misses sg, means the nesting is out of date.
        if (l < 0 || !IsSgroupAncestor(s, l, sg))
          rebuild = true;
        else if (hasBond && SkGetBondEndLink(s, bond, atom) == -1)
          SkSetBondEndLink(s, bond, atom, sg);
      } else if (hasBond) {
        SkSetBondEndLink(s, bond, atom, sg);
        // Beyond a crossing bond of an outermost S-group the other atom should have no owner; a
        // link there calls for a rebuild.
        if (SkSgroupItem(s, sg)->parentSgroup < 0 && Link(s, SkGetBondOtherAtom(s, bond, atom)) >= 0) rebuild = true;
      }
    }
  }
  int32_t count = 0;
  for (int32_t i = 0; (checkLinks || numberCrossLinks) && i < s->itemCount; ++i) {
    SkBond* b = BondRec(s, i);
    if (!b || !SkPassesFilter(s->items[i].flags, filter)) continue;
    if (checkLinks && !rebuild) {
      // A bond within one S-group has no end links, and a bond between two different owners has at
      // least one. Any other combination calls for a rebuild.
      bool same = Link(s, b->atom1) == Link(s, b->atom2);
      if (b->endLink1 < 0 && b->endLink2 < 0)
        rebuild = !same;
      else
        rebuild = same;
    }
    // Crosslinks between residues are numbered 1, 2, ... so that the
    // numbers shown at the two residues of each pair stay small.
    if (IsResidueLinkBond(s, i, 1) && IsResidueLinkBond(s, i, 0)) {
      b = BondRec(s, i);
      // Counting starts at 1 in each call and covers the bonds passing the filter, so numbers from
      // an earlier call are overwritten.
      b->crosslinkNumber = ++count;
      for (int32_t a : {b->atom1, b->atom2})
        if (SkValidItem(s, a) && SkType(s, a) == kObjAtom) SkRec<SkAtom>(s, a)->flags |= kAtomSeqNumbers;
    }
  }
  // Done once, after both loops, with filter 0 in place of the caller's filter.
  if (rebuild) RebuildSgroupNesting(s, 0);
}

// Clears the links, then inserts the S-groups one by one into the chains of their objects. Their
// index order need not follow the nesting, since each is spliced in by size.
void RebuildSgroupNesting(Sketch* s, uint32_t filter) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].rec && SkPassesFilter(s->items[i].flags, filter)) SetObjSgroupLink(s, i, -1);
  uint32_t bit = AllocTempFlagBit();
  // Without a free bit nothing can be told apart; links stay cleared and
  // only the levels are set.
  for (int32_t sg = 0; bit && sg < s->itemCount; ++sg) {
    if (!SkSgroupItem(s, sg) || !SkPassesFilter(s->items[sg].flags, filter)) continue;
    MarkSgroupObjects(s, sg, bit);
    // The S-group does not count as one of its own objects.
    s->items[sg].flags &= ~bit;
    int32_t count = 0, j = -1;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!(s->items[i].flags & bit)) continue;
      ++count;
      // The first object that is not a bond stands for the whole S-group in the search for a
      // parent.
      if (j < 0 && SkType(s, i) != kObjBond) j = i;
    }
    SkSgroup* g = SkSgroupItem(s, sg);
    g->objectCount = count;
    if (count == 0 || j < 0) continue;
    // The count must be stored by now, because the search compares it with those of the S-groups
    // already inserted.
    g->parentSgroup = FindSgroupParent(s, sg, j);
    for (int32_t i = j; i < s->itemCount; ++i) {
      int32_t t = SkType(s, i);
      if ((s->items[i].flags & bit) && (t == kObjAtom || t == kObjMolGroup)) LinkItemToSgroup(s, sg, i);
    }
    // Comes after the atoms are linked, since it looks at their links to decide which bond ends to
    // set.
    LinkXBondEnds(s, sg);
  }
  if (bit) {
    SketchFlagsOp(s, kOpAndFlags, 0, ~bit);
    FreeTempFlagBit(bit);
  }
  // Levels come last because they are counted along the finished parent links.
  SetNestLevels(s);
}

// When the item has no owner on its own level, the owner of the slot holding this sketch in its
// parent is taken. The index then belongs to the sketch returned in out, so the two must be used
// together.
int32_t GetOwnerSgroup(Sketch* s, int32_t item, Sketch** out) {
  if (out) *out = s;
  int32_t l = Link(s, item);
  if (l >= 0 || !s) return l;
  Sketch* parent = GetParentSketch(s);
  if (!parent) return -1;
  int32_t l2 = Link(parent, GetParentSlotIndex(s));
  if (l2 >= 0 && out) *out = parent;
  return l2 < 0 ? -1 : l2;
}

int32_t GetParentSgroup(Sketch* s, int32_t sg, Sketch** out) { return GetOwnerSgroup(s, sg, out); }

int32_t GetSgroupNestLevel(Sketch* s, int32_t sg) {
  SkSgroup* g = SkSgroupItem(s, sg);
  return g ? static_cast<int32_t>(g->typeWord & 0xFF) : 0;
}

// The item itself does not count: asked about itself, an S-group answers 0 unless its links form a
// loop.
int IsSgroupAncestor(Sketch* s, int32_t item, int32_t sg) {
  if (!SkValidItem(s, item)) return 0;
  bool met = false;
  WalkUp(s, item, [&](int32_t, int32_t up) {
    met = up == sg;
    return !met;
  });
  return met ? 1 : 0;
}

// Unlike IsSgroupAncestor, this climbs out of sub-sketches into their parents.
int IsSgroupDescendant(Sketch* s, int32_t item, Sketch* ts, int32_t tg) {
  Sketch* cur = s;
  int32_t i = item;
  for (int32_t guard = 0; cur && guard < 100000; ++guard) {
    Sketch* next = nullptr;
    int32_t up = GetOwnerSgroup(cur, i, &next);
    if (up < 0) return 0;
    // Sketch and index are compared together, as the same index can occur on another level.
    if (next == ts && up == tg) return 1;
    cur = next;
    i = up;
  }
  return 0;
}

namespace {
// Visits the S-groups of the sketch and of all its child sketches; an item without a child ends
// that branch through the null test.
template <typename Test>
void MarkTreeSgroups(Sketch* s, uint32_t bits, Test test) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (SkSgroupItem(s, i) && test(s, i)) s->items[i].flags |= bits;
    MarkTreeSgroups(GetObjChildSketch(s, i), bits, test);
  }
}
}  // namespace

void MarkChildSgroups(Sketch* s, int32_t sg, uint32_t bits) {
  MarkTreeSgroups(s, bits, [&](Sketch* c, int32_t i) {
    Sketch* out = nullptr;
    // Direct children alone pass, including those in a sub-sketch whose slot belongs to sg.
    return GetParentSgroup(c, i, &out) == sg && out == s;
  });
}

void MarkDescendantSgroups(Sketch* s, int32_t sg, uint32_t bits) {
  MarkTreeSgroups(s, bits, [&](Sketch* c, int32_t i) { return IsSgroupDescendant(c, i, s, sg) != 0; });
}

// Stays on this level and does not enter child sketches.
void MarkSgroupsInside(Sketch* s, int32_t sg, uint32_t bits) {
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (SkSgroupItem(s, i) && IsSgroupAncestor(s, i, sg)) s->items[i].flags |= bits;
}

// Adds to the marks already there; a caller wanting these bonds alone must clear the bits first.
void MarkXBonds(Sketch* s, int32_t sg, uint32_t bits) {
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, sg); ++k) {
    int32_t b = SkGetSgroupEntryBond(s, sg, k);
    if (SkValidItem(s, b)) s->items[b].flags |= bits;
  }
}
