// What an S-group covers on its level, and the passes that carry marks
// across S-groups: marking its objects, touching S-groups whose entries
// reach changed items, the connected flood's S-group pass and the drag
// code's pass; the attachment-point S-group of a contracted fragment.
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_ops.h"

namespace {

// The flag on an S-group item by which FindAtchPtSgroup knows it.
constexpr uint32_t kItemAtchPtMark = 0x20;
constexpr uint32_t kDueForRecompute = kItemChanged;

// An index that is no valid item fails, so entries without a bond or atom need no check of their
// own.
bool Passes(Sketch* s, int32_t item, uint32_t filter) {
  return SkValidItem(s, item) && SkPassesFilter(s->items[item].flags, filter);
}

// Whether anything connected to the atom passes the filter; the scratch
// bit is cleared before and after.
bool ConnectedPasses(Sketch* s, int32_t atom, uint32_t filter) {
  if (!SkValidItem(s, atom)) return false;
  ClearAndMarkConnectedNoSgroups(s, atom, kItemScratch800);
  bool found = false;
  // The scratch bit is masked out of the test, or the flood's own mark could satisfy a filter
  // containing it.
  for (int32_t i = 0; i < s->itemCount && !found; ++i)
    found = (s->items[i].flags & kItemScratch800) && SkPassesFilter(s->items[i].flags & ~kItemScratch800, filter);
  // Needed even after an early hit, since the flood marked the whole fragment.
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch800);
  return found;
}

// Crossing entries stand first in the slots, so the index alone tells them from the rest.
bool IsCrossing(Sketch* s, int32_t g, int32_t k) { return k < SkGetSgroupXBondCount(s, g); }

}  // namespace

// Clears the bits on the whole level first, so that afterwards they mean this S-group's objects
// and nothing else. AddSgroupObjectMarks keeps what is there.
void MarkSgroupObjects(Sketch* s, int32_t g, uint32_t bits) {
  if (!SkSgroupItem(s, g) || bits == 0) return;
  SketchFlagsOp(s, kOpAndFlags, 0, ~bits);
  AddSgroupObjectMarks(s, g, bits);
}

// An atom already carrying the bits is not flooded from again, so marks set earlier also limit
// what is added.
void AddSgroupObjectMarks(Sketch* s, int32_t g, uint32_t bits) {
  if (!SkSgroupItem(s, g) || bits == 0) return;
  int32_t n = SkGetSgroupEntryCount(s, g);
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g) && k < n; ++k) {
    int32_t b = SkGetSgroupEntryBond(s, g, k);
    if (SkValidItem(s, b)) s->items[b].flags |= bits;
  }
  // The crossing bonds marked first keep the floods inside the S-group.
  for (int32_t k = 0; k < n; ++k) {
    int32_t a = SkGetSgroupEntryAtom(s, g, k);
    if (!SkValidItem(s, a)) continue;
    if (SkType(s, a) == kObjMolGroup)
      s->items[a].flags |= bits;
    else if (SkType(s, a) == kObjAtom && !(s->items[a].flags & bits))
      MarkConnected(s, a, bits);
  }
  // The S-group itself is marked as well; callers that want its objects alone take this mark off.
  s->items[g].flags |= bits;
}

// An entry with a bond is judged by that bond alone, one without by everything connected to its
// atom. The first match settles it.
int TouchSgroupIfEntriesPass(Sketch* s, int32_t g, uint32_t filter) {
  if (!SkSgroupItem(s, g)) return 0;
  int32_t n = SkGetSgroupEntryCount(s, g);
  for (int32_t k = 0; k < n; ++k) {
    int32_t bond = -1, atom = -1;
    SkGetSgroupEntry(s, g, k, &bond, &atom);
    bool pass = bond >= 0 ? Passes(s, bond, filter) : ConnectedPasses(s, atom, filter);
    if (pass) {
      MarkObjChanged(s, g);
      return 1;
    }
  }
  return 0;
}

void TouchSelectedSgroups(Sketch* s, uint32_t filter) {
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (SkSgroupItem(s, i) && !(s->items[i].flags & kDueForRecompute)) TouchSgroupIfEntriesPass(s, i, filter);
}

// Answers 1 when the mark was spread. An S-group already marked answers 0, so repeated passes come
// to rest.
int SpreadMarkThroughSgroup(Sketch* s, int32_t g, uint32_t bits) {
  if (bits == 0 || !SkSgroupItem(s, g) || SkPassesFilter(s->items[g].flags, bits)) return 0;
  // Released entries, neither crossing nor member, take no part.
  auto takesPart = [&](int32_t k) { return IsCrossing(s, g, k) || SkIsSgroupMemberEntry(s, g, k); };
  bool reached = false;
  for (int32_t k = 0; k < SkGetSgroupEntryCount(s, g) && !reached; ++k)
    reached = takesPart(k) && Passes(s, SkGetSgroupEntryAtom(s, g, k), bits);
  if (!reached) return 0;
  // Set before the floods below, so that a flood coming round to this S-group finds it done.
  s->items[g].flags |= bits;
  for (int32_t k = 0; k < SkGetSgroupEntryCount(s, g); ++k) {
    int32_t a = SkGetSgroupEntryAtom(s, g, k);
    // Tested again for each entry, because an earlier flood may have reached this atom already.
    if (takesPart(k) && SkValidItem(s, a) && !Passes(s, a, bits)) MarkConnectedWithSgroups(s, a, bits);
  }
  return 1;
}

// Sets the flag on the S-group alone and leaves its objects as they are. Types above superatom are
// passed over.
void FlagSgroupsReachedByEntries(Sketch* s, int32_t g, uint32_t filter) {
  if (filter == 0 || !SkSgroupItem(s, g) || SkGetSgroupType(s, g) > kSgroupSuperatom) return;
  if (SkPassesFilter(s->items[g].flags, filter)) return;
  // Filter 9 matches on bits 8 and 1, yet bit 8 alone is set; other filters are set as they stand.
  uint32_t flag = filter == 9 ? 8 : filter;
  for (int32_t k = 0; k < SkGetSgroupEntryCount(s, g); ++k) {
    bool pass = false;
    if (IsCrossing(s, g, k))
      pass = Passes(s, SkGetSgroupEntryBond(s, g, k), filter);
    else if (SkIsSgroupMemberEntry(s, g, k))
      pass = ConnectedPasses(s, SkGetSgroupEntryAtom(s, g, k), filter);
    if (pass) {
      s->items[g].flags |= flag;
      return;
    }
  }
}

// The lowest index wins when several S-groups carry the flag.
int32_t FindAtchPtSgroup(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (SkSgroupItem(s, i) && (s->items[i].flags & kItemAtchPtMark)) return i;
  return -1;
}

// On success the sub-sketch stays locked and the caller must unlock it. On failure it is unlocked
// here and the outputs are not written.
int SkLockResidueSgroup(Sketch* s, int32_t atom, Sketch** sub, int32_t* g) {
  Sketch* c = SkLockAtomSubSketch(s, atom);
  if (!c) return 0;
  int32_t found = FindAtchPtSgroup(c);
  if (found < 0) {
    SkUnlockAtomSubSketch(s, atom, c);
    return 0;
  }
  if (sub) *sub = c;
  if (g) *g = found;
  return 1;
}

int SkLockAtomRecordSgroup(SkAtom* a, Sketch** sub, int32_t* g) {
  if (!a || !a->subSketch) return 0;
  Sketch* c = LockSketch(a->subSketch);
  if (!c) return 0;
  int32_t found = FindAtchPtSgroup(c);
  if (found < 0) {
    // Unlocking hands back the handle, which has to be stored in the record again for the next
    // lock.
    a->subSketch = UnlockSketch(c);
    return 0;
  }
  if (sub) *sub = c;
  if (g) *g = found;
  return 1;
}
