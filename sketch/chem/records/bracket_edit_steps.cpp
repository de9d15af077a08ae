/*
 * Carries out the steps on a pending bracket edit and at the end writes it into an S-group. A step
 * stops the blink, changes brackets or group lists, takes back a bracket that is refused, then
 * lays out and highlights again, so the marks follow the edit. Bracket i of the S-group and
 * pairs[i] of the edit stand for the same bracket, so one index serves both. StartBracketEdit
 * opens an edit, and both EndBracketEdit and CommitBracketEdit free it. The document hook at the
 * end rebuilds S-groups from their brackets unless it is suppressed.
 */
#include "sketch/chem/records/bracket_edit_steps.h"

#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/bracket_tool_ops.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_nesting.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/highlight_blink.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

void ClearTree(Sketch* s, uint32_t bit) {
  SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~bit & 0xFFFFFFFFu), 1);
}

bool TreeHasBit(Sketch* s, uint32_t bit) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].flags & bit) return true;
    if (TreeHasBit(GetObjChildSketch(s, i), bit)) return true;
  }
  return false;
}

// Inside marked groups every item but S-groups and groups shows the
// highlight; the groups themselves do not.
void SpreadIntoGroups(Sketch* s, uint32_t bit, bool inside) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    int32_t t = s->items[i].type;
    if (t == kObjMolGroup) {
      // A group's own mark moves down to its contents, through nested groups too, and is taken off
      // the group itself. ToggleEditGroup therefore has to look for the highlight in the contents.
      bool marked = inside || (s->items[i].flags & bit);
      s->items[i].flags &= ~bit;
      SpreadIntoGroups(GetObjChildSketch(s, i), bit, marked);
    } else if (inside && t != kObjSgroup) {
      s->items[i].flags |= bit;
    }
  }
}

void StepBegin() { StopWindowBlink(); }

}  // namespace

// An offset (dx, dy) from c becomes (dy, -dx): around (100, 100) the point (110, 100) goes to
// (100, 90). Two turns give the opposite point, so they swap the ends of a bracket.
SkPoint RotatePointQuarter(SkPoint p, SkPoint c) { return {c.x + (p.y - c.y), c.y - (p.x - c.x)}; }

// Turns both ends about the bracket's own middle: {100, 0, 100, 200} has its middle at (100, 100)
// and becomes {0, 100, 200, 100}.
void RotateBracketQuarter(SkRect* r) {
  if (!r) return;
  SkPoint m{(r->left + r->right) / 2, (r->top + r->bottom) / 2};
  SkPoint a = RotatePointQuarter({r->left, r->top}, m), b = RotatePointQuarter({r->right, r->bottom}, m);
  *r = {a.x, a.y, b.x, b.y};
}

BracketEdit* StartBracketEdit(Sketch* s, int32_t g) {
  BracketEdit* e = NewBracketEdit(s, g, 1);
  if (e) HighlightBracketEdit(e);
  return e;
}

// The blink ends before the edit it shows is freed.
void EndBracketEdit(BracketEdit* e) {
  EndBlink();
  FreeBracketEdit(e);
}

void HighlightBracketEdit(BracketEdit* e) {
  // Without a sketch window nothing blinks, and the blink's bit would be
  // held for good.
  if (!e || e->pairCount == 0 || !GetSketchWindow()) return;
  Sketch* root = GetRootSketch(e->sketch);
  uint32_t bit = GetBlinkBit(nullptr, 0);
  if (!bit) return;
  Sketch* ps = nullptr;
  int32_t pg = -1;
  // A single bracket encloses no region yet, so old marks are wiped and only the S-group itself
  // gets the bit below.
  if (e->pairCount == 1) {
    ClearTree(root, bit);
  } else {
    MarkBracketEditRegion(e, bit, &ps, &pg);
    SpreadIntoGroups(root, bit, false);
  }
  // Bonds crossed by a bracket lead out of the region, so they lose the highlight the region
  // marking may have given them.
  for (int32_t i = 0; i < e->pairCount; ++i) {
    BondTriple t[2];
    int32_t m = GetEditPair(e, i, t, 2);
    for (int32_t j = 0; j < m; ++j)
      if (SkValidItem(t[j].sketch, t[j].bond)) t[j].sketch->items[t[j].bond].flags &= ~bit;
  }
  if (pg >= 0 && ps) {
    ps->items[pg].flags |= bit;
    for (int32_t k = 0; k < SkGetSgroupXBondCount(ps, pg); ++k) {
      int32_t b = SkGetSgroupEntryBond(ps, pg, k);
      if (SkValidItem(ps, b)) ps->items[b].flags &= ~bit;
    }
  }
  e->sketch->items[e->sgroup].flags |= bit;
  RedrawObject(e->sketch, e->sgroup);
  StartBlink();
}

void LayoutAndHighlightEdit(BracketEdit* e) {
  LayoutEditBrackets(e);
  HighlightBracketEdit(e);
}

// Adds the left and right sides of the rectangle as two brackets, both or neither. They run in
// opposite directions, since direction decides which side is inside: {0, 0, 100, 50} gives {0, 0,
// 0, 50} and {100, 50, 100, 0}.
int32_t AddBracketPairFromRect(BracketEdit* e, const SkRect& rect) {
  if (!e) return kEditNothingRecorded;
  StepBegin();
  int32_t i0 = AddEditBracket(e, {rect.left, rect.top, rect.left, rect.bottom});
  if (i0 < 0) return kEditNothingRecorded;
  int32_t i1 = AddEditBracket(e, {rect.right, rect.bottom, rect.right, rect.top});
  if (i1 < 0) {
    RemoveEditBracket(e, i0);
    return kEditNothingRecorded;
  }
  int32_t code = AnalyseEditBrackets(e);
  if (code == kEditAccepted) {
    // One new bracket on a ring bond switches the whole edit to the ring check instead of the
    // consistency check.
    if (!e->ringFlag)
      for (int32_t p : {e->pairCount - 1, e->pairCount - 2})
        if (p >= 0 && IsPairBondOnRing(e, p)) {
          e->ringFlag = 1;
          break;
        }
    if (e->ringFlag) {
      code = CheckRingBrackets(e, 2);
    } else if (!IsBracketEditConsistent(e)) {
      code = kEditRejected;
      // The second new bracket has index 2 only when exactly one bracket, index 0, was there
      // before. Its inside atoms are flipped on trial, and the bracket itself follows only if that
      // makes the edit consistent.
      if (i1 == 2) {
        // With one earlier bracket the pair may just face the other way.
        FlipPairInsideAtoms(e, 0);
        if (IsBracketEditConsistent(e)) {
          FlipEditBracket(e, 0);
          code = kEditAccepted;
        } else {
          FlipPairInsideAtoms(e, 0);
        }
      }
    }
  }
  // The higher index goes first, so that removing it cannot shift i0.
  if (code != kEditAccepted) {
    RemoveEditBracket(e, i1);
    RemoveEditBracket(e, i0);
    code = EditFailureCode(e, code);
  }
  LayoutAndHighlightEdit(e);
  return code;
}

int32_t AddEditBondBracket(BracketEdit* e, Sketch* s, int32_t bond) {
  if (!e) return kEditNothingRecorded;
  StepBegin();
  int32_t code;
  // A bond that already has a bracket loses it, so a second call on the same bond undoes the
  // first.
  int32_t p = FindPairOfBond(e, s, bond);
  if (p >= 0) {
    RemoveEditBracket(e, p);
    code = kEditAccepted;
  } else {
    code = AddBracketAcrossBond(e, s, bond);
  }
  LayoutAndHighlightEdit(e);
  return code;
}

int32_t SetEditBracketFromLine(BracketEdit* e, SkPoint from, SkPoint to) {
  if (!e) return kEditNothingRecorded;
  StepBegin();
  if (AddEditBracket(e, {from.x, from.y, to.x, to.y}) < 0) return kEditNothingRecorded;
  int32_t code = AnalyseEditBrackets(e);
  int32_t last = e->pairCount - 1;
  if (code != kEditAccepted) {
    RemoveEditBracket(e, SkGetSgroupBracketCount(e->sketch, e->sgroup) - 1);
    code = EditFailureCode(e, code);
  } else if (GetEditPair(e, last, nullptr, 0) == 0) {
    RemoveEditBracket(e, last);
    code = kEditImpossible;
  } else {
    BondTriple t[2];
    int32_t m = GetEditPair(e, last, t, 2);
    SkRect r;
    SkGetSgroupBracket(e->sketch, e->sgroup, last, &r);
    // Across one bond the drawn line only picks the bond, and the default bracket replaces it.
    // Across two bonds the drawn ends are the starting point.
    if (m == 1) DefaultBracketForBond(t[0].sketch, t[0].bond, &r);
    int32_t level = 0;
    for (int32_t j = 0; j < m; ++j) ChooseBracketSide(e, &r, t[j].sketch, t[j].bond, 1, &level);
    SkSetSgroupBracket(e->sketch, e->sgroup, last, r);
    // The bracket may now run the other way than when it was analysed, so the inside atoms are
    // read again from its final direction before the check.
    for (BondTriple& tr : e->pairs[last].t)
      if (tr.sketch) tr.atom = BracketInnerAtom(tr.sketch, tr.bond, r);
    code = CheckLastEditBracket(e);
  }
  LayoutAndHighlightEdit(e);
  return code;
}

// A bracket over two bonds can only be reversed, as a quarter turn would take it off them. Over
// one bond it makes a quarter turn. A bracket without bonds counts as turned and stays as it is.
int TurnEditBracket(BracketEdit* e, int32_t i) {
  if (!e) return 0;
  BondTriple t[2];
  int32_t m = GetEditPair(e, i, t, 2);
  if (m == 0) return 1;
  StepBegin();
  SkRect r;
  SkGetSgroupBracket(e->sketch, e->sgroup, i, &r);
  int32_t saved[2] = {e->pairs[i].t[0].atom, e->pairs[i].t[1].atom};
  if (m == 2) {
    ReverseBracket(&r);
    FlipPairInsideAtoms(e, i);
  } else {
    RotateBracketQuarter(&r);
    BondTriple& tr = e->pairs[i].t[0].sketch ? e->pairs[i].t[0] : e->pairs[i].t[1];
    tr.atom = BracketInnerAtom(tr.sketch, tr.bond, r);
  }
  int answer = 1;
  // If the edit was consistent before, a failed quarter turn means the inside atom changed.
  // Reversing the turned bracket puts the saved atom back inside, so atom and direction agree
  // again. With two bonds no such choice is left and the turn is refused.
  if (!IsBracketEditConsistent(e)) {
    e->pairs[i].t[0].atom = saved[0];
    e->pairs[i].t[1].atom = saved[1];
    if (m == 2)
      answer = 0;
    else
      ReverseBracket(&r);  // turned the other way round
  }
  if (answer) {
    SkSetSgroupBracket(e->sketch, e->sgroup, i, r);
    MarkObjChanged(e->sketch, e->sgroup);
  }
  LayoutAndHighlightEdit(e);
  return answer;
}

int ToggleEditGroup(BracketEdit* e, Sketch* s, int32_t container) {
  if (!e) return 0;
  Sketch* child = GetObjChildSketch(s, container);
  if (!child) return 0;
  // The highlight marks what the edit takes in; stopping the blink keeps
  // the marks but no longer names their bit, so it is read first.
  uint32_t blink = GetBlinkFlag();
  StepBegin();
  int answer;
  // A group with highlighted contents is in the edit and goes to the excluded list, any other
  // group to the included list. Removing it from the opposite list keeps it from standing in both.
  if (blink && TreeHasBit(child, blink)) {
    answer = EditGroupListAdd(&e->excluded, s, container);
    EditGroupListRemove(&e->included, s, container);
  } else {
    answer = EditGroupListAdd(&e->included, s, container);
    EditGroupListRemove(&e->excluded, s, container);
  }
  LayoutAndHighlightEdit(e);
  return answer;
}

// The original is deleted only after the copy succeeded. The copy drops its S-group link, and
// compacting s can change the indices of its items.
void MoveGroupToRoot(Sketch* s, int32_t group) {
  Sketch* root = GetRootSketch(s);
  if (!s || s == root || !SkValidItem(s, group)) return;
  int32_t copy = CopyObjToSketch(root, s, group);
  if (copy < 0) return;
  SetObjSgroupLink(root, copy, -1);
  SkHeader(root, copy)->oldIndex = -1;
  DeleteObjDeferred(s, group);
  CompactSketch(s, 1);
}

// The edit is freed on success and on failure alike, so the caller must not use it afterwards.
// When no flag bit is free, error stays 0; only the return value tells success.
int CommitBracketEdit(BracketEdit* e, CommitAttributes* attributes, Sketch** outSketch, int32_t* outSgroup,
                      int32_t* error) {
  if (error) *error = 0;
  if (!e) return 0;
  Sketch* s = e->sketch;
  int32_t g = e->sgroup;
  Sketch* root = GetRootSketch(s);
  // Bit b marks the S-group to keep, bit c the region that supplies its members.
  uint32_t b = AllocClearedTempFlag(root, 1);
  uint32_t c = AllocTempFlagBit();
  int ok = 0;
  if (b && c) {
    Sketch* ps = nullptr;
    int32_t pg = -1;
    MarkBracketEditRegion(e, c, &ps, &pg);
    int32_t type = attributes ? attributes->sgroupType : SkGetSgroupType(s, g);
    if (pg < 0) {
      s->items[g].flags |= b;
    } else {
      // The brackets close the partner's region: they join the partner.
      ps->items[pg].flags |= b;
      for (int32_t i = 0; i < SkGetSgroupBracketCount(s, g); ++i) {
        SkRect r;
        SkGetSgroupBracket(s, g, i, &r);
        SkAddSgroupBracket(ps, pg, r);
      }
      if (type == 17) type = SkGetSgroupType(ps, pg);
      DeleteObjDeferred(s, g);
      CompactSketch(s, 1);
    }
    for (int32_t k = 0; k < e->excluded.capacity; ++k) {
      const EditGroupEntry& en = e->excluded.entries[k];
      if (en.sketch) MoveGroupToRoot(en.sketch, en.item);
    }
    Sketch* found = nullptr;
    // Deleting, compacting and moving groups can change sketch and index of the S-group, so it is
    // found again by its bit.
    g = FindObjInTree(root, kObjSgroup, b, &found);
    s = found;
    ClearTree(root, b);
    if (g >= 0 && s) {
      int32_t err = 0;
      if (RebuildSgroupFromSelection(root, c, type, &s, &g, &err)) {
        // Relinking reads the edit's pairs and so has to come before EndBracketEdit.
        RelinkSgroupBrackets(s, g, e);
        ok = 1;
      }
      if (error) *error = err;
    }
  }
  if (b) FreeTempFlagBit(b);
  EndBracketEdit(e);
  if (c) {
    ClearTree(root, c);
    FreeTempFlagBit(c);
  }
  if (outSketch) *outSketch = s;
  if (outSgroup) *outSgroup = g;
  return ok;
}

namespace {
// A plain switch, not a counter: one call with 0 lifts the suppression however often it was set.
int g_bracketUpdateSuppressed = 0;
}  // namespace

void SetBracketUpdateSuppressed(int on) { g_bracketUpdateSuppressed = on ? 1 : 0; }
int BracketUpdateSuppressed() { return g_bracketUpdateSuppressed; }

void UpdateDocumentBrackets(uint32_t filter) {
  if (BracketUpdateSuppressed()) return;
  QELWindowRecord* w = GetSketchWindow();
  if (!w) return;
  Sketch* s = GetWindowSketch(w);
  if (!GetBracketUpdateFlag() || !s) return;
  RebuildSgroupsFromBrackets(s, filter);
  // Only a full pass clears the flag. A filtered pass leaves it set, so the remaining S-groups
  // still get their turn.
  if (filter == 0) {
    UpdateChangedObjs(s);
    SetBracketUpdateFlag(0);
  }
}
