/*
 * Moves along a sequence by repeating StepAlongSequence, and derives from those steps the ends of
 * a sequence, the ends of a line and which of two items comes first. The rest keeps leaving groups
 * in step with a selection. MarkRemovedLeavingGroups reads both the selection and the bonds, so it
 * has to run before the selected groups are deleted, and its marks must be set before
 * AddMissingLeavingGroups caps what is open.
 */
#include "sketch/residues/sequence_walks.h"

#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_edit.h"
#include "sketch/residues/sequence_steps.h"

#include <initializer_list>

namespace {

// Walks in the direction until the end; the last residue reached, or -1
// when the walk comes back to where it began.
int32_t WalkToEnd(Sketch* s, int32_t r, int32_t d) {
  if (r < 0) return -1;
  int32_t at = r;
  // A sequence of n residues takes n passes, n - 1 moves and one that finds the end, so the item
  // count is enough for a sequence without a loop.
  for (int32_t steps = s->itemCount; steps > 0; --steps) {
    int32_t next = StepAlongSequence(s, at, d, 0);
    if (next < 0) return at;
    if (next == r) return -1;
    at = next;
  }
  // The steps ran out in a loop that does not contain r; like a ring, it has no end.
  return -1;
}

// With anchors at x 0, 300, 600, 0, 300, walking forward from the second residue stops at 600,
// because the next x is not larger. Without a usable step the answer is r itself, not -1.
int32_t WalkLine(Sketch* s, int32_t r, int32_t d) {
  int32_t at = r;
  for (int32_t steps = s ? s->itemCount : 0; steps > 0; --steps) {
    int32_t next = StepAlongSequence(s, at, d, 0);
    if (next < 0 || next == r) break;
    int32_t x0 = GetResidueAnchorPoint(s, at).x, x1 = GetResidueAnchorPoint(s, next).x;
    if (d > 0 ? x1 <= x0 : x1 >= x0) break;
    at = next;
  }
  return at;
}

// The item count is read anew on each pass, so items that f appends to this level are visited too.
void ForEachAtom(Sketch* s, int depth, void (*f)(Sketch*, int32_t)) {
  if (!s || depth > 64) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == kObjAtom) f(s, i);
    ForEachAtom(GetObjChildSketch(s, i), depth + 1, f);
  }
}

}  // namespace

int32_t StepSequence(Sketch* s, int32_t r, int32_t n) {
  int32_t d = n > 0 ? 1 : -1;
  for (int32_t k = n > 0 ? n : -n; k > 0 && r >= 0; --k) r = StepAlongSequence(s, r, d, 0);
  return r;
}

int32_t GetSequenceFirst(Sketch* s, int32_t r) { return WalkToEnd(s, r, -1); }
int32_t GetSequenceLast(Sketch* s, int32_t r) { return WalkToEnd(s, r, 1); }
int32_t GetLineFirst(Sketch* s, int32_t r) { return WalkLine(s, r, -1); }
int32_t GetLineLast(Sketch* s, int32_t r) { return WalkLine(s, r, 1); }

// In R1-R2-R3, the first bond as a and the second as b both stand for R2, which gives 1 without a
// step. Swapped, R3 does not reach R1, and the second test gives -1. Two residues of one ring give
// 1 in either order, since the first test already succeeds.
int32_t CompareSequenceOrder(Sketch* s, int32_t a, int32_t b) {
  if (a == b) return 0;
  // A residue stands for itself; a bond at the start of a run for the
  // residue after it, one at the end for the residue before it.
  auto side = [s](int32_t item, int32_t d) {
    return SkValidItem(s, item) && s->items[item].type == kObjBond ? GetBondSideResidue(s, item, d) : item;
  };
  // Whether walking forward from one residue reaches the other; a ring is
  // walked once.
  auto reaches = [s](int32_t from, int32_t to) {
    if (from < 0 || to < 0) return false;
    for (int32_t at = from, steps = s->itemCount; steps > 0 && at >= 0; --steps) {
      if (at == to) return true;
      at = StepAlongSequence(s, at, 1, 0);
      if (at == from) break;
    }
    return false;
  };
  if (reaches(side(a, 1), side(b, -1))) return 1;
  if (reaches(side(b, 1), side(a, -1))) return -1;
  return 0;
}

void AddMissingLeavingGroups(Sketch* s) {
  ForEachAtom(s, 0, [](Sketch* level, int32_t i) {
    if (HasResidueClass(level, i)) CapOpenAttachments(level, i, 0);
  });
}

void MarkRemovedLeavingGroups(Sketch* s) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    bool selected = (s->items[i].flags & kItemSelected) != 0;
    if (!selected) {
      // Nested levels are searched below unselected items; a selected item is handled as a whole.
      MarkRemovedLeavingGroups(GetObjChildSketch(s, i));
      continue;
    }
    int32_t bond = -1;
    if (IsResidueAtom(s, i) && IsLeavingGroup(s, i) && GetResidueAttachCount(s, i) > 0)
      bond = GetResidueAttachBond(s, i, 0);
    else if (s->items[i].type == kObjBond && IsLeavingGroupBond(s, i))
      bond = i;
    if (bond < 0) continue;
    const SkBond* b = SkRec<SkBond>(s, bond);
    // One end is the cap itself; the mark belongs to the residue at the other end.
    for (int32_t end : {b->atom1, b->atom2})
      if (IsResidueAtom(s, end) && !IsLeavingGroup(s, end)) {
        int32_t k = FindResidueAttachOfBond(s, end, bond);
        if (k >= 0) SetAttachMark(s, end, k, 1);
      }
  }
}

int IsCapOwnerSelected(Sketch* s, int32_t lg) {
  int32_t owner = GetLeavingGroupOwner(s, lg);
  return owner >= 0 && (s->items[owner].flags & kItemSelected) ? 1 : 0;
}

int IsCapBondOfSelectedResidue(Sketch* s, int32_t bond) {
  if (!IsLeavingGroupBond(s, bond)) return 0;
  const SkBond* b = SkRec<SkBond>(s, bond);
  for (int32_t end : {b->atom1, b->atom2})
    if (!IsLeavingGroup(s, end) && (s->items[end].flags & kItemSelected)) return 1;
  return 0;
}
