// Rotating the selection about the rotation centre with the 2D Rotate
// tool: the moving set is restored from the undo snapshot and turned anew
// on each step, so that rounding never accumulates. A lone selected atom
// or bond turns its whole molecule.
#include "sketch/tools/drag_selection.h"
#include "sketch/tools/rotate_drag.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/geometry/scaling.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/object_drawing.h"

#include <cmath>

namespace {

constexpr uint32_t kMoving = kItemScratch8;
constexpr int32_t kOutlineMode = 13;

bool Live(Sketch* s, int32_t i) {
  return s && i >= 0 && i < s->itemCount && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

void MarkSetChanged(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].flags & kMoving) MarkObjChanged(s, i);
    if (Sketch* c = GetObjChildSketch(s, i)) MarkSetChanged(c);
  }
}

double Distance(SkPoint a, SkPoint b) {
  return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

// The set turned about the centre from the start direction to the point's;
// scaled by the distances' ratio with scale, else at the start's distance.
void Turn(Sketch* s, SkPoint centre, SkPoint start, SkPoint p, bool scale, bool final) {
  RestoreGeometryFromUndo(s, kMoving);
  if (scale) {
    RotateScaleSketchObjs(s, centre, start, p, final ? 0 : 1, 1);
    return;
  }
  double r = Distance(centre, start), d = Distance(centre, p);
  SkRealPoint q{static_cast<double>(p.x), static_cast<double>(p.y)};
  if (d > 0) q = {centre.x + (p.x - centre.x) * r / d, centre.y + (p.y - centre.y) * r / d};
  RotateSketchObjsD(s, {static_cast<double>(centre.x), static_cast<double>(centre.y)},
                    {static_cast<double>(start.x), static_cast<double>(start.y)}, q, final ? 0 : 1);
}

// The one selected item of the tree; -1 when none or more are selected.
int32_t OnlySelected(Sketch* s, Sketch** level, int* count) {
  int32_t found = -1;
  for (int32_t i = 0; s && i < s->itemCount && *count < 2; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].flags & kItemSelected) {
      ++*count;
      found = i;
      *level = s;
    }
    Sketch* inner = nullptr;
    int32_t k = OnlySelected(GetObjChildSketch(s, i), &inner, count);
    if (k >= 0) {
      found = k;
      *level = inner;
    }
  }
  return *count == 1 ? found : -1;
}

bool CentreOnAtom(Sketch* s, int32_t atom, SkPoint centre) {
  if (!Live(s, atom) || s->items[atom].type != kObjAtom) return false;
  SkPoint a = SkGetAtomPoint(s, atom);
  return PtInHandle(centre, a.x, a.y, 1) != 0;
}

// Whether the centre sits on an atom the item is bonded to: an end of the
// bond, or an atom one of the atom's bonds reaches.
bool CentreOnBondedAtom(Sketch* s, int32_t item, SkPoint centre) {
  if (s->items[item].type == kObjBond) {
    SkBond* b = SkBondItem(s, item);
    return b && (CentreOnAtom(s, b->atom1, centre) || CentreOnAtom(s, b->atom2, centre));
  }
  SkAtom* a = SkRec<SkAtom>(s, item);
  for (int32_t k = 0; a && k < a->bondCount; ++k)
    if (CentreOnAtom(s, SkGetAtomNeighbor(s, item, k), centre)) return true;
  return false;
}

// A lone selected atom or bond would only be pulled out of shape: the
// whole molecule turns instead (its outermost group is selected), unless
// the centre sits on an atom it is bonded to, about which it swings.
void TurnWholeMoleculeOfLoneItem(Sketch* s, SkPoint centre) {
  int count = 0;
  Sketch* level = nullptr;
  int32_t item = OnlySelected(s, &level, &count);
  if (item < 0 || level == s) return;
  int32_t type = level->items[item].type;
  if (type != kObjAtom && type != kObjBond) return;
  if (CentreOnBondedAtom(level, item, centre)) return;
  Sketch* outer = level;
  while (GetParentSketch(outer) && GetParentSketch(outer) != s) outer = GetParentSketch(outer);
  int32_t group = GetParentSlotIndex(outer);
  if (GetParentSketch(outer) != s || !Live(s, group)) return;
  DeselectObject(level, item);
  SelectSketchObject(s, group);
}

}  // namespace

int RotateSelectionDrag(Sketch* s, SkPoint press) {
  if (!s) return 0;
  SkPoint centre = *GetRotationCentre();
  BeginDragTracking();
  // A scaling turn previews its arrowheads at the new size (the factor is
  // recorded by each turn; a plain turn keeps it at 1).
  SetInteractiveScaling(1);
  ForgetSnapMarker();
  SkPoint start = press, last = press, p = press;
  bool started = false;
  bool scaled = false;
  for (int moving = 1; moving;) {
    moving = NextDragPoint(&p);
    if (!started) {
      if (PtInHandle(p, press.x, press.y, 1)) continue;
      // A press on the centre gives no direction to turn from.
      if (Distance(centre, start) < 1) continue;
      started = true;
      SaveUndoSnapshot();
      HideReactionLabels();
      TurnWholeMoleculeOfLoneItem(s, centre);
      BuildMovingSet(s);
      MarkSetChanged(s);
      DrawMovingSet(s, kOutlineMode);
    }
    if (IsConstraintActive()) ConstrainPointAtLength(centre, &p, Distance(centre, p));
    if (p.x == last.x && p.y == last.y) continue;
    DrawMovingSet(s, kOutlineMode);
    scaled = (DragKeyState() & kDragCtrl) != 0;
    if (!scaled) SetInteractiveScaleFactor(1.0);
    Turn(s, centre, start, p, scaled, false);
    DrawMovingSet(s, kOutlineMode);
    last = p;
  }
  ShowDragHandle(nullptr);
  if (started) DrawMovingSet(s, kOutlineMode);
  SetInteractiveScaling(0);
  EndDragTracking();
  if (!started) return 0;
  if (last.x != start.x || last.y != start.y) Turn(s, centre, start, last, scaled, true);
  MarkSetChanged(s);
  CalcMarkedBounds(s, kItemChanged);
  ClearMovingSet(s);
  HideSnapMarker();
  return 1;
}
