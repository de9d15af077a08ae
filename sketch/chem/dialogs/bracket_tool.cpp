/*
 * Keeps track of the bracket edit in progress, turns open polymer ends into star atoms and back,
 * and draws the outline of a bracket drag. The pending edit is held in the current window's data
 * and is reached under that data's lock, while a single parked edit waits in g_parked. An undo
 * swaps the two, and a new snapshot frees the parked one if nothing is pending. The star atom
 * functions work through an S-group's crossing bonds to the atoms outside it.
 */
#include "sketch/chem/dialogs/bracket_tool.h"

#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/chem/records/bracket_shape.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/palette.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/highlight_blink.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <cstdlib>

namespace {

// Owned here while parked: BracketEditUndoSaved frees it, or BracketEditUndoRestored hands it back
// to the window.
BracketEdit* g_parked = nullptr;

constexpr uint32_t kHShowMask = 3u << kAtomShiftHShow;

// The test runs on a copy with the hydrogen display bits cleared, so the atom itself is not
// touched. A missing atom counts as labelled, which makes AddStarAtomsAlways pass over it.
bool LabelShownWithoutHydrogens(Sketch* s, int32_t atom) {
  SkAtom* a = SkAtomItem(s, atom);
  if (!a) return true;
  SkAtom copy = *a;
  copy.flags &= ~kHShowMask;
  return AtomRecLabelShown(&copy) != 0;
}

// How many crossing-bond entries of the S-groups of the tree lead out to
// the atom.
int32_t OuterUses(Sketch* s, int32_t atom) {
  int32_t n = 0;
  for (int32_t g = 0; g < s->itemCount; ++g)
    if (SkSgroupItem(s, g) && !(s->items[g].flags & kItemDeleted))
      for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g); ++k) n += SkGetSgroupEntryOuterAtom(s, g, k) == atom;
  return n;
}

void RemoveStarAtomsOf(Sketch* s, uint32_t blink) {
  for (int32_t g = 0; g < s->itemCount; ++g) {
    if (Sketch* child = GetObjChildSketch(s, g)) RemoveStarAtomsOf(child, blink);
    if (!SkSgroupItem(s, g) || (s->items[g].flags & kItemDeleted)) continue;
    // With blink 0 there is no highlight flag to test, and only selected S-groups count.
    if (!(s->items[g].flags & kItemSelected) && !(blink && (s->items[g].flags & blink))) continue;
    for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g); ++k) {
      int32_t atom = SkGetSgroupEntryOuterAtom(s, g, k);
      SkAtom* a = SkAtomItem(s, atom);
      // The entry being looked at is itself one use, so a count of 1 lets the atom go back to
      // carbon, and 2 means another crossing bond still ends there.
      if (!a || a->element != kElemStar || a->bondCount != 1 || OuterUses(s, atom) > 1) continue;
      a->element = kElemCarbon;
      MarkObjChanged(s, atom);
    }
  }
}

}  // namespace

BracketEdit* GetPendingBracketEdit() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return nullptr;
  BracketEdit* e = d->pendingBracketEdit;
  // The edit is reached only with the window's sketch locked; that lock
  // may have put the sketches at new addresses since the edit last ran.
  if (e && d->sketch) RebindBracketEdit(e, d->sketch);
  UnlockSketchWindowData();
  return e;
}

int IsPendingEditOfExisting() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return 0;
  int r = d->pendingEditOfExisting;
  UnlockSketchWindowData();
  return r;
}

// The edit that was pending is not freed, so the caller has to end or park it. With a null edit
// the existing mark is forced to 0 and cannot outlive its edit.
void SetPendingBracketEdit(BracketEdit* e, int existing) {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return;
  d->pendingBracketEdit = e;
  d->pendingEditOfExisting = e ? existing : 0;
  UnlockSketchWindowData();
}

int IsPendingBracketSgroup(Sketch* s, int32_t g) {
  // Fetching the edit also rebinds it to the locked sketch, which the comparison of sketch
  // addresses below depends on.
  BracketEdit* e = GetPendingBracketEdit();
  return e && e->sketch == s && e->sgroup == g ? 1 : 0;
}

BracketEdit* GetParkedBracketEditForTest() { return g_parked; }

void BracketEditUndoSaved() {
  if (g_parked && !GetPendingBracketEdit()) {
    FreeBracketEdit(g_parked);
    g_parked = nullptr;
  }
}

void BracketEditUndoRestored() {
  // Both values are read before SetPendingBracketEdit overwrites them. With edit A pending and
  // none parked, an undo leaves none pending and A parked; the next one brings A back.
  BracketEdit* pending = GetPendingBracketEdit();
  int existing = IsPendingEditOfExisting();
  if (g_parked) {
    SetBracketUpdateFlag(0);
    SelectTool(GetSketchWindow(), kBracketTool, kBracketToolButton);
    SyncBracketDialog(kBracketTool, 1);
  }
  SetPendingBracketEdit(g_parked, existing);
  GetPendingBracketEdit();  // finds the restored sketches
  if (BracketDialogState* st = GetBracketDialogState()) {
    st->pendingEdit = g_parked;
    if (g_parked) {
      // The root is looked up only after the rebinding call above, since the restored sketches may
      // lie at other addresses.
      st->editSketch = GetRootSketch(g_parked->sketch);
      SendBracketDialogMessage(kBracketDialogMessage, 1, 0);
    } else {
      st->editSketch = nullptr;
    }
    UpdateApplyButton(st->dialogWindow);
  }
  g_parked = pending;
}

void AddStarAtoms(Sketch* s, int32_t g) {
  const SkDrawSettings* d = GetDrawSettings();
  if (d && d->autoStarAtoms) AddStarAtomsAlways(s, g);
}

void AddStarAtomsAlways(Sketch* s, int32_t g) {
  if (!SgroupTypeListedFor(SkGetSgroupType(s, g), 1)) return;
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g); ++k) {
    int32_t atom = SkGetSgroupEntryOuterAtom(s, g, k);
    SkAtom* a = SkAtomItem(s, atom);
    if (!a || a->bondCount != 1 || LabelShownWithoutHydrogens(s, atom)) continue;
    a->element = kElemStar;
    MarkObjChanged(s, atom);
    // The element changes what is drawn for the atom, so its bounds are worked out again.
    CalcObjectBounds(s, atom);
  }
}

void RemoveStarAtoms(Sketch* s) {
  if (s) RemoveStarAtomsOf(s, GetBlinkFlag());
}

int DrawBracketRubberBand(const SkRect& r, int line) {
  const SkDrawSettings* d = GetDrawSettings();
  if (!d) return 0;
  double w = d->bracketWidth;
  if (!line) {
    // The width is a percentage of the height: 10 percent of a height of 300 gives hooks of 30,
    // drawn inwards from both sides.
    int32_t h = static_cast<int32_t>(w * std::abs(r.bottom - r.top) / 100);
    DrawBracketShape({r.left, r.top}, {r.left, r.bottom}, {r.left + h, r.top}, {r.left + h, r.bottom}, 0);
    DrawBracketShape({r.right, r.top}, {r.right, r.bottom}, {r.right - h, r.top}, {r.right - h, r.bottom}, 0);
    return 1;
  }
  SkPoint start{r.left, r.top}, end{r.right, r.bottom};
  double len = std::hypot(double(start.x) - end.x, double(start.y) - end.y);
  int32_t h = static_cast<int32_t>(w * len / 100);
  // A very short line would round to no hook at all, so it gets one of 10 units.
  if (h <= 0) h = 10;
  // Both hooks point along (-dy, dx) with (dx, dy) = start - end.
  SkPoint hookEnd = ToSkPoint(AcrossLine(ToDrawPoint(end), h, ToDrawPoint(start)));
  // Swapping the end points reverses the direction across the line, and the negative length turns
  // it back, so both hooks lie on the same side.
  SkPoint hookStart = ToSkPoint(AcrossLine(ToDrawPoint(start), -h, ToDrawPoint(end)));
  DrawBracketShape(end, start, hookEnd, hookStart, 0);
  return 1;
}
