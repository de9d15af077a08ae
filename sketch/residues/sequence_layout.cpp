// Saving and restoring the gaps of a sequence's layout.
#include "sketch/residues/sequence_layout.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_edit.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/geometry/transforms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Callers pass the -1 of a missing bond straight in, so the index test has to come before the item
// is touched.
bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

bool IsAtom(Sketch* s, int32_t i) { return Live(s, i) && s->items[i].type == kObjAtom; }

// A classed residue (class above 1) of either form.
bool IsSequenceResidue(Sketch* s, int32_t i) {
  if (!Live(s, i)) return false;
  int32_t t = s->items[i].type;
  if (t == kObjAtom && !IsResidueAtom(s, i)) return false;
  if (t != kObjAtom && t != kObjSgroup) return false;
  return GetSgroupClass(s, i) > 1;
}

// An atom without an extent of its own gives an empty box at its position. An S-group gives the
// union of its atoms' boxes, or a zero box when it has no live atom; the inverted starting
// rectangle is how that case is recognised.
SkRect Box(Sketch* s, int32_t item) {
  if (IsAtom(s, item)) {
    SkRect b = SkHeader(s, item)->bounds;
    if (b.right > b.left || b.bottom > b.top) return b;
    SkPoint p = SkGetAtomPoint(s, item);
    return {p.x, p.y, p.x, p.y};
  }
  SkRect r = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  int32_t n = SkGetSgroupEntryCount(s, item);
  for (int32_t k = 0; k < n; ++k) {
    int32_t a = SkGetSgroupEntryAtom(s, item, k);
    if (!IsAtom(s, a)) continue;
    SkRect b = Box(s, a);
    r = {std::min(r.left, b.left), std::min(r.top, b.top), std::max(r.right, b.right), std::max(r.bottom, b.bottom)};
  }
  return r.left <= r.right ? r : SkRect{0, 0, 0, 0};
}

// The residue's right-attachment bond, -1 when none.
int32_t RightBond(Sketch* s, int32_t r) {
  int32_t bond = -1;
  return GetRightAttachment(s, r, &bond, nullptr) ? bond : -1;
}

// The residues of a sequence from its first one, each once.
std::vector<int32_t> Walk(Sketch* s, int32_t first) {
  std::vector<int32_t> run;
  // A ring ends when the walk comes back to first. The size limit ends a chain that loops without
  // ever reaching first again.
  for (int32_t r = first; r >= 0 && static_cast<int32_t>(run.size()) <= s->itemCount; r = NextSequenceResidue(s, r)) {
    if (!run.empty() && r == first) break;
    run.push_back(r);
  }
  return run;
}

// Both ends are inclusive. The result stays inverted (left greater than right) when the range
// holds no residue.
SkRect LineBox(Sketch* s, const std::vector<int32_t>& run, size_t from, size_t to) {
  SkRect r = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (size_t k = from; k <= to && k < run.size(); ++k) {
    SkRect b = Box(s, run[k]);
    r = {std::min(r.left, b.left), std::min(r.top, b.top), std::max(r.right, b.right), std::max(r.bottom, b.bottom)};
  }
  return r;
}

// Marks a residue's own part by walking bonds outwards from its first atom and stopping at other
// classed residues, so unclassed atoms hanging on it come along. The bit doubles as the visited
// mark: a neighbour that already has it is not entered, so leftover marks would cut the walk
// short.
void Flood(Sketch* s, int32_t residue, uint32_t bit, bool strict) {
  int32_t start = IsAtom(s, residue) ? residue : SkGetSgroupEntryAtom(s, residue, 0);
  if (!IsAtom(s, start)) return;
  // -1 for a residue that is a single atom; otherwise the S-group whose atoms the walk may enter
  // although the group is classed.
  int32_t ownGroup = IsResidueAtom(s, residue) ? -1 : residue;
  if (ownGroup >= 0) s->items[ownGroup].flags |= bit;
  std::vector<int32_t> todo = {start};
  s->items[start].flags |= bit;
  while (!todo.empty()) {
    int32_t a = todo.back();
    todo.pop_back();
    const SkAtom* rec = SkRec<SkAtom>(s, a);
    int32_t n = std::min<int32_t>(rec->bondCount, SkAtomBondCapacity(rec));
    for (int32_t k = 0; k < n; ++k) {
      int32_t b = SkAtomBondList(SkRec<SkAtom>(s, a))[k];
      if (!Live(s, b) || s->items[b].type != kObjBond) continue;
      const SkBond* bd = SkRec<SkBond>(s, b);
      int32_t o = bd->atom1 == a ? bd->atom2 : bd->atom1;
      if (!IsAtom(s, o) || (s->items[o].flags & bit)) continue;
      // Another classed residue, as an atom or through its S-group.
      int32_t og = SkRec<SkAtom>(s, o)->sgroupIndex;
      if (o != residue && IsSequenceResidue(s, o)) continue;
      if (og != ownGroup && og >= 0 && IsSequenceResidue(s, og)) continue;
      // Strict leaves out a leaving group bonded straight to the residue at an attachment with a
      // direction, unless the bond is a sequence bond. As a is an atom, a == residue can hold only
      // for a single-atom residue; for an S-group strict changes nothing.
      if (strict && IsLeavingGroup(s, o) && a == residue && IsSequenceBond(s, b) == 0 &&
          GetAttachDirection(s, residue, FindResidueAttachOfBond(s, residue, b)) != 0)
        continue;
      s->items[b].flags |= bit;
      s->items[o].flags |= bit;
      todo.push_back(o);
    }
  }
  // Bonds between marked atoms.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && s->items[i].type == kObjBond) {
      const SkBond* bd = SkRec<SkBond>(s, i);
      if (IsAtom(s, bd->atom1) && IsAtom(s, bd->atom2) && (s->items[bd->atom1].flags & bit) &&
          (s->items[bd->atom2].flags & bit))
        s->items[i].flags |= bit;
    }
}

// Takes the bit off every marked item even when the distance is zero, so the caller gets it back
// clear.
void MoveMarked(Sketch* s, uint32_t bit, SkPoint d) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!(s->items[i].flags & bit)) continue;
    s->items[i].flags &= ~bit;
    if (d.x || d.y) MoveObj(s, i, d.x, d.y);
  }
}

SkPoint Round(double x, double y) {
  return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
}

void MoveLine(Sketch* s, const std::vector<int32_t>& run, size_t from, size_t to, int32_t dy) {
  if (!dy) return;
  uint32_t bit = AllocClearedTempFlag(s, 0);
  if (!bit) return;
  // The whole line is marked before anything moves, so an item reached from two residues is still
  // moved only once.
  for (size_t k = from; k <= to && k < run.size(); ++k) MarkResidueOwnPart(s, run[k], bit);
  MoveMarked(s, bit, {0, dy});
  FreeTempFlagBit(bit);
  // Brings the bounds up to date, since the next line's gap is measured against this line's box.
  UpdateChangedObjs(s);
}

// The residues of the level that start a sequence (each sequence once).
std::vector<int32_t> SequenceStarts(Sketch* s) {
  std::vector<int32_t> starts;
  uint32_t bit = AllocClearedTempFlag(s, 0);
  if (!bit) return starts;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsSequenceResidue(s, i) && !IsLeavingGroup(s, i)) s->items[i].flags |= bit;
  for (int pass = 0; pass < 2; ++pass)
    for (int32_t i = 0; i < s->itemCount; ++i) {
      // Atoms first, then S-groups.
      if (!(s->items[i].flags & bit) || (s->items[i].type == kObjAtom) != (pass == 0)) continue;
      int32_t first = i;
      // Goes back to the sequence's start. In a ring the walk returns to i, which then serves as
      // the first residue.
      for (int32_t guard = 0, p = PrevSequenceResidue(s, i); p >= 0 && (s->items[p].flags & bit) && guard <= s->itemCount;
           p = PrevSequenceResidue(s, p), ++guard) {
        first = p;
        if (p == i) break;
      }
      for (int32_t r : Walk(s, first)) s->items[r].flags &= ~bit;
      // Cleared separately in case the forward walk from first does not pass through i.
      s->items[i].flags &= ~bit;
      starts.push_back(first);
    }
  FreeTempFlagBit(bit);
  return starts;
}

// The gap is kept on the last residue of the upper line, in the second layout value, which holds
// the vertical centre offset for other residues; the line break flag tells which meaning applies.
// An upper bottom of 500 and a lower top of 620 store 120.
void StoreLineGap(Sketch* s, const std::vector<int32_t>& run, size_t prevStart, size_t prevBreak, size_t lineEnd) {
  SkRect upper = LineBox(s, run, prevStart, prevBreak);
  SkRect lower = LineBox(s, run, prevBreak + 1, lineEnd);
  SetResidueLayout(s, run[prevBreak], 0, lower.top - upper.bottom, 0, 0);
}

// Records for each residue how the next one lies relative to it: the offset between centres and
// the gap between facing edges, or a line break. The right-hand bonds are marked so that
// RestoreOne can tell the steps that were measured here from bonds made afterwards.
void SaveOne(Sketch* s, int32_t first) {
  std::vector<int32_t> run = Walk(s, first);
  for (int32_t r : run) {
    int32_t b = RightBond(s, r);
    if (Live(s, b)) s->items[b].flags |= kItemResidueMark;
  }
  int lines = -1;  // undecided
  bool haveBreak = false;
  size_t lineStart = 0, prevStart = 0, prevBreak = 0;
  for (size_t k = 0; k + 1 < run.size(); ++k) {
    int32_t a = run[k], b = run[k + 1];
    SkRealPoint ca = ResidueCentre(s, a), cb = ResidueCentre(s, b);
    SkRealPoint ea = ResidueEdgePoint(s, a, ca, cb), eb = ResidueEdgePoint(s, b, cb, ca);
    double gx = eb.x - ea.x, gy = eb.y - ea.y;
    // A step down and to the left is a line break, but only once an earlier step has shown that
    // the sequence runs in horizontal lines.
    if (lines != 0 && gy > 0 && gx < 0 && lines == 1) {
      SetResidueLayoutFlags(s, a, kResidueLineBreak);
      // The height of a line is known only when its end is found, so each gap is stored one break
      // late, and the last one after the loop.
      if (haveBreak) StoreLineGap(s, run, prevStart, prevBreak, k);
      haveBreak = true;
      prevStart = lineStart;
      prevBreak = k;
      lineStart = k + 1;
      continue;
    }
    // A step counts as horizontal when it goes right and drifts by less than a fifth of that: a
    // gap of (100, 10) passes, (100, 25) does not. One step that fails sets 0, and no later step
    // is then taken as a break.
    if (lines != 0) lines = gx > 0 && std::fabs(gy) * 5 < gx ? 1 : 0;
    SkPoint o = Round(cb.x - ca.x, cb.y - ca.y), g = Round(gx, gy);
    SetResidueLayout(s, a, o.x, o.y, g.x, g.y);
    // Removes a break flag left by an earlier save.
    ClearResidueLayoutFlags(s, a, kResidueLineBreak);
  }
  if (haveBreak && lines == 1 && !run.empty()) StoreLineGap(s, run, prevStart, prevBreak, run.size() - 1);
}

// Rebuilds the saved gaps from the first residue on, moving each next residue against the one
// before it, which is already in place. At a line break the next residue is not moved by itself;
// its whole line is shifted vertically once the line's end is known.
void RestoreOne(Sketch* s, int32_t first) {
  std::vector<int32_t> run = Walk(s, first);
  bool haveBreak = false;
  size_t lineStart = 0, prevStart = 0, prevBreak = 0;
  auto restoreGap = [&](size_t lineEnd) {
    int32_t cx = 0, gap = 0, gx = 0, gy = 0;
    GetResidueLayout(s, run[prevBreak], &cx, &gap, &gx, &gy);
    SkRect upper = LineBox(s, run, prevStart, prevBreak);
    SkRect lower = LineBox(s, run, prevBreak + 1, lineEnd);
    // With the upper line's bottom at 500, a stored gap of 120 and the lower line's top now at
    // 560, the lower line moves down by 60.
    MoveLine(s, run, prevBreak + 1, lineEnd, upper.bottom + gap - lower.top);
  };
  for (size_t k = 0; k + 1 < run.size(); ++k) {
    int32_t a = run[k], b = run[k + 1];
    int32_t bond = RightBond(s, a);
    // A bond without the mark was not there when the layout was saved, so there is no gap to
    // restore for this step.
    if (!Live(s, bond) || !(s->items[bond].flags & kItemResidueMark)) continue;
    s->items[bond].flags &= ~kItemResidueMark;
    if (TestResidueLayoutFlags(s, a, kResidueLineBreak)) {
      if (haveBreak) restoreGap(k);
      haveBreak = true;
      prevStart = lineStart;
      prevBreak = k;
      lineStart = k + 1;
      continue;
    }
    int32_t ox = 0, oy = 0, gx = 0, gy = 0;
    GetResidueLayout(s, a, &ox, &oy, &gx, &gy);
    SkRealPoint ca = ResidueCentre(s, a), cb = ResidueCentre(s, b);
    // The edges are taken along the saved centre offset, not the present one, so the gap is
    // measured in the direction it was saved in.
    SkRealPoint e1 = ResidueEdgePoint(s, a, ca, {ca.x + ox, ca.y + oy});
    SkRealPoint e2 = ResidueEdgePoint(s, b, cb, {cb.x - ox, cb.y - oy});
    // Puts b's edge at a's edge plus the saved gap: edges at 300 and 390 with a gap of 40 move b
    // by -50, to 340.
    MoveResidueBy(s, b, Round(gx + e1.x - e2.x, gy + e1.y - e2.y));
    // The next step measures from b, so its bounds must be current first.
    UpdateChangedObjs(s);
  }
  if (haveBreak && !run.empty()) restoreGap(run.size() - 1);
  // Clears marks the loop did not reach, such as the one on the last residue's right-hand bond.
  for (int32_t r : run) {
    int32_t b = RightBond(s, r);
    if (Live(s, b)) s->items[b].flags &= ~kItemResidueMark;
  }
}

}  // namespace

// For an S-group this is the midpoint of its left and right inner atoms, so its other atoms do not
// shift it. With only one of them that atom is used, with neither the group's first atom, and (0,
// 0) when there is none.
SkRealPoint ResidueCentre(Sketch* s, int32_t item) {
  if (IsResidueAtom(s, item)) return SkGetAtomXY(s, item);
  if (!SkSgroupItem(s, item)) return {0, 0};
  int32_t l = GetResidueInnerAtom(s, item, -1), r = GetResidueInnerAtom(s, item, 1);
  if (l >= 0 && r >= 0) {
    SkRealPoint a = SkGetAtomXY(s, l), b = SkGetAtomXY(s, r);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
  }
  if (l >= 0 || r >= 0) return SkGetAtomXY(s, l >= 0 ? l : r);
  int32_t a = SkGetSgroupEntryAtom(s, item, 0);
  return IsAtom(s, a) ? SkGetAtomXY(s, a) : SkRealPoint{0, 0};
}

// from and to give only a direction; the edge is always sought from the residue's own centre.
// Equal points give the centre itself.
SkRealPoint ResidueEdgePoint(Sketch* s, int32_t item, SkRealPoint from, SkRealPoint to) {
  double dx = to.x - from.x, dy = to.y - from.y;
  SkRealPoint c = ResidueCentre(s, item);
  if (IsResidueAtom(s, item)) {
    SkRect b = Box(s, item);
    // Nearly horizontal directions snap to the middle of the box side, so a slight slope does not
    // shift the edge vertically.
    if (std::fabs(dy) * 5 < std::fabs(dx)) return {dx > 0 ? double(b.right) : double(b.left), c.y};
    double len = std::hypot(dx, dy);
    if (len == 0) return c;
    // The segment towards the point 1000 units along the line leaves the box.
    double ux = dx / len * 1000, uy = dy / len * 1000, t = 1;
    // t is the share of the 1000-unit segment at which the first side is met. For the direction
    // (800, 600) with the right side 60 away and the bottom 30 away, t is the smaller of 0.075 and
    // 0.05, giving (40, 30) from the centre.
    if (ux > 0) t = std::min(t, (b.right - c.x) / ux);
    if (ux < 0) t = std::min(t, (b.left - c.x) / ux);
    if (uy > 0) t = std::min(t, (b.bottom - c.y) / uy);
    if (uy < 0) t = std::min(t, (b.top - c.y) / uy);
    // A centre lying outside the box would give a negative share; the centre is used then.
    t = std::max(t, 0.0);
    return {c.x + ux * t, c.y + uy * t};
  }
  if (!SkSgroupItem(s, item)) return {0, 0};
  double len = std::hypot(dx, dy);
  if (len == 0) return c;
  double ux = dx / len, uy = dy / len, best = 0;
  bool horizontal = std::fabs(dx) >= std::fabs(dy);
  int32_t n = SkGetSgroupEntryCount(s, item);
  for (int32_t k = 0; k < n; ++k) {
    int32_t a = SkGetSgroupEntryAtom(s, item, k);
    if (!IsAtom(s, a)) continue;
    SkRect b = Box(s, a);
    SkRealPoint p = SkGetAtomXY(s, a);
    if (horizontal)
      p.x = dx > 0 ? b.right : b.left;
    else
      p.y = dy > 0 ? b.bottom : b.top;
    // Projects each atom's outer side onto the direction and keeps the farthest. As best starts at
    // 0, the edge never falls behind the centre.
    best = std::max(best, (p.x - c.x) * ux + (p.y - c.y) * uy);
  }
  return {c.x + ux * best, c.y + uy * best};
}

SkRealPoint ResidueLeftEdge(Sketch* s, int32_t item) {
  SkRealPoint c = ResidueCentre(s, item);
  return ResidueEdgePoint(s, item, c, {c.x - 1000, c.y});
}

SkRealPoint ResidueRightEdge(Sketch* s, int32_t item) {
  SkRealPoint c = ResidueCentre(s, item);
  return ResidueEdgePoint(s, item, c, {c.x + 1000, c.y});
}

void MarkResidueOwnPart(Sketch* s, int32_t r, uint32_t bit) { Flood(s, r, bit, false); }
void MarkResidueOwnPartStrict(Sketch* s, int32_t r, uint32_t bit) { Flood(s, r, bit, true); }

// Uses kItemScratch10 as its working mark and clears it on the whole level first, so callers
// cannot keep marks of their own in that bit across this call.
void MoveResidueBy(Sketch* s, int32_t r, SkPoint d) {
  if (!s || (!d.x && !d.y)) return;
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
  MarkResidueOwnPart(s, r, kItemScratch10);
  // Brackets of an expanded residue follow its atoms.
  MoveMarked(s, kItemScratch10, d);
}

void MoveResidueByStrict(Sketch* s, int32_t r, SkPoint d) {
  if (!s || (!d.x && !d.y)) return;
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
  MarkResidueOwnPartStrict(s, r, kItemScratch10);
  MoveMarked(s, kItemScratch10, d);
}

// Positions the residue by its anchor point, which need not be the point ResidueCentre gives.
void MoveResidueTo(Sketch* s, int32_t r, SkPoint p) {
  SkPoint a = GetResidueAnchorPoint(s, r);
  MoveResidueBy(s, r, {p.x - a.x, p.y - a.y});
}

void MarkResidueRun(Sketch* s, int32_t first, int32_t last, uint32_t bit) {
  std::vector<int32_t> run;
  // Collects first to last inclusive; if last is never met, the run goes on to the end of the
  // chain or to the guard.
  for (int32_t r = first, guard = 0; r >= 0 && guard <= s->itemCount; r = NextSequenceNeighbor(s, r), ++guard) {
    run.push_back(r);
    if (r == last) break;
  }
  // All residues share one bit, so the bonds joining neighbours inside the run get marked too, as
  // bonds between marked atoms.
  for (int32_t r : run) MarkResidueOwnPart(s, r, bit);
  // Bonds leading out of the run at both ends.
  if (!run.empty()) {
    int32_t lb = -1, rb = -1;
    // When the run's two ends are bonded to each other, that bond was marked like an inner one and
    // is taken off here.
    if (GetLeftAttachment(s, run.front(), &lb, nullptr) && Live(s, lb)) s->items[lb].flags &= ~bit;
    if (GetRightAttachment(s, run.back(), &rb, nullptr) && Live(s, rb)) s->items[rb].flags &= ~bit;
  }
}

namespace {
// Finds a marked sequence, clears its marks and returns its first residue, so repeated calls with
// the same bit step through the sequences. Nested sketches are searched only when this level has
// nothing left. out is set only on success.
int32_t TakeMarked(Sketch* s, uint32_t bit, Sketch** out) {
  for (int pass = 0; pass < 2; ++pass)
    for (int32_t i = 0; s && i < s->itemCount; ++i) {
      if (!(s->items[i].flags & bit)) continue;
      if ((s->items[i].type == kObjAtom) != (pass == 0)) continue;
      if (!IsSequenceResidue(s, i)) {
        s->items[i].flags &= ~bit;
        continue;
      }
      int32_t first = i;
      // Stops at the first unmarked residue, so with residues 3 to 5 of 8 marked the result is
      // residue 3, while the marks are cleared from there to the sequence's end.
      for (int32_t guard = 0, p = PrevSequenceResidue(s, i); p >= 0 && (s->items[p].flags & bit) && guard <= s->itemCount;
           p = PrevSequenceResidue(s, p), ++guard) {
        if (p == i) break;
        first = p;
      }
      for (int32_t r : Walk(s, first)) s->items[r].flags &= ~bit;
      s->items[i].flags &= ~bit;
      if (out) *out = s;
      return first;
    }
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Sketch* c = GetObjChildSketch(s, i)) {
      int32_t r = TakeMarked(c, bit, out);
      if (r >= 0) return r;
    }
  return -1;
}

void MarkResidues(Sketch* s, uint32_t filter, uint32_t bit) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (Live(s, i) && (IsResidueAtom(s, i) || s->items[i].type == kObjSgroup) &&
        SkPassesFilter(s->items[i].flags, filter))
      s->items[i].flags |= bit;
    // A selected container passes its content: selecting a sequence in the
    // window selects its group, not each residue.
    uint32_t inner = filter == kItemSelected && Live(s, i) && (s->items[i].flags & kItemSelected) ? 0 : filter;
    MarkResidues(GetObjChildSketch(s, i), inner, bit);
  }
}
}  // namespace

// Starts the iteration. The bit must be clear beforehand and stay untouched until
// NextMarkedSequence returns -1, since the marks are the only record of what is still to come.
int32_t FirstMarkedSequence(Sketch* s, uint32_t filter, uint32_t bit, Sketch** out) {
  if (!s || !bit) return -1;
  MarkResidues(s, filter, bit);
  return TakeMarked(s, bit, out);
}

int32_t NextMarkedSequence(Sketch* s, uint32_t bit, Sketch** out) { return s && bit ? TakeMarked(s, bit, out) : -1; }

// Works on this level only; S-groups inside nested sketches keep their flags.
void ClearSgroupFlag(Sketch* s, uint32_t bits) {
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (s->items[i].type == kObjSgroup) s->items[i].flags &= ~bits;
}

void SaveSequenceLayout(Sketch* s) {
  if (!s) return;
  // The edges are measured on the items' bounds.
  UpdateChangedObjs(s);
  for (int32_t first : SequenceStarts(s)) SaveOne(s, first);
}

// Uses up the bond marks set by SaveSequenceLayout, so a second call without a new save moves
// nothing.
void RestoreSequenceLayout(Sketch* s) {
  if (!s) return;
  for (int32_t first : SequenceStarts(s)) RestoreOne(s, first);
}

// Reflows each sequence found in the sketch and its nested sketches with the given format, without
// touching the display options. kItemScratch800 holds the sequences still to come, so the reflow
// must leave that bit alone.
void ApplySequenceFormat(Sketch* s, int selectedOnly, const SequenceFormat& f) {
  if (!s) return;
  uint32_t filter = selectedOnly ? kItemSelected : 0;
  Sketch* level = nullptr;
  for (int32_t first = FirstMarkedSequence(s, filter, kItemScratch800, &level); first >= 0;
       first = NextMarkedSequence(s, kItemScratch800, &level)) {
    // A sequence may have been found through its selected container while its own residues are not
    // selected; filtering by selection would then leave them out.
    if (filter && !(level->items[first].flags & kItemSelected)) filter = 0;
    int32_t container = GetParentSlotIndex(level);
    Sketch* parent = GetParentSketch(level);
    if (parent && container >= 0) MarkObjChanged(parent, container);
    ReflowSequence(level, first, filter, f.wrap, f.blockSize, SequenceLengthToSketch(f.residueSpacing),
                   f.residuePlusLabel, SequenceLengthToSketch(f.lineSpacing), f.linePlusTwoLines,
                   SequenceLengthToSketch(f.blockSpacing), f.blockPlusChar);
    if (parent && container >= 0) {
      UpdateChangedObjs(level);
      MarkObjChanged(parent, container);
    }
  }
  SketchTreeObjOp(s, kOpAndFlags, 0, ~static_cast<intptr_t>(kItemScratch800), 1);
}
