// The template tool's click, its drag-rotate and the procedure-language
// attachment.
#include "sketch/tools/template_attach.h"

#include "sketch/residues/residue_selection.h"

#include "sketch/chem/dialogs/renumber_atoms.h"
#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/model_state.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/residues/residue_record.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/default_atom.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/object_flip.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/template_fuse.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/window_data_access.h"
#include "sketch/residues/residue_attachment_choice.h"

#include <cmath>

namespace {

// Merges a copy of a template into the drawing and then moves, turns or fuses it there. The merged
// objects are told apart by item flags: kItemScratch8 marks what came from the template,
// kItemScratch20 its attachment item. A click merges first, then tries the drag, and falls back to
// placing by what was hit when no drag took place; a typed fragment and the procedure-language
// call merge and go straight to fusing. The marks must be cleared before a merge and must last
// until restyling, scaling and fusing are done, because those steps find the template through
// them.
constexpr int32_t kStartSquare = 3;
// Own pen, outline, crop ignored.
constexpr int32_t kPreviewMode = 13;

// The index and the record are checked before the type, so a true result is enough for the SkRec
// casts made by the callers.
bool IsAtom(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec && SkType(s, i) == kObjAtom; }
bool IsBond(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec && SkType(s, i) == kObjBond; }
// Zero means either an atom without bonds or an item that is no atom, so a positive count also
// proves that neighbour 0 can be asked for.
int32_t BondCount(Sketch* s, int32_t atom) { return IsAtom(s, atom) ? SkRec<SkAtom>(s, atom)->bondCount : 0; }

void WaitForRelease() {
  SkPoint p;
  while (NextDragPoint(&p)) {
  }
}

// The handle square of size 3 around the press point.
bool InStartSquare(SkPoint p, SkPoint press) { return PtInHandle(p, press.x, press.y, kStartSquare) != 0; }

// Merges a copy of the template into the sketch; its objects come out
// selected and carrying item flag 8, the drawing's deselected.
bool MergeTemplateCopy(Sketch* sketch, Sketch* templ) {
  // The flags are set on a duplicate, so the tool's template keeps its own state. The duplicate is
  // disposed of whether or not the merge worked.
  Sketch* copy = DuplicateSketch(templ);
  if (!copy) return false;
  ClearFlagsDeep(copy, kItemSelected | kItemScratch8);
  // kItemScratch20 is left as the template has it, since the attachment item is looked up by that
  // mark after the merge. kItemChanged is what CopyDisplayFromAtom later selects by.
  SetFlagsDeep(copy, kItemSelected | kItemScratch8 | kItemChanged);
  int ok = MergeSketch(sketch, copy, 0);
  DisposeSketch(copy);
  return ok != 0;
}

// Once an object carries the merge mark, everything in its child sketches counts as merged too,
// through the inside argument, even where the children have no mark. Atoms with kAtomNumberFixed
// keep their number.
void ClearMergedAtomNumbers(Sketch* s, bool inside) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    bool in = inside || (s->items[i].flags & kItemScratch8);
    if (in && IsAtom(s, i)) {
      auto* a = SkRec<SkAtom>(s, i);
      if (!(a->flags & kAtomNumberFixed)) a->number = 0;
    }
    ClearMergedAtomNumbers(GetObjChildSketch(s, i), in);
  }
}

// Stops at the outermost marked object and hands it to the callback; only unmarked objects are
// searched further down. Deleted items and items without a record are passed over.
void RestyleMerged(Sketch* s) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].flags & kItemScratch8)
      RestyleMergedObjCB(s, i, nullptr);
    else
      RestyleMerged(GetObjChildSketch(s, i));
  }
}

// A leaving group hit by a template becomes a plain carbon onto which the
// template atom is fused.
// The changed atoms and bonds of the sketch take the display attributes
// of the drawing atom that took part and of its last bond.
void CopyDisplayFromAtom(Sketch* s, int32_t atom) {
  int irregular = 0;
  if (!IsAtom(s, atom)) return;
  // Only the irregular flag is wanted here; the length itself is dropped. An atom with irregular
  // bond lengths is not used as a model, and nothing is copied.
  GetAtomBondLength(s, atom, &irregular);
  if (irregular) return;
  int32_t last = SkGetAtomLastBond(s, atom);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // Works on this one level only and does not enter child sketches. The model atom and the model
    // bond are left out, and without a last bond only atoms receive attributes.
    if (i == atom || (s->items[i].flags & kItemChanged) != kItemChanged) continue;
    if (IsAtom(s, i)) CopyAtomDisplayAttrs(s, i, atom);
    if (IsBond(s, i) && last >= 0 && i != last) CopyBondDisplayAttrs(s, i, last);
  }
}

// The anchor and direction atoms of the merged template.
bool FindAnchor(Sketch* sketch, Sketch** level, int32_t* anchor, int32_t* dir) {
  // Tries the marked item first, then the first merged bond, then the first merged atom. The
  // outputs are written only on success. Anchor and direction come out equal when there is no
  // second atom to aim with, and TurnTowards then neither flips nor rotates.
  Sketch* ts = nullptr;
  int32_t m = FindFirstMarked(sketch, 0, kItemScratch20, &ts);
  if (m >= 0 && IsAtom(ts, m)) {
    *level = ts;
    *anchor = m;
    *dir = BondCount(ts, m) > 0 ? SkGetAtomNeighbor(ts, m, 0) : m;
    return true;
  }
  // A marked bond is kept; a mark on any other kind of object, or no mark at all, leads to the
  // first merged bond instead.
  if (!(m >= 0 && IsBond(ts, m))) m = FindFirstMarked(sketch, kObjBond, kItemScratch8, &ts);
  if (m >= 0 && IsBond(ts, m)) {
    *level = ts;
    *anchor = SkRec<SkBond>(ts, m)->atom1;
    *dir = SkRec<SkBond>(ts, m)->atom2;
    return true;
  }
  m = FindFirstMarked(sketch, kObjAtom, kItemScratch8, &ts);
  if (m < 0) return false;
  *level = ts;
  *anchor = *dir = m;
  return true;
}

// Mirrors the template's atoms at every level of the tree (the drawing's
// own are neither selected nor marked while a template is placed).
void FlipMarkedAboutLine(Sketch* s, SkPoint a, SkPoint b) {
  if (!s) return;
  FlipSelectionAboutLine(s, a, b);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (!(s->items[i].flags & kItemDeleted)) FlipMarkedAboutLine(GetObjChildSketch(s, i), a, b);
}

// Turns the marked objects about the anchor so that the direction atom
// points at the mouse, mirrored in that line when asked.
void TurnTowards(Sketch* sketch, Sketch* ts, int32_t anchor, int32_t dir, SkPoint mouse, bool mirror,
                 bool* mirrored) {
  // Can be called for every mouse point: mirror is the wanted state and mirrored the state the
  // atoms are in, so a flip happens only when the two differ. With mirror true, the first call
  // flips and the next one does not.
  SkRealPoint a = SkGetAtomXY(ts, anchor);
  if (mirror != *mirrored && dir != anchor) {
    FlipMarkedAboutLine(sketch, SkGetAtomPoint(ts, anchor), SkGetAtomPoint(ts, dir));
  }
  *mirrored = mirror;
  if (dir == anchor) return;
  // Read afresh on each call because the previous one moved the atom; the turn goes from the
  // present direction to the new one. With the anchor at (100,100), the direction atom at
  // (120,100) and the mouse at (100,130), the vectors are (20,0) and (0,30), a quarter turn.
  SkRealPoint d = SkGetAtomXY(ts, dir);
  RotateMarkedAbout(sketch, a, {d.x - a.x, d.y - a.y}, {mouse.x - a.x, mouse.y - a.y});
}

// The template's objects in outline, exclusive-or: drawn once to show
// the preview, once more to take it down.
void DrawTemplatePreview(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].flags & kItemScratch8)
      DrawObject(s, i, kPreviewMode);
    else
      DrawTemplatePreview(GetObjChildSketch(s, i));
  }
}

}  // namespace

// Nothing is moved until the pointer leaves the start square. At that moment the anchor is found
// and the template shifted onto its target; each later point only turns it. Both atom outputs are
// reset first, so they can be read after a return of 0.
int DragRotateTemplate(Sketch* sketch, SkPoint press, int32_t* atom, int32_t* second, Sketch** level) {
  *atom = -1;
  *second = -1;
  if (level) *level = nullptr;
  BeginDragTracking();
  SkPoint p = press;
  bool started = false, moved = false, mirror = false, mirrored = false, inSquare = true, shown = false;
  Sketch* ts = nullptr;
  int32_t anchor = -1, dir = -1;
  // Must run before the atoms move: the exclusive-or drawing vanishes only if it is repeated at
  // the same coordinates. The shown flag keeps a second call from drawing it again.
  auto hide = [&] {
    if (shown) DrawTemplatePreview(sketch);
    shown = false;
  };
  while (NextDragPoint(&p)) {
    if (!started) {
      if (InStartSquare(p, press)) continue;
      // A template without a bond or an atom cannot be turned; the loop ends with moved still
      // false, and the caller places it as for a click.
      if (!FindAnchor(sketch, &ts, &anchor, &dir)) break;
      started = true;
      SkPoint at = press;
      Sketch* hs = nullptr;
      // The merged objects are selected, so the filter finds atoms of the drawing only; the
      // kItemScratch8 test guards the same rule.
      int32_t hit = FindAtomAtPoint(sketch, kFilterUnselected, press, &hs);
      if (hit >= 0 && IsFusableObj(hs, hit) && !(hs->items[hit].flags & kItemScratch8)) {
        at = SkGetAtomPoint(hs, hit);
        *atom = hit;
        if (level) *level = hs;
      } else {
        SnapPoint(&at);
      }
      // The whole template is shifted by the gap between anchor and target. A target of (200,150)
      // and an anchor at (40,30) give a move of (160,120).
      SkRealPoint ap = SkGetAtomXY(ts, anchor);
      MoveMarkedBy(sketch, at.x - ap.x, at.y - ap.y);
      moved = true;
    }
    if (InStartSquare(p, press)) {
      // Each return into the start square takes the preview down and
      // switches the mirror state.
      hide();
      // inSquare lets one entry switch the mirror state once, however many points fall inside the
      // square: out and in gives mirrored, out and in again gives plain.
      if (!inSquare) mirror = !mirror;
      inSquare = true;
      continue;
    }
    inSquare = false;
    Sketch* ss = nullptr;
    SkPoint q = p;
    // When the drag began on an atom, a snapped atom from a different sketch is dropped, because
    // the caller fuses both atoms within a single sketch.
    int32_t s2 = SnapPointToAtom(sketch, kFilterUnselected, &q, &ss);
    *second = s2 >= 0 && (!level || !*level || ss == *level) ? s2 : -1;
    if (*second < 0) {
      q = p;
      // Used only when no atom was snapped to. The constraint takes precedence over the grid, and
      // its length follows the start atom's bonds if there is one, else the standard bond length.
      if (IsConstraintActive()) {
        int irregular = 0;
        double len = *atom >= 0 ? GetAtomBondLength(*level, *atom, &irregular) : GetStdBondLength();
        ConstrainPointAtLength(SkGetAtomPoint(ts, anchor), &q, len);
      } else if (IsGridOn()) {
        SnapToGrid(&q);
      }
    }
    hide();
    TurnTowards(sketch, ts, anchor, dir, q, mirror, &mirrored);
    DrawTemplatePreview(sketch);
    shown = true;
  }
  hide();
  HideSnapMarker();
  if (started && !InStartSquare(p, press)) TurnTowards(sketch, ts, anchor, dir, p, mirror, &mirrored);
  EndDragTracking();
  return moved ? 1 : 0;
}

// Refusals come first, while the drawing is still untouched; then snapshot, merge, placement and
// the finishing steps that all placements share. The tool number is not used.
int AttachTemplateAtPoint(Sketch* sketch, int32_t, SkPoint point) {
  if (!sketch) return 0;
  Sketch* hs = nullptr;
  int32_t hitAtom = FindAtomAtPoint(sketch, kFilterUnselected, point, &hs);
  int32_t hitBond = -1;
  // An atom takes precedence over a bond: bonds are searched only when no atom is under the point.
  if (hitAtom < 0) hitBond = FindBondAtPoint(sketch, kFilterUnselected, point, &hs);
  int32_t hit = hitAtom >= 0 ? hitAtom : hitBond;
  if (hit >= 0 && (hs->items[hit].flags & kItemLocked)) {
    WaitForRelease();
    return 0;
  }
  Sketch* templ = LockToolTemplateSketch();
  if (!templ) {
    WaitForRelease();
    return 0;
  }
  // Taken before the selection, the flags or the objects change, so that restoring it also undoes
  // the merge.
  SaveUndoSnapshot();
  // With the drawing deselected and the merged copy selected, kFilterUnselected separates the two
  // during the drag. Old marks have to go as well, or drawing objects would be taken for template
  // objects.
  DeselectAll(sketch);
  ClearFlagsDeep(sketch, kItemScratch8 | kItemScratch20);
  bool merged = MergeTemplateCopy(sketch, templ);
  UnlockToolTemplateSketch();
  if (!merged) {
    WaitForRelease();
    return 0;
  }
  ClearMergedAtomNumbers(sketch, false);

  // The drawing atoms that take part (a hit atom, the atoms a drag ended
  // on) fuse with the template without asking.
  Sketch* partLevel = hitAtom >= 0 ? hs : nullptr;
  int32_t partAtom = hitAtom, partSecond = -1;
  bool dragged = false;
  // A hit bond skips the drag, since the position is then given by laying bond on bond.
  if (hitBond < 0) {
    Sketch* dl = nullptr;
    int32_t a = -1, b = -1;
    dragged = DragRotateTemplate(sketch, point, &a, &b, &dl) != 0;
    if (dragged) {
      partLevel = dl;
      partAtom = a;
      partSecond = b;
      if (partAtom < 0 && partSecond >= 0) {
        // The second atom alone lies in the sketch the snap reported.
        partAtom = -1;
      }
    }
  }

  if (!dragged) {
    Sketch* ms = nullptr;
    int32_t marked = FindFirstMarked(sketch, 0, kItemScratch20, &ms);
    if (marked >= 0) ms->items[marked].flags &= ~kItemScratch20;
    bool placed = false;
    if (hitAtom >= 0) {
      Sketch* ts = ms;
      // The template's marked atom is used if it has one, else its first merged atom.
      int32_t tAtom = marked >= 0 && IsAtom(ms, marked) ? marked : FindFirstMarked(sketch, kObjAtom, kItemScratch8, &ts);
      if (tAtom >= 0) {
        placed = true;
        int shown = IsAtomLabelShown(ts, tAtom);
        // A leaving group is turned into a carbon and fused directly. Any other residue needs an
        // attachment choice; a negative answer means cancelled and only raises the undo request.
        if (SkRec<SkAtom>(hs, hitAtom)->element == kElemResidue) {
          if (IsLeavingGroup(hs, hitAtom)) {
            ResetAtomToCarbon(hs, hitAtom);
            FuseAtAtom(sketch, &hitAtom, &hs, tAtom, ts, 0, -1, shown);
          } else {
            int32_t attachment = AskResidueAttachment(hs, hitAtom);
            if (attachment < 0)
              SetPendingUndoRequest(1);
            else
              FuseAtAtom(sketch, &hitAtom, &hs, tAtom, ts, 1, attachment, shown);
          }
        } else {
          // The argument asks for a new bond unless the atom has exactly one. A chain end with 1
          // bond gives 0 and is fused, while an atom with 3 bonds, or none, gives 1 and is joined
          // by a bond.
          FuseAtAtom(sketch, &hitAtom, &hs, tAtom, ts, BondCount(hs, hitAtom) != 1, -1, shown);
        }
        // Read after the fusing call, which receives both by address and may change them.
        partLevel = hs;
        partAtom = hitAtom;
      }
    } else if (hitBond >= 0) {
      Sketch* ts = ms;
      int32_t tBond = marked >= 0 && IsBond(ms, marked) ? marked : FindFirstMarked(sketch, kObjBond, kItemScratch8, &ts);
      if (tBond >= 0) {
        placed = true;
        // The hit bond's display goes to the template before fusing. If fusing onto the bond is
        // refused, the template is placed at the point instead.
        CopyBondDisplayToTemplate(ts, hs, hitBond);
        if (!FuseAtBond(sketch, hitBond, hs, tBond, ts, 2, 0)) PlaceTemplate(sketch, point, tBond, ts, 1);
      }
    } else if (marked >= 0 && (IsAtom(ms, marked) || IsBond(ms, marked))) {
      placed = true;
      PlaceTemplate(sketch, point, marked, ms, 1);
    } else {
      Sketch* ts = nullptr;
      int32_t first = FindFirstMarked(sketch, kObjAtom, kItemScratch8, &ts);
      if (first >= 0) {
        placed = true;
        PlaceTemplate(sketch, point, first, ts, 0);
      }
    }
    // Reached when the template lacks the kind of item the hit calls for, such as a single atom
    // clicked onto a bond. Its first atom is then used, or, with no atoms at all, the template is
    // placed unattached.
    if (!placed) {
      Sketch* ts = nullptr;
      int32_t first = FindFirstMarked(sketch, kObjAtom, kItemScratch8, &ts);
      if (first >= 0)
        PlaceTemplate(sketch, point, first, ts, 1);
      else
        PlaceUnattached(sketch, point);
    }
  }

  // Comes before CopyDisplayFromAtom so that the attributes of the drawing atom have the last
  // word.
  RestyleMerged(sketch);
  bool atomTookPart = partLevel && partAtom >= 0 && IsAtom(partLevel, partAtom);
  if (atomTookPart) {
    CopyDisplayFromAtom(partLevel, partAtom);
    if (IsModelSketch(partLevel)) ClearModelState(partLevel);
  } else if (dragged) {
    // Only for a drag that began on no atom. With a template bond length of 20 and a standard
    // length of 30 the factor is 1.5; lengths up to 0.5 are left alone, which also keeps the
    // divisor away from zero.
    double own = MarkedBondLength(sketch);
    if (own > 0.5) ScaleMarkedAbout(sketch, PointToDPoint(point), GetStdBondLength() / own);
  }

  if (atomTookPart)
    FuseOverlappingAtoms(partLevel, 0, 0, partAtom, partLevel && partSecond >= 0 ? partSecond : -1);
  else
    FuseOverlappingAtoms(sketch, 0, 0, -1, -1);

  // After a cancelled choice the caller restores the snapshot, so the remaining steps and the
  // clearing of the marks are left out.
  if (GetPendingUndoRequest()) return 1;
  TidySketchTree(sketch);
  NumberNewAtoms(sketch, 0, 1);
  ClearFlagsDeep(sketch, kItemScratch8 | kItemScratch20);
  // Without settings the template is deselected, the same as with selectDrawn off.
  const SkDrawSettings* settings = GetDrawSettings();
  if (!(settings && settings->selectDrawn)) DeselectAll(sketch);
  return 1;
}

// Takes no undo snapshot itself, so a cancelled residue choice relies on one taken before the
// call. The fragment is freed on each path, including the early returns.
void AttachFragmentAtAtom(Sketch* sketch, int32_t atom, Sketch* atomSketch, Sketch* fragment, SkPoint point, int bond,
                          int fuse) {
  if (!sketch || !fragment) {
    if (fragment) DisposeSketch(fragment);
    return;
  }
  ClearFlagsDeep(sketch, kItemSelected | kItemScratch8 | kItemScratch20);
  // The atom is marked before the merge because its index in the fragment says nothing about its
  // place in the drawing afterwards.
  if (FindFirstMarked(fragment, kObjAtom, kItemScratch20, nullptr) < 0) {
    Sketch* fs = nullptr;
    int32_t first = FindFirstMarked(fragment, kObjAtom, 0, &fs);
    if (first >= 0) fs->items[first].flags |= kItemScratch20;
  }
  bool merged = MergeTemplateCopy(sketch, fragment);
  DisposeSketch(fragment);
  if (!merged) return;
  Sketch* ts = nullptr;
  int32_t tAtom = FindFirstMarked(sketch, kObjAtom, kItemScratch20, &ts);
  if (tAtom >= 0) ts->items[tAtom].flags &= ~kItemScratch20;
  if (tAtom >= 0 && atom >= 0 && IsAtom(atomSketch, atom)) {
    int shown = IsAtomLabelShown(ts, tAtom);
    if (SkRec<SkAtom>(atomSketch, atom)->element == kElemResidue && !IsLeavingGroup(atomSketch, atom)) {
      int32_t attachment = AskResidueAttachment(atomSketch, atom);
      if (attachment < 0)
        SetPendingUndoRequest(1);
      else
        FuseAtAtom(sketch, &atom, &atomSketch, tAtom, ts, 1, attachment, shown);
    } else {
      if (SkRec<SkAtom>(atomSketch, atom)->element == kElemResidue) ResetAtomToCarbon(atomSketch, atom);
      FuseAtAtom(sketch, &atom, &atomSketch, tAtom, ts, bond, -1, shown);
    }
    // The atom is checked again because fusing may have changed the index and the sketch.
    if (fuse && IsAtom(atomSketch, atom)) FuseOverlappingAtoms(atomSketch, 0, 0, atom, -1);
  } else if (tAtom >= 0) {
    PlaceTemplate(sketch, point, tAtom, ts, 1);
  } else {
    PlaceUnattached(sketch, point);
  }
  if (GetPendingUndoRequest()) return;
  NumberNewAtoms(sketch, 0, 1);
  RestyleMerged(sketch);
  ClearFlagsDeep(sketch, kItemScratch8 | kItemScratch20);
}

// The item and the group are passed on by the address of the local parameters, so the caller's own
// values stay as they were.
int AttachTemplateForPL(Sketch* group, Sketch* templ, int32_t item, int atomFlag, int bondFlag) {
  if (!group || !templ) return 0;
  Sketch* root = GetRootSketch(group);
  // Only the temporary marks are cleared: the stored flags (locked,
  // opaque, crop ...) are the drawing's own.
  ClearFlagsDeep(group, kItemScratch10 | kItemScratch800);
  ClearFlagsDeep(root, kItemScratch8);
  Sketch* copy = DuplicateSketch(templ);
  if (!copy) return 0;
  ClearFlagsDeep(copy, kItemSelected | kItemScratch8);
  // Unlike a click, this leaves the merged objects unselected.
  SetFlagsDeep(copy, kItemScratch8 | kItemChanged);
  int ok = MergeSketchMarked(root, copy, 0, kItemScratch8);
  DisposeSketch(copy);
  if (!ok) return 0;
  Sketch* ts = nullptr;
  // Only the kind asked for is searched, so a mark on a bond does not count when atomFlag is set.
  int32_t marked = FindFirstMarked(root, atomFlag ? kObjAtom : kObjBond, kItemScratch20, &ts);
  int result = 0;
  if (marked >= 0 && (ts->items[marked].flags & kItemScratch8)) {
    ts->items[marked].flags &= ~kItemScratch20;
    if (atomFlag)
      result = FuseAtAtom(root, &item, &group, marked, ts, bondFlag, -1, 0);
    else
      result = FuseAtBond(root, item, group, marked, ts, 3, 0);
  } else {
    // Without an attachment item the merged template is taken out again.
    for (int32_t i = 0; i < root->itemCount; ++i)
      if (root->items[i].flags & kItemScratch8) DeleteObj(root, i);
  }
  ClearFlagsDeep(root, kItemScratch8 | kItemScratch20);
  return result;
}
