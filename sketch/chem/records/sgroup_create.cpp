// Making S-groups from the selection or from marked items.
#include "sketch/chem/records/sgroup_create.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_nesting.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/reindex.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/clock_positions.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"

#include <initializer_list>

namespace {

// Tells why a creation was refused, or that an existing link node was returned instead of a new
// one. CreateSgroupFromSelection resets it to 0 on entry.
int32_t g_status = 0;

// A temporary flag bit cleared on the level, released on leaving scope.
// Without a free bit the holder is empty and callers refuse their work:
// marking with no bit would let every item pass.
struct TempBit {
  Sketch* s;
  uint32_t bit;
  explicit TempBit(Sketch* sk) : s(sk), bit(AllocClearedTempFlag(sk, 0)) {}
  ~TempBit() {
    if (!bit) return;
    SketchFlagsOp(s, kOpAndFlags, 0, ~bit);
    FreeTempFlagBit(bit);
  }
  // Invalid indices answer false, so entry atoms can be tested without a check of their own.
  bool On(int32_t i) const { return SkValidItem(s, i) && (s->items[i].flags & bit); }
};

bool Passes(Sketch* s, int32_t i, uint32_t filter) {
  return SkValidItem(s, i) && SkPassesFilter(s->items[i].flags, filter);
}

bool IsLive(Sketch* s, int32_t i, int32_t type) {
  return SkValidItem(s, i) && SkType(s, i) == type && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

// Deleted bonds and bonds without a record give null, and the walks below pass over them.
SkBond* BondRec(Sketch* s, int32_t b) { return IsLive(s, b, kObjBond) ? SkRec<SkBond>(s, b) : nullptr; }

// Crossing bonds: the bonds of passing atoms, in item and bond-list order,
// whose far atom does not pass.
void AddCrossingBonds(Sketch* s, int32_t sg, uint32_t filter) {
  for (int32_t a = 0; a < s->itemCount; ++a) {
    if (!IsLive(s, a, kObjAtom) || !Passes(s, a, filter)) continue;
    for (int32_t k = 0; k < SkRec<SkAtom>(s, a)->bondCount; ++k) {
      int32_t b = SkAtomBondList(SkRec<SkAtom>(s, a))[k];
      SkBond* bd = BondRec(s, b);
      if (!bd) continue;
      // In a chain 1-2-3-4 with atoms 2 and 3 passing, bond 1-2 is added with inner atom 2 and
      // bond 3-4 with inner atom 3; bond 2-3 has both ends inside and is left out.
      int32_t far = bd->atom1 == a ? bd->atom2 : bd->atom1;
      if (!Passes(s, far, filter)) SkAddSgroupEntry(s, sg, b, a);
    }
  }
}

// Member atoms: only the passing atoms the S-group's marking does not
// reach yet become entries, so one entry stands for a whole fragment.
// The marking is left on the level with the bit.
void AddMemberAtoms(Sketch* s, int32_t sg, uint32_t filter, uint32_t bit) {
  MarkSgroupObjects(s, sg, bit);
  for (int32_t a = 0; a < s->itemCount; ++a) {
    if (!IsLive(s, a, kObjAtom) || !Passes(s, a, filter) || (s->items[a].flags & bit)) continue;
    if (SkAddSgroupMemberAtom(s, sg, a) < 0) continue;
    // Marking again after each new entry brings in the fragment just added, so its remaining atoms
    // are skipped by the test above.
    MarkSgroupObjects(s, sg, bit);
  }
}

// The S-group with the given number on the level, after re-indexing.
int32_t FindByNumber(Sketch* s, int32_t number) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkSgroupItem(s, i) && GetSgroupNumber(s, i) == number) return i;
  return -1;
}

int32_t ReindexKeeping(Sketch* s, int32_t sg) {
  // Re-indexing can move the item, so its number is read first and used to find it again. Callers
  // must go on with the returned index and drop the old one.
  int32_t number = GetSgroupNumber(s, sg);
  ReindexSketch(s, 0, 1);
  return FindByNumber(s, number);
}

void Discard(Sketch* s, int32_t sg) {
  // The index of the S-group, and possibly those of other items, no longer holds after the
  // compaction.
  DeleteObj(s, sg);
  CompactSketch(s, 1);
}

}  // namespace

int32_t GetSgroupCreateStatus() { return g_status; }

void SetCrossMarkLength(Sketch* s, int32_t sg) {
  if (SkSgroup* g = SkSgroupItem(s, sg)) g->crossMarkLength = GetStdBondLengthInt() / 2;
}

int SetCutsSgroup(Sketch* s, int32_t sg, uint32_t filter) {
  // The set cuts the S-group when at least one crossing bond lies wholly inside it, with both
  // atoms, and at least one other crossing bond is not in it. A bond in the set with only one of
  // its atoms counts for neither side.
  bool inside = false, outside = false;
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, sg); ++k) {
    int32_t b = SkGetSgroupEntryBond(s, sg, k);
    SkBond* bd = BondRec(s, b);
    if (!bd) continue;
    if (!Passes(s, b, filter))
      outside = true;
    else if (Passes(s, bd->atom1, filter) && Passes(s, bd->atom2, filter))
      inside = true;
  }
  return inside && outside ? 1 : 0;
}

int SgroupsCutBySet(Sketch* s, uint32_t filter, int32_t skip) {
  // A skip of -1 matches no index, so every live S-group on the level is tested.
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (i != skip && SkSgroupItem(s, i) && !(s->items[i].flags & kItemDeleted) && SetCutsSgroup(s, i, filter))
      return 1;
  return 0;
}

int XBondsSplitFragments(Sketch* s, int32_t sg) {
  int32_t n = SkGetSgroupXBondCount(s, sg);
  // With fewer than two crossing bonds there is no second inner atom that could lie in another
  // fragment.
  if (n < 2) return 0;
  TempBit t(s);
  if (!t.bit) return 0;
  // The crossing bonds are marked first so that they act as barriers. Marking then spreads from
  // the first inner atom, and an inner atom it does not reach belongs to a different fragment.
  MarkXBonds(s, sg, t.bit);
  int32_t first = SkGetSgroupEntryAtom(s, sg, 0);
  if (SkValidItem(s, first)) MarkConnected(s, first, t.bit);
  for (int32_t k = 1; k < n; ++k)
    if (!t.On(SkGetSgroupEntryAtom(s, sg, k))) return 1;
  return 0;
}

int XBondsShareOuterAtom(Sketch* s, int32_t sg) {
  TempBit t(s);
  if (!t.bit) return 0;
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, sg); ++k) {
    int32_t o = SkGetSgroupEntryOuterAtom(s, sg, k);
    if (!SkValidItem(s, o)) continue;
    // The first visit marks an outer atom, so finding the mark already set means that two crossing
    // bonds end on the same atom.
    if (t.On(o)) return 1;
    s->items[o].flags |= t.bit;
  }
  return 0;
}

int OuterAtomInsideSgroup(Sketch* s, int32_t sg) {
  TempBit t(s);
  if (!t.bit) return 0;
  MarkSgroupObjects(s, sg, t.bit);
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, sg); ++k)
    if (t.On(SkGetSgroupEntryOuterAtom(s, sg, k))) return 1;
  return 0;
}

int IsSgroupOutside(Sketch* s, int32_t sg, int32_t other) {
  // Without crossing bonds there is no inner atom to start from, and the other S-group counts as
  // outside.
  if (SkGetSgroupXBondCount(s, sg) == 0) return 1;
  TempBit t(s);
  if (!t.bit) return 1;
  MarkXBonds(s, sg, t.bit);
  int32_t first = SkGetSgroupEntryAtom(s, sg, 0);
  if (SkValidItem(s, first)) MarkConnected(s, first, t.bit);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (t.On(i) && SkType(s, i) == kObjAtom && GetObjSgroupLink(s, i) == other) return 0;
  return 1;
}

int32_t FindLinkNodeOfSelection(Sketch* s, uint32_t filter) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!SkSgroupItem(s, i) || (s->items[i].flags & kItemDeleted) || SkGetSgroupType(s, i) != kSgroupLinkNode)
      continue;
    int32_t n = SkGetSgroupXBondCount(s, i);
    // A link node without crossing bonds never matches. Otherwise each inner atom must be in the
    // set and each outer atom out of it.
    bool all = n > 0;
    for (int32_t k = 0; k < n && all; ++k)
      all = Passes(s, SkGetSgroupEntryAtom(s, i, k), filter) && !Passes(s, SkGetSgroupEntryOuterAtom(s, i, k), filter);
    if (all) return i;
  }
  return -1;
}

int32_t CreateSgroupFromSelection(Sketch* s, const char* label, int32_t type) {
  g_status = 0;
  if (!s) return -1;
  // The overlap test comes before anything is created, so a refusal here leaves nothing to
  // discard.
  if (SgroupsCutBySet(s, kItemSelected, -1)) {
    g_status = kSgroupStatusOverlap;
    return -1;
  }
  if (type == kSgroupLinkNode) {
    // Repeating the command on an existing link node returns that node with a nonzero status; a
    // valid index therefore does not imply status 0.
    int32_t existing = FindLinkNodeOfSelection(s, kItemSelected);
    if (existing >= 0) {
      g_status = kSgroupStatusLinkNodeExists;
      return existing;
    }
  }
  int32_t sg = AddSgroupObj(s);
  if (sg < 0) return -1;
  // The new item is itself selected; it holds no atoms, so the selection
  // walks below pass it by.
  SkSetSgroupLabel(s, sg, label);
  SkSetSgroupType(s, sg, type);
  // The crossing bonds go in before the member atoms, because AddMemberAtoms adds only what the
  // marking from the existing entries does not reach.
  AddCrossingBonds(s, sg, kItemSelected);
  if (XBondsSplitFragments(s, sg))
    g_status = kSgroupStatusSplitFragments;
  else if (XBondsShareOuterAtom(s, sg))
    g_status = kSgroupStatusSharedOuterAtom;
  {
    // The inner scope clears and frees the bit before the later steps go on to change and re-index
    // the level.
    TempBit t(s);
    if (!t.bit) {
      Discard(s, sg);
      return -1;
    }
    AddMemberAtoms(s, sg, kItemSelected, t.bit);
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLive(s, i, kObjMolGroup) || !(s->items[i].flags & kItemSelected)) continue;
    SkAddSgroupMemberAtom(s, sg, i);
    SetMolType(s, i, kMolTypeSgroupMember);
  }
  // A link node is one atom with two crossing bonds, which shows as exactly two entries on the
  // same atom. A third crossing bond, or a further fragment or group in the selection, makes the
  // count 3 and is refused.
  if (type == kSgroupLinkNode &&
      !(SkGetSgroupEntryCount(s, sg) == 2 && SkGetSgroupEntryAtom(s, sg, 0) == SkGetSgroupEntryAtom(s, sg, 1)))
    g_status = kSgroupStatusBadLinkNode;
  // The checks above only record a status; the half-built S-group is removed here for all of them.
  if (g_status != 0) {
    Discard(s, sg);
    return -1;
  }
  SetCrossMarkLength(s, sg);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!(s->items[i].flags & kItemSelected) || i == sg) continue;
    // The change is recorded before the selection flag is cleared. Afterwards only the new S-group
    // is selected.
    MarkObjChanged(s, i);
    s->items[i].flags &= ~kItemSelected;
  }
  s->items[sg].flags |= kItemSelected;
  return ReindexKeeping(s, sg);
}

int32_t MakeBracketSgroupFromMarked(Sketch* s, int32_t sg, uint32_t filter, int32_t type) {
  if (!s) return -1;
  // A negative index asks for a new S-group. Otherwise the given one is emptied and filled again
  // in place, and it is neither given a font nor put through the cut test.
  bool fresh = sg < 0;
  if (fresh) {
    sg = AddSgroupObj(s);
    if (sg < 0) return -1;
    if (type > kSgroupSuperatom) SetObjFontIndex(s, sg, AddSmallDefaultFont());
  } else if (!SkSgroupItem(s, sg)) {
    return -1;
  } else {
    SkSetSgroupEntryCounts(s, sg, 0);
  }
  SkSetSgroupType(s, sg, type);
  AddCrossingBonds(s, sg, filter);
  TempBit t(s);
  if (!t.bit) {
    if (fresh) Discard(s, sg);
    return -1;
  }
  AddMemberAtoms(s, sg, filter, t.bit);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLive(s, i, kObjMolGroup) || !Passes(s, i, filter)) continue;
    int32_t owner = GetObjSgroupLink(s, i);
    // A group object held by another S-group that lies outside these brackets is first taken out
    // of that owner's entries, so that it is not listed in both.
    if (owner >= 0 && owner != sg && SkSgroupItem(s, owner) && IsSgroupOutside(s, sg, owner)) {
      int32_t k = SkFindSgroupEntry(s, owner, i);
      if (k >= 0) SkDeleteSgroupEntry(s, owner, k);
    }
    SkAddSgroupMemberAtom(s, sg, i);
    SetMolType(s, i, kMolTypeSgroupMember);
  }
  // IsSgroupOutside used a bit of its own; the S-group's marking is made
  // again before the cut test.
  MarkSgroupObjects(s, sg, t.bit);
  // The marked contents serve as the set. The new S-group itself is skipped, since the question is
  // whether it cuts through one of the others.
  if (fresh && SgroupsCutBySet(s, t.bit, sg)) {
    Discard(s, sg);
    g_status = kSgroupStatusOverlap;
    return -1;
  }
  return ReindexKeeping(s, sg);
}

int32_t MakeLinkNode(Sketch* s, int32_t atom, int32_t n1, int32_t n2, int32_t value) {
  if (!IsLive(s, atom, kObjAtom)) return -1;
  // The selection is used as working input here, so the caller's selection is gone even when the
  // call fails further down.
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
  int32_t b1 = SkGetBondBetweenAtoms(s, atom, n1), b2 = SkGetBondBetweenAtoms(s, atom, n2);
  if (b1 < 0 || b2 < 0) return -1;
  {
    // Everything reached from the atom without crossing the two bonds.
    TempBit t(s);
    if (!t.bit) return -1;
    // The two bonds are marked first to act as barriers. In a chain n1-atom-n2 with a methyl on
    // the atom, the marking takes the atom and the methyl but neither neighbour.
    s->items[b1].flags |= t.bit;
    s->items[b2].flags |= t.bit;
    MarkConnected(s, atom, t.bit);
    // Every item carrying the bit becomes selected, the two barrier bonds included, and this forms
    // the input of CreateSgroupFromSelection.
    SketchFlagsOp(s, kOpOrFlags, t.bit, kItemSelected);
  }
  int32_t sg = CreateSgroupFromSelection(s, nullptr, kSgroupLinkNode);
  if (sg < 0) return -1;
  SkSetSgroupType(s, sg, kSgroupLinkNode);
  // The S-group may be a link node that was already there, in which case this replaces its value.
  SkSetSgroupLinkValue(s, sg, value);
  SetCrossMarkLength(s, sg);
  return sg;
}
