// The bracket tool's mouse-down action and the Clear command while an edit
// is pending.
#include "core/fonts/font_cache.h"
#include "core/framework/input_and_timers.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/dialogs/sgroup_attributes.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/bracket_tool_ops.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/select_picking.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/shape_rubber_band.h"

namespace {


QELWindowRecord* Dialog() {
  BracketDialogState* st = GetBracketDialogState();
  return st ? st->dialogWindow : nullptr;
}

// A new empty S-group with the Create Brackets attributes, not selected,
// and an edit on it (null when the edit could not be made).
int32_t NewToolSgroup(Sketch* s, BracketEdit** edit) {
  *edit = nullptr;
  if (BracketDialogState* st = GetBracketDialogState()) st->editSketch = GetRootSketch(s);
  // The snapshot comes before the S-group is made, so restoring it removes the S-group again;
  // DeletePendingBracketSgroup relies on this for a new one.
  SaveUndoSnapshot();
  Sketch* gs = nullptr;
  int32_t error = 0;
  const SgroupAttributes* a = GetCreateBracketsAttributes();
  int32_t g = NewSgroup(s, 0, a->bracket.sgroupType, &gs, &error);
  // The result is -1 when no S-group was made. A valid index with a null edit is also possible, so
  // callers test the edit and not the index.
  if (g < 0 || !gs) return -1;
  SetSgroupAttributes(gs, g, a, kAttrBracket);
  gs->items[g].flags &= ~kItemSelected;
  *edit = StartBracketEdit(gs, g);
  return g;
}

// Drag and Restart call each other. A given rectangle skips the tracking and forces a new S-group
// even while an edit is pending.
int32_t Drag(Sketch* s, SkPoint p, int shift, const SkRect* given);

// The gesture did not fit the pending S-group: commit it and start a new
// one from the same gesture, laying out the committed one afterwards.
int32_t Restart(Sketch* s, SkPoint p, int shift, const SkRect& r) {
  Sketch* cs = nullptr;
  int32_t cg = -1;
  if (!CommitPendingBracketEdit(Dialog(), 0, &cs, &cg)) return -1;
  Sketch* root = GetRootSketch(cs);
  // The mark lets the committed S-group be found again in the undo snapshot that Drag takes
  // through NewToolSgroup. Without a free bit, only the live S-group is laid out.
  uint32_t bit = root ? AllocClearedTempFlag(root, 1) : 0;
  if (bit) cs->items[cg].flags |= bit;
  int32_t g = Drag(s, p, shift, &r);
  if (SkSgroupItem(cs, cg)) LayoutSgroupBrackets(cs, cg, 7);
  if (bit) {
    // Undoing the new S-group must leave the committed one laid out.
    if (HasUndoSnapshot()) {
      Sketch* snap = LockSketch(GetUndoSnapshot());
      if (snap) {
        LayoutBracketsOfMarked(snap, bit, 0);
        // The mask clears just this one flag throughout the tree: a bit of 0x100 gives 0xFFFFFEFF.
        SketchTreeObjOp(snap, kOpAndFlags, 0, static_cast<intptr_t>(~bit & 0xFFFFFFFFu), 1);
        UnlockSketch(snap);
      }
    }
    SketchTreeObjOp(root, kOpAndFlags, 0, static_cast<intptr_t>(~bit & 0xFFFFFFFFu), 1);
    // The bit is given back only after it has been cleared in both trees, so its next user finds
    // no marks left over.
    FreeTempFlagBit(bit);
  }
  if (BracketEdit* e = GetPendingBracketEdit()) LayoutEditBrackets(e);
  return g;
}

int32_t Drag(Sketch* s, SkPoint p, int shift, const SkRect* given) {
  SkRect r{};
  if (given) {
    r = *given;
  } else {
    if (!TrackShapeRubberBandSimple(s, kShapeBracket, p, &r, 0)) return -1;
    // Without Shift both sides must exceed the one-unit sizes, so a purely horizontal drag counts
    // as a click. With Shift the test is skipped, because a level or upright line has a side of 0.
    if (!shift && (r.right - r.left <= QELXSize(1) || r.bottom - r.top <= QELYSize(1))) return -1;
  }
  BracketEdit* e = GetPendingBracketEdit();
  if (!e || given) {
    SyncBracketDialog(kBracketTool, 1);
    int32_t g = NewToolSgroup(s, &e);
    if (!e) return g;
  }
  SyncBracketDialog(kBracketTool, 1);
  SetDialogPendingEdit(GetBracketDialogState(), e);
  int32_t g = e->sgroup;
  int32_t code = shift ? SetEditBracketFromLine(e, {r.left, r.top}, {r.right, r.bottom}) : AddBracketPairFromRect(e, r);
  // Only a tracked gesture may restart. Restart passes its rectangle as given, so a second
  // rejection ends here instead of looping.
  if (code == kEditRejected && !given) return Restart(s, p, shift, r);
  if (SkGetSgroupBracketCount(e->sketch, e->sgroup) == 2 && CountEditBonds(e) == 4)
    SendBracketDialogMessage(kBracketLadderMessage, 0, 0);
  return g;
}

// The again argument allows one retry: a rejected bond commits the pending S-group and is tried on
// a new one with again 0, so a second rejection simply returns.
int32_t BondClick(Sketch* s, Sketch* bs, int32_t bond, int again) {
  SyncBracketDialog(kBracketTool, 1);
  BracketEdit* e = GetPendingBracketEdit();
  if (!e) {
    int32_t g = NewToolSgroup(s, &e);
    if (!e) return g;
    SetDialogPendingEdit(GetBracketDialogState(), e);
  }
  int32_t g = e->sgroup;
  int32_t code = AddEditBondBracket(e, bs, bond);
  if (code == kEditRejected && again) {
    Sketch* cs = nullptr;
    int32_t cg = -1;
    if (CommitPendingBracketEdit(Dialog(), 1, &cs, &cg)) return BondClick(s, bs, bond, 0);
  }
  return g;
}

int32_t TakeUp(Sketch* gs, int32_t g, SkPoint p) {
  SyncBracketDialog(kBracketTool, 1);
  if (BracketEdit* e = GetPendingBracketEdit()) {
    // A bracket of the pending S-group itself is turned.
    if (e->sketch == gs && e->sgroup == g) {
      int32_t i = FindBracketAtPoint(gs, g, p);
      // A click that hits the pending S-group but none of its brackets changes nothing and still
      // returns the S-group.
      if (i >= 0) TurnEditBracket(e, i);
      return g;
    }
    Sketch* cs = nullptr;
    int32_t cg = -1;
    // The commit may compact the sketch: the clicked S-group is looked
    // for again by its record.
    const void* rec = gs->items[g].rec;
    // If the commit fails, the clicked S-group is not taken up.
    if (!CommitPendingBracketEdit(Dialog(), 1, &cs, &cg)) return g;
    // The index is kept if it still holds the same record, and the search runs only when the items
    // have moved. A record that is gone gives -1.
    if (g >= gs->itemCount || gs->items[g].rec != rec) {
      g = -1;
      for (int32_t i = 0; i < gs->itemCount; ++i)
        if (gs->items[i].rec == rec) g = i;
      if (g < 0) return -1;
    }
  }
  BracketDialogState* st = GetBracketDialogState();
  if (st) st->editSketch = GetRootSketch(gs);
  SaveUndoSnapshot();
  RememberTakenUpSgroup(gs, g);
  BracketEdit* e = StartBracketEdit(gs, g);
  if (!e) return g;
  // The 1 marks the S-group as older than the edit, so Clear deletes it instead of restoring the
  // snapshot.
  SetPendingBracketEdit(e, 1);
  if (st) st->pendingEdit = e;
  SendBracketDialogMessage(kBracketDialogMessage, 1, 0);
  return g;
}

}  // namespace

int32_t BracketToolAction(Sketch* s, int32_t, int32_t, int shift, int ctrl, int doubleClick) {
  if (doubleClick || !s) return -1;
  POINT mouse{};
  QELGetMousePos(&mouse);
  SkPoint p{mouse.x, mouse.y};
  DeselectAll(s);
  SendBracketDialogMessage(kBracketDialogMessage, 2, 0);
  // The drag is tried first, and its -1 is what marks the gesture as a click. A click then looks
  // for a bond before an S-group, so a bond lying under a bracket wins.
  int32_t g = Drag(s, p, shift, nullptr);
  if (g >= 0) return g;
  if (!shift) {
    Sketch* bs = nullptr;
    int32_t b = FindBondAtPoint(s, 0, p, &bs);
    if (b >= 0 && bs) return BondClick(s, bs, b, 1);
    Sketch* gs = nullptr;
    int32_t sg = FindSgroupAtPoint(s, 0, p, &gs);
    // S-groups with a type of 2 or less are not taken up.
    if (sg >= 0 && gs && SkGetSgroupType(gs, sg) > 2) return TakeUp(gs, sg, p);
    return -1;
  }
  Sketch* os = nullptr;
  int32_t o = FindObjectAtPoint(s, p, ctrl ? 1u : 0u, kBracketTool, &os);
  BracketEdit* e = GetPendingBracketEdit();
  // A Shift-click only changes an edit already under way; it never starts one.
  if (o < 0 || !os || !e) return -1;
  ToggleEditGroup(e, os, o);
  return e->sgroup;
}

void DeletePendingBracketSgroup() {
  BracketEdit* e = GetPendingBracketEdit();
  if (!e) return;
  if (!IsPendingEditOfExisting()) {
    RestoreUndoSnapshot();
    return;
  }
  // The sketch and index are copied out first, because the edit must not be used once
  // EndBracketEdit has run.
  Sketch* s = e->sketch;
  int32_t g = e->sgroup;
  EndBracketEdit(e);
  SetDialogPendingEdit(GetBracketDialogState(), nullptr);
  SetPendingBracketEdit(nullptr, 0);
  SaveUndoSnapshot();
  if (SkSgroupItem(s, g)) {
    // RemoveStarAtoms handles only selected or highlighted S-groups, so the S-group is selected
    // first. It must also run before the deletion, while the crossing bonds can still be followed
    // to their outer atoms.
    s->items[g].flags |= kItemSelected;
    RemoveStarAtoms(s);
    DeleteObj(s, g);
    CompactSketch(s, 1);
  }
  SendBracketDialogMessage(kBracketDialogMessage, 3, 0);
}
