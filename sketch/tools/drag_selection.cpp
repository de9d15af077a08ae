// Moving, rotating and nudging the selection.
#include "sketch/tools/drag_selection.h"

#include "core/drawing/drawing_layer.h"
#include "platform/platform.h"
#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/reaction_scheme.h"
#include "sketch/geometry/transforms.h"
#include "sketch/tools/align_objects.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/drag_bond_fusion.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/rotate_drag.h"
#include "sketch/tools/rotate_tools.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/drag_images.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/rulers.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t kMoving = kItemScratch8;
constexpr int32_t kOutlineMode = 13;
constexpr int32_t kDragImageMode = 5;

bool Live(Sketch* s, int32_t i) {
  return s && i >= 0 && i < s->itemCount && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

bool IsChem(int32_t type) { return type == kObjAtom || type == kObjBond; }

bool AnyChemSelected(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (IsChem(s->items[i].type) && (s->items[i].flags & kItemSelected)) return true;
    if (AnyChemSelected(GetObjChildSketch(s, i))) return true;
  }
  return false;
}

void MarkLevel(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || !(s->items[i].flags & kItemSelected)) continue;
    s->items[i].flags |= kMoving;
    if (s->items[i].type == kObjBond) {
      SkBond* b = SkBondItem(s, i);
      if (b && Live(s, b->atom1)) s->items[b->atom1].flags |= kMoving;
      if (b && Live(s, b->atom2)) s->items[b->atom2].flags |= kMoving;
    }
  }
  // The bonds of marked atoms go along (they are redrawn, not moved).
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || s->items[i].type != kObjBond) continue;
    SkBond* b = SkBondItem(s, i);
    if (!b) continue;
    bool a1 = Live(s, b->atom1) && (s->items[b->atom1].flags & kMoving);
    bool a2 = Live(s, b->atom2) && (s->items[b->atom2].flags & kMoving);
    if (a1 || a2) s->items[i].flags |= kMoving;
  }
  // A superatom or link node whose member atoms or crossing bonds move
  // goes along, so that its brackets stay with its atoms.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && s->items[i].type == kObjSgroup) FlagSgroupsReachedByEntries(s, i, kItemSelected | kMoving);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && !(s->items[i].flags & kMoving))
      if (Sketch* c = GetObjChildSketch(s, i)) MarkLevel(c);
}

void MoveLevel(Sketch* s, int32_t dx, int32_t dy) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].flags & kMoving) {
      MoveObj(s, i, dx, dy);
      MarkObjChanged(s, i);
    } else if (Sketch* c = GetObjChildSketch(s, i)) {
      MoveLevel(c, dx, dy);
    }
  }
}

void DrawSelected(Sketch* s, int32_t mode) {
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Live(s, i) && (s->items[i].flags & kItemSelected)) DrawObject(s, i, mode);
}

// Text-like items are dragged as their inverted pictures: each selected
// item is taken off the screen with its marks and its picture made before
// the first exclusive-or step, and the pictures are freed once the drag
// ends (the item and its marks are drawn again as a changed item).
void CacheSelectedImages(Sketch* s) {
  int wasXor = QELXOR(0);
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Live(s, i) && (s->items[i].flags & kItemSelected)) {
      DrawSelectionMarks(s, i);
      EraseObject(s, i);
      CacheObjectImage(s, i);
    }
  QELXOR(wasXor);
}

void FreeSelectedImages(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Live(s, i) && (s->items[i].flags & kItemSelected)) FreeObjectImage(s, i);
}

void MoveSelectedTop(Sketch* s, int32_t dx, int32_t dy) {
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Live(s, i) && (s->items[i].flags & kItemSelected)) MoveObj(s, i, dx, dy);
}

// The single atom of the moving set when exactly one atom is selected in
// the tree and nothing else is; -1 otherwise.
int32_t LoneSelectedAtom(Sketch* s, Sketch** level, int* count) {
  int32_t found = -1;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].flags & kItemSelected) {
      ++*count;
      if (s->items[i].type == kObjAtom) {
        found = i;
        *level = s;
      }
    }
    Sketch* lvl = nullptr;
    int32_t k = LoneSelectedAtom(GetObjChildSketch(s, i), &lvl, count);
    if (k >= 0) {
      found = k;
      *level = lvl;
    }
  }
  return found;
}

bool PointsDiffer(SkPoint a, SkPoint b) { return a.x != b.x || a.y != b.y; }

// The box of the items carrying the flag, found at any level without
// entering an item that carries it (a flagged group moves whole); false
// when there is none.
bool FlaggedBounds(Sketch* s, uint32_t flag, SkRect* box, bool deep) {
  bool any = false;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].flags & flag) {
      RecalcObjBoundsIfStale(s, i);
      const SkRect& b = SkHeader(s, i)->bounds;
      *box = any ? SkUnionRect(*box, b) : b;
      any = true;
    } else if (deep) {
      SkRect inner;
      if (FlaggedBounds(GetObjChildSketch(s, i), flag, &inner, deep)) {
        *box = any ? SkUnionRect(*box, inner) : inner;
        any = true;
      }
    }
  }
  return any;
}

// The rulers mark the moving box's edges: its top-left corner and its
// bottom-right corner, where the user lines it up against the rulers.
struct MovingBox {
  SkRect box{};
  bool known = false;
  void Start(Sketch* s, uint32_t flag, bool deep) { known = FlaggedBounds(s, flag, &box, deep); }
  void Move(int32_t dx, int32_t dy, SkPoint pointer) {
    if (!known) {
      TrackRulerCursorPoint(pointer);
      return;
    }
    box = SkRect{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
    TrackRulerCursorRect(box);
  }
};

}  // namespace

void ClearItemFlagsDeep(Sketch* s, uint32_t bits) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    s->items[i].flags &= ~bits;
    ClearItemFlagsDeep(GetObjChildSketch(s, i), bits);
  }
}

void BuildMovingSet(Sketch* s) {
  ClearItemFlagsDeep(s, kMoving | kItemScratch10);
  if (s) MarkLevel(s);
}

void MoveMovingSet(Sketch* s, int32_t dx, int32_t dy) {
  if (s) MoveLevel(s, dx, dy);
}

void ClearMovingSet(Sketch* s) { ClearItemFlagsDeep(s, kMoving); }

void DrawMovingSet(Sketch* s, int32_t mode) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].flags & kMoving)
      DrawObject(s, i, mode);
    else if (Sketch* c = GetObjChildSketch(s, i))
      DrawMovingSet(c, mode);
  }
}

void MarkMovingSetChanged(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].flags & kMoving)
      MarkObjChanged(s, i);
    else if (Sketch* c = GetObjChildSketch(s, i))
      MarkMovingSetChanged(c);
  }
}

int MoveOrRotateSelection(Sketch* s, int32_t item, Sketch* level, SkPoint press, int rotate) {
  bool fusable = Live(level, item) && IsChem(level->items[item].type) && IsFusableObj(level, item);
  int moved = rotate || fusable || AnyChemSelected(s) ? DragSelection(s, &item, &level, press, rotate)
                                                     : MoveGraphicsSelection(s, press);
  if (!moved) return 0;
  if (rotate) {
    // A turned arrow points at other objects: its reaction is read again.
    UpdateReactionArrowsOfSet(s, kItemSelected);
  } else {
    // Moved objects join the reaction where they now lie.
    UpdateReactionComponents(s);
    // Objects moved away from where an alignment put them no longer serve
    // as the reference of the next alignment.
    ClearAlignedMark(s, kItemSelected);
  }
  return moved;
}

int MoveGraphicsSelection(Sketch* s, SkPoint press) {
  SetFreeLengthConstraint(1);
  BeginDragTracking();
  bool started = false;
  SkPoint last = press, p = press;
  MovingBox rulerBox;
  int32_t px = std::abs(QELXVirtual(1)), py = std::abs(QELYVirtual(1));
  // The release point is the drag's last step.
  for (int moving = 1; moving;) {
    moving = NextDragPoint(&p);
    if (!started) {
      if (std::abs(p.x - press.x) <= px && std::abs(p.y - press.y) <= py) continue;
      started = true;
      SaveUndoSnapshot();
      HideReactionLabels();
      // Moved and unmoved objects are no longer held in one reaction by
      // what the file stored: where they now lie decides.
      DetachRxnAttachmentsOfSet(s, kItemSelected);
      CacheSelectedImages(s);
      rulerBox.Start(s, kItemSelected, false);
      last = press;
    } else {
      DrawSelected(s, kDragImageMode);
    }
    if (IsConstraintActive()) ConstrainPointAtLength(press, &p, std::hypot(p.x - press.x, p.y - press.y));
    MoveSelectedTop(s, p.x - last.x, p.y - last.y);
    rulerBox.Move(p.x - last.x, p.y - last.y, p);
    last = p;
    DrawSelected(s, kDragImageMode);
  }
  if (started) {
    DrawSelected(s, kDragImageMode);
    HideRulerCursor();
    FreeSelectedImages(s);
  }
  EndDragTracking();
  // Only the top level's selected items moved, each with all it holds.
  if (started && EditSpoilsModel(s, kItemSelected, 1, 0)) ConfirmSpoiledModels();
  SetFreeLengthConstraint(0);
  return started ? 1 : 0;
}

int DragSelection(Sketch* s, int32_t* item, Sketch** level, SkPoint press, int rotate) {
  if (!s) return 0;
  if (rotate) return Is3DRotateMode() ? Rotate3DSelectionDrag(s, press) : RotateSelectionDrag(s, press);
  if (!rotate) SetFreeLengthConstraint(1);
  BeginDragTracking();
  ForgetSnapMarker();
  SkPoint start = press, last = press, p = press;
  bool started = false;
  Sketch* atomLevel = nullptr;
  int32_t loneAtom = -1;
  Sketch* fuseLevel = nullptr;
  int32_t fuseTarget = -1;
  BondFusionDrag bondFusion;
  MovingBox rulerBox;
  bool spoiled = false;
  StartBondFusion(&bondFusion, level ? *level : nullptr, item ? *item : -1);
  for (int moving = 1; moving;) {
    moving = NextDragPoint(&p);
    if (!started) {
      if (PtInHandle(p, press.x, press.y, 1)) continue;
      started = true;
      SaveUndoSnapshot();
      HideReactionLabels();
      DetachRxnAttachmentsOfSet(s, kItemSelected);
      BuildMovingSet(s);
      int count = 0;
      loneAtom = LoneSelectedAtom(s, &atomLevel, &count);
      if (count != 1) loneAtom = -1;
      if (item && level && Live(*level, *item) && (*level)->items[*item].type == kObjAtom) {
        SkRealPoint a = SkGetAtomXY(*level, *item);
        start = last = SkPoint{static_cast<int32_t>(std::floor(a.x)), static_cast<int32_t>(std::floor(a.y))};
      }
      DrawMovingSet(s, kOutlineMode);
      rulerBox.Start(s, kMoving, true);
    }
    fuseTarget = -1;
    if (loneAtom >= 0) {
      // A lone atom looks for an unselected atom to land on.
      fuseTarget = SnapPointToAtom(s, kFilterUnselected, &p, &fuseLevel);
      if (fuseTarget >= 0 && !IsFusableObj(fuseLevel, fuseTarget)) fuseTarget = -1;
      SetToolCursor(fuseTarget >= 0 ? kCursorHidden : kCursorHand);
    } else if (TrackBondFusion(s, &bondFusion, p)) {
      last = p;
      continue;
    }
    if (fuseTarget < 0 && !rotate && IsConstraintActive())
      ConstrainPointAtLength(start, &p, std::hypot(p.x - start.x, p.y - start.y));
    if (PointsDiffer(p, last)) {
      DrawMovingSet(s, kOutlineMode);
      MoveMovingSet(s, p.x - last.x, p.y - last.y);
      DrawMovingSet(s, kOutlineMode);
      rulerBox.Move(p.x - last.x, p.y - last.y, p);
    }
    last = p;
  }
  ShowDragHandle(nullptr);
  if (started) {
    DrawMovingSet(s, kOutlineMode);
    CalcMarkedBounds(s, kItemChanged);
    HideSnapMarker();
    HideRulerCursor();
  }
  EndDragTracking();
  if (started && bondFusion.target >= 0) {
    FinishBondFusion(s, &bondFusion);
    CalcMarkedBounds(s, kItemChanged);
    if (item && level) {
      *item = bondFusion.bond;
      *level = bondFusion.bondLevel;
    }
    ClearMovingSet(s);
  } else if (started) {
    // Judged before overlapping atoms fuse, while the moved set is known;
    // the fusion's own question covers a bond fusion.
    spoiled = EditSpoilsModel(s, kMoving, 0, 0) != 0;
    Sketch* fused = FuseOverlappingAtoms(s, 0, 0, loneAtom >= 0 && atomLevel == s ? loneAtom : -1, -1);
    (void)fused;
    ClearMovingSet(s);
  }
  SetFreeLengthConstraint(0);
  if (spoiled) ConfirmSpoiledModels();
  if (started && loneAtom >= 0) SetToolCursor(kCursorHand);
  return started ? 1 : 0;
}

void NudgeSelection(Sketch* s, int32_t key) {
  int32_t dx = 0, dy = 0;
  switch (key) {
    case VK_LEFT:
      dx = -QELXVirtual(1);
      break;
    case VK_RIGHT:
      dx = QELXVirtual(1);
      break;
    case VK_UP:
      dy = -QELYVirtual(1);
      break;
    case VK_DOWN:
      dy = QELYVirtual(1);
      break;
    default:
      return;
  }
  if (!s) return;
  SaveUndoSnapshot();
  HideReactionLabels();
  DetachRxnAttachmentsOfSet(s, kItemSelected);
  BuildMovingSet(s);
  MoveMovingSet(s, dx, dy);
  UpdateReactionComponents(s);
  if (EditSpoilsModel(s, kMoving, 0, 0)) ConfirmSpoiledModels();
  ClearMovingSet(s);
}
