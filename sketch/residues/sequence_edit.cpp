/*
 * Changes the structure and layout of residue sequences. In a residue's record the used
 * attachments come first and the open ones after them; joining and capping turn an open one into a
 * used one with a stub atom, then fuse two stub bonds into one direct bond. Activating an entry
 * can change its index, so later steps find it again by its bond. ReflowSequence works on
 * positions alone, walking from the first residue and moving each one to its computed place.
 */
#include "sketch/residues/sequence_edit.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/tools/object_flip.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_parts.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_layout.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/geometry/transforms.h"
#include "sketch/view/default_text_font.h"

#include <cmath>

namespace {

constexpr int32_t kStubDistance = 300;

}  // namespace

// Prefers an attachment already in use. Otherwise the first open entry of the direction is made
// used, and the scan ends there because that step can reorder the entries. outer must not be null.
int GetAttachmentOrStub(Sketch* s, int32_t r, int32_t d, int32_t* bond, int32_t* outer) {
  if (GetAttachmentInDirection(s, r, d, bond, outer) && *outer >= 0) return 1;
  int32_t used = GetResidueAttachCount(s, r), all = GetResidueEntryCount(s, r);
  for (int32_t k = used; k < all; ++k)
    if (GetAttachDirection(s, r, k) == d) {
      *outer = MaterializeAttachment(s, r, k, bond);
      return *outer >= 0;
    }
  return 0;
}

void FuseResidueBonds(Sketch* s, int32_t x, int32_t xb, int32_t xo, int32_t y, int32_t yb, int32_t yo) {
  SkAtom* ya = SkAtomItem(s, y);
  int32_t* list = SkAtomBondList(ya);
  // The surviving bond takes over the slot of the deleted one, so the order of Y's bond list is
  // kept.
  for (int32_t k = 0; k < ya->bondCount && k < SkAtomBondCapacity(ya); ++k)
    if (list[k] == yb) list[k] = xb;
  SkBond* b = SkRec<SkBond>(s, xb);
  // The outside atom may be either end of the bond. If xb joins atoms 3 and 7, xo is 7 and y is 5,
  // it afterwards joins 3 and 5.
  if (b->atom1 == xo) b->atom1 = y;
  if (b->atom2 == xo) b->atom2 = y;
  DeleteObj(s, yb);
  DeleteObj(s, xo);
  // Both residues may share one outside atom, which must be deleted only once.
  if (yo != xo) DeleteObj(s, yo);
  MarkObjChanged(s, x);
  MarkObjChanged(s, y);
  MarkObjChanged(s, xb);
}

int32_t MergeResidueAt(Sketch* c, Sketch* r, SkPoint p) {
  if (!c || !r) return 0;
  // Old selection flags are cleared so that afterwards the flag, together with the index range
  // from before on, picks out the merged items alone.
  for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= ~(kItemSelected | kItemScratch8);
  int32_t before = c->itemCount;
  if (!MergeSketch(c, r, 0)) return 0;
  int32_t atom = -1;
  for (int32_t i = before; i < c->itemCount && atom < 0; ++i)
    if ((c->items[i].flags & kItemSelected) && IsResidueAtom(c, i)) atom = i;
  // Both 0 and -1 mean failure, so callers have to test for an ID above 0.
  if (atom < 0) return -1;
  SkPoint at = SkGetAtomPoint(c, atom);
  for (int32_t i = before; i < c->itemCount; ++i)
    if (c->items[i].flags & kItemSelected) {
      // All items shift by the same offset: with the residue atom at (100, 100) and the target
      // (250, 200), everything moves by (150, 100). Bonds are left out, as they refer to their
      // atoms.
      if (c->items[i].type != kObjBond) MoveObj(c, i, p.x - at.x, p.y - at.y);
      c->items[i].flags &= ~kItemSelected;
    }
  MarkObjChanged(c, atom);
  return GetObjID(c, atom);
}

void FlipResidue(Sketch* s, int32_t r) {
  Sketch* f = SkLockAtomSubSketch(s, r);
  if (!f) return;
  // The fragment's extent is that of its atoms: its S-group keeps no
  // drawn geometry of its own while the residue is contracted.
  SkRect b{0, 0, 0, 0};
  bool any = false;
  for (int32_t i = 0; i < f->itemCount; ++i) {
    // Deleted atoms would stretch the bounds and shift the mirror axis. With atoms from y 100 to
    // 300 the axis lies at 200, and an atom at 120 goes to 280.
    if (!SkAtomItem(f, i) || (f->items[i].flags & kItemDeleted)) continue;
    SkPoint p = SkGetAtomPoint(f, i);
    SkRect box = {p.x, p.y, p.x, p.y};
    b = any ? SkUnionRect(b, box) : box;
    any = true;
  }
  if (any) {
    SkPoint centre = {(b.left + b.right) / 2, b.top + (b.bottom - b.top) / 2};
    for (int32_t i = 0; i < f->itemCount; ++i)
      if (f->items[i].rec && !IsObjExcluded(f, i)) FlipObjAbout(f, i, centre, 1);
  }
  SkUnlockAtomSubSketch(s, r, f);
  MarkObjChanged(s, r);
}

void RotateEndLeavingGroup(Sketch* s, int32_t r, int32_t side) {
  int32_t g = StepAlongSequence(s, r, side, 1);
  if (g < 0 || !IsLeavingGroup(s, g)) return;
  SkPoint centre = GetResidueAnchorPoint(s, r), at = GetResidueAnchorPoint(s, g);
  // Already level on the wanted side: with the residue at x 500 and side 1, a group at 698 on the
  // same y stays, while one at 302 is turned.
  if (at.x == centre.x + side * std::abs(at.x - centre.x) && at.y == centre.y) return;
  // The scratch flag is cleared before marking so that only the leaving group's part carries it,
  // and again afterwards so that later operations do not find it.
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch8);
  MarkResidueOwnPart(s, g, kItemScratch8);
  // A pure turn: the leaving group keeps its distance from the residue.
  RotateScaleSketchObjs(s, centre, at, {centre.x + side * 100, centre.y}, 0, 0);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch8);
}

int ActivateOpenAttachment(Sketch* s, int32_t r, int32_t k, double* angle, int32_t* entry) {
  ResidueRecordRef ref;
  SkSgroup* g = LockResidueRecord(s, r, &ref);
  if (!g) return 0;
  Sketch* f = ref.sketch;
  int32_t sg = ref.sgroup;
  if (k < 0 || k >= SkGetSgroupEntryCount(f, sg)) {
    UnlockResidueRecord(s, &ref);
    return 0;
  }
  // A copy, so the angle and the atom stay usable while objects are added to the fragment.
  SkSgroupSlot e = SkSgroupSlots(g)[k];
  if (angle) *angle = e.attachAngle;
  int32_t at = k;
  // An entry already in use needs no stub; it returns its angle and its unchanged index.
  if (k >= SkGetSgroupXBondCount(f, sg) && SkAtomItem(f, e.atom)) {
    int32_t stub = AddAtomObj(f, PolarPoint(SkGetAtomPoint(f, e.atom), kStubDistance, e.attachAngle));
    int32_t bond = stub >= 0 ? AddBondObj(f, 1, e.atom, stub) : -1;
    if (bond < 0) {
      if (stub >= 0) {
        // Without its bond the stub would stay behind as a loose atom in the fragment.
        DeleteObj(f, stub);
        CompactSketch(f, 1);
      }
      UnlockResidueRecord(s, &ref);
      return 0;
    }
    SkSetSgroupEntryBond(f, sg, k, bond);
    SkSgroupSlots(SkSgroupItem(f, sg))[k].slotFlags &= ~kSlotMemberEntry;
    // The entry joins the used ones, which come before the open ones, so its index may differ from
    // k.
    at = MakeSgroupEntryXBond(f, sg, k);
  }
  if (entry) *entry = at;
  UnlockResidueRecord(s, &ref);
  return 1;
}

int32_t MaterializeAttachment(Sketch* s, int32_t r, int32_t k, int32_t* bond) {
  if (bond) *bond = -1;
  double angle = 0;
  // An attachment needs a stub on both levels: this call makes the one inside the fragment, the
  // lines below the one beside the residue atom in the sketch.
  if (!ActivateOpenAttachment(s, r, k, &angle, nullptr)) return -1;
  int32_t stub = AddAtomObj(s, PolarPoint(SkGetAtomPoint(s, r), kStubDistance, angle));
  if (stub < 0) return -1;
  s->items[stub].flags &= ~kItemSelected;
  int32_t b = AddBondObj(s, 1, r, stub);
  if (b < 0) {
    DeleteObj(s, stub);
    return -1;
  }
  s->items[b].flags &= ~kItemSelected;
  if (bond) *bond = b;
  return stub;
}

// A's bond survives and B's is deleted. No message is shown on failure; AddResidueToSequence has
// the directions checked beforehand.
int JoinResidues(Sketch* s, int32_t a, int32_t b) {
  int32_t ab = -1, ao = -1, bb = -1, bo = -1;
  if (!GetAttachmentOrStub(s, a, 1, &ab, &ao) || !GetAttachmentOrStub(s, b, -1, &bb, &bo)) return 0;
  FuseResidueBonds(s, a, ab, ao, b, bb, bo);
  return 1;
}

void PlaceLeavingGroup(Sketch* s, int32_t r, int32_t k) {
  int32_t letter = GetAttachLetter(s, r, k);
  int32_t klass = GetSgroupClass(s, r);
  if (!letter || klass <= 0) return;
  int32_t rb = GetResidueAttachBond(s, r, k);
  int32_t outer = GetResidueAttachAtom(s, r, k);
  if (rb < 0 || outer < 0) return;
  Sketch* lg = MakeLeavingGroup(klass, letter);
  if (!lg) return;
  int32_t direction = GetAttachDirection(s, r, k);
  SkPoint from = SkGetAtomPoint(s, r), to = SkGetAtomPoint(s, outer);
  double dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
  double distance = direction ? 198 : 140;
  // The group goes onto the line towards the stub, but nearer. For a residue at (0, 0), a right
  // stub at (300, 0) puts it at (198, 0), and a stub at (0, 300) without direction at (0, 140).
  // With zero length the stub's own point is used.
  SkPoint p = len > 0 ? SkPoint{from.x + static_cast<int32_t>(std::lround(dx * distance / len)),
                                from.y + static_cast<int32_t>(std::lround(dy * distance / len))}
                      : to;
  int32_t id = MergeResidueAt(s, lg, p);
  DisposeSketch(lg);
  int32_t g = id > 0 ? GetObjIndexFromID(s, id) : -1;
  if (g < 0) return;
  // The cap has to face the residue, so on a right attachment (1) its own one points left (-1).
  if (direction) SetAttachDirection(s, g, 0, -direction);
  int32_t gb = GetResidueAttachBond(s, g, 0), go = GetResidueAttachAtom(s, g, 0);
  if (gb < 0 || go < 0) return;
  FuseResidueBonds(s, r, rb, outer, g, gb, go);
}

int CapOpenAttachments(Sketch* s, int32_t r, int force) {
  int any = 0;
  // Each cap turns an open entry into a used one and may renumber the rest, so the scan starts
  // over with fresh counts after every cap.
  for (bool again = true; again;) {
    again = false;
    int32_t used = GetResidueAttachCount(s, r), all = GetResidueEntryCount(s, r);
    for (int32_t k = used < 0 ? 0 : used; k < all && !again; ++k) {
      if (!GetAttachLetter(s, r, k) || (!force && GetAttachMark(s, r, k) == 1)) continue;
      MarkObjChanged(s, r);
      SetAttachMark(s, r, k, 0);
      int32_t bond = -1;
      if (MaterializeAttachment(s, r, k, &bond) < 0) return any;
      // k may no longer be valid here; the new bond identifies the entry.
      PlaceLeavingGroup(s, r, FindResidueAttachOfBond(s, r, bond));
      any = 1;
      again = true;
    }
  }
  // Compacting can renumber items, so callers must look up their indexes again after a cap.
  if (any) CompactSketch(s, 1);
  return any;
}

int32_t ResidueCharWidth(Sketch*, int32_t) {
  int32_t w = 0, h = 0;
  GetDefaultLabelExtent("W", &w, &h);
  return w > 0 ? w : 60;
}

// With a "W" 60 wide, a label of length 3 takes 3 * 60 + 1 = 181.
int32_t ResidueLabelWidth(Sketch* s, int32_t r) { return GetResidueLabelLength(s, r) * ResidueCharWidth(s, r) + 1; }

int32_t ResidueLineHeight(Sketch*, int32_t) {
  int32_t w = 0, h = 0;
  GetDefaultLabelExtent("W", &w, &h);
  return 2 * (h > 0 ? h : 120);
}

namespace {

// Where the layout takes a residue from: a residue atom's position, an
// expanded residue's left edge.
SkPoint ReflowReference(Sketch* s, int32_t r) {
  if (IsResidueAtom(s, r)) return GetResidueAnchorPoint(s, r);
  SkRealPoint e = ResidueLeftEdge(s, r);
  return {static_cast<int32_t>(std::lround(e.x)), static_cast<int32_t>(std::lround(e.y))};
}

}  // namespace

void ReflowSequence(Sketch* s, int32_t first, uint32_t filter, int32_t wrap, int32_t block, int32_t spacing,
                    int plusLabel, int32_t lineSpacing, int plusLines, int32_t blockSpacing, int plusChar) {
  if (!SkValidItem(s, first) || !SkPassesFilter(s->items[first].flags, filter)) return;
  SkPoint at = GetResidueAnchorPoint(s, first);
  // Every wrapped line starts at the first residue's anchor, even when that residue is expanded
  // and the spacing goes on from its right edge.
  int32_t lineStart = at.x;
  RotateEndLeavingGroup(s, first, -1);
  if (!IsResidueAtom(s, first)) {
    SkRealPoint e = ResidueRightEdge(s, first);
    at = {static_cast<int32_t>(std::lround(e.x)), static_cast<int32_t>(std::lround(e.y))};
  }
  // The first residue is already placed, so both counts start at 1. They are at least 1 at each
  // test, so a wrap or block size of 0 never matches and switches that feature off.
  int32_t blockCount = 1, lineCount = 1;
  int32_t previous = first;
  SkPoint offset = {0, 0};
  // Damaged links never loop: at most as many steps as items.
  int32_t steps = s->itemCount;
  for (int32_t r = NextSequenceResidue(s, first); r >= 0 && r != first && steps-- > 0; r = NextSequenceResidue(s, r)) {
    if (!SkPassesFilter(s->items[r].flags, filter)) {
      // The rest follows by the last offset, so it keeps its distance from the part just laid out.
      if (offset.x || offset.y) {
        int32_t guard = s->itemCount;
        for (int32_t m = r; m >= 0 && m != first && guard-- > 0; m = NextSequenceResidue(s, m))
          MoveResidueBy(s, m, offset);
      }
      RotateEndLeavingGroup(s, previous, 1);
      return;
    }
    at.x += spacing + (plusLabel ? ResidueLabelWidth(s, previous) : 0);
    if (blockCount == block) {
      at.x += blockSpacing + (plusChar ? ResidueCharWidth(s, r) : 0);
      blockCount = 0;
    }
    // Tested after the block gap, because a new line discards that gap. From x 500 with spacing
    // 200, wrap 3 and no label width, the residues stand at 500, 700, 900 and then 500 one line
    // down.
    if (lineCount == wrap) {
      at.x = lineStart;
      at.y += lineSpacing + (plusLines ? ResidueLineHeight(s, r) : 0);
      blockCount = lineCount = 0;
    }
    SkPoint ref = ReflowReference(s, r);
    offset = {at.x - ref.x, at.y - ref.y};
    // A residue moves with the parts hanging on it, the cap of a sequence
    // end included.
    if (!IsObjExcluded(s, r)) MoveResidueBy(s, r, offset);
    // An expanded residue has a width of its own, so the next spacing is measured from its right
    // edge, read after the move.
    if (!IsResidueAtom(s, r)) {
      SkRealPoint e = ResidueRightEdge(s, r);
      at = {static_cast<int32_t>(std::lround(e.x)), static_cast<int32_t>(std::lround(e.y))};
    }
    ++blockCount;
    ++lineCount;
    previous = r;
  }
  RotateEndLeavingGroup(s, previous, 1);
}
