// The fusion preview of a bond dragged onto another bond: while the mouse
// lies on an unselected bond that the moving set does not carry, the set
// is shown laid onto that bond as a template would be; leaving the bond
// brings the set back under the mouse; the release fuses.
#include "sketch/tools/drag_bond_fusion.h"

#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/drag_selection.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/template_fuse.h"

#include <cmath>

namespace {

constexpr uint32_t kMoving = kItemScratch8;
constexpr int32_t kOutlineMode = 13;
// FuseAtBond's modes: lay the set onto the bond only, or also join the
// two molecules (the overlap fusion then merges the coinciding atoms).
constexpr int32_t kLayOnly = 1;
constexpr int32_t kLayAndJoin = 2;

bool Live(Sketch* s, int32_t i) {
  return s && i >= 0 && i < s->itemCount && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

// An unselected bond under the point outside the moving set (a carried
// container stands for all it holds).
int32_t FindTargetBond(Sketch* s, SkPoint p, Sketch** level) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i) || (s->items[i].flags & kMoving)) continue;
    if (Sketch* c = GetObjChildSketch(s, i)) {
      if (s->items[i].type == kObjMolGroup && !GroupMayHoldPoint(s, i, p)) continue;
      int32_t k = FindTargetBond(c, p, level);
      if (k >= 0) return k;
      continue;
    }
    if (s->items[i].type != kObjBond || (s->items[i].flags & kItemSelected)) continue;
    if (HitTestObject(s, i, p)) {
      *level = s;
      return i;
    }
  }
  return -1;
}

SkRealPoint BondMiddle(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  SkRealPoint a = SkGetAtomXY(s, b->atom1), c = SkGetAtomXY(s, b->atom2);
  return {(a.x + c.x) / 2, (a.y + c.y) / 2};
}

}  // namespace

void StartBondFusion(BondFusionDrag* f, Sketch* level, int32_t item) {
  *f = BondFusionDrag{};
  if (Live(level, item) && level->items[item].type == kObjBond && IsFusableObj(level, item)) {
    f->bondLevel = level;
    f->bond = item;
  }
}

int TrackBondFusion(Sketch* s, BondFusionDrag* f, SkPoint p) {
  if (f->bond < 0) return 0;
  Sketch* hl = nullptr;
  int32_t hit = FindTargetBond(s, p, &hl);
  if (hit >= 0 && !IsFusableObj(hl, hit)) hit = -1;
  if (f->target < 0) {
    if (hit < 0) return 0;
    // A second hit on the bond shown last asks for the other orientation.
    f->swap = hit == f->lastTarget && hl == f->lastLevel ? !f->swap : 0;
    DrawMovingSet(s, kOutlineMode);
    RestoreGeometryFromUndo(s, kMoving);
    FuseAtBond(s, hit, hl, f->bond, f->bondLevel, kLayOnly, f->swap);
    DrawMovingSet(s, kOutlineMode);
    f->target = f->lastTarget = hit;
    f->targetLevel = f->lastLevel = hl;
    SetToolCursor(kCursorHidden);
    return 1;
  }
  if (hit == f->target && hl == f->targetLevel) return 1;
  // The mouse left the bond: the set comes back with the dragged bond's
  // middle under the mouse.
  DrawMovingSet(s, kOutlineMode);
  RestoreGeometryFromUndo(s, kMoving);
  SkRealPoint mid = BondMiddle(f->bondLevel, f->bond);
  MoveMovingSet(s, static_cast<int32_t>(std::lround(p.x - mid.x)), static_cast<int32_t>(std::lround(p.y - mid.y)));
  DrawMovingSet(s, kOutlineMode);
  f->target = -1;
  f->targetLevel = nullptr;
  SetToolCursor(kCursorHand);
  return 1;
}

int FinishBondFusion(Sketch* s, BondFusionDrag* f) {
  if (f->bond < 0 || f->target < 0) return 0;
  RestoreGeometryFromUndo(s, kMoving);
  // Fusing into or with a 3D model loses its original coordinates: the
  // user may refuse, and the set then stays where the drag began (the
  // pending undo takes the rest of the drag back).
  int asked = 0;
  if (ConfirmJoinModels(f->bondLevel, f->targetLevel, &asked)) {
    MarkMovingSetChanged(s);
    SetToolCursor(kCursorHand);
    return 0;
  }
  // The joining renumbers items; a temporary mark finds the bond again.
  uint32_t bit = AllocTempFlagBit();
  if (bit) f->bondLevel->items[f->bond].flags |= bit;
  int fused = FuseAtBond(s, f->target, f->targetLevel, f->bond, f->bondLevel, kLayAndJoin, f->swap);
  MarkMovingSetChanged(s);
  if (bit) {
    Sketch* level = nullptr;
    int32_t again = FindFirstMarked(s, kObjBond, bit, &level);
    if (again >= 0) {
      level->items[again].flags &= ~bit;
      f->bond = again;
      f->bondLevel = level;
    }
    FreeTempFlagBit(bit);
  }
  SetToolCursor(kCursorHand);
  if (!fused) return 0;
  SkBond* b = SkBondItem(f->bondLevel, f->bond);
  FuseOverlappingAtoms(f->bondLevel, 0, 0, b ? b->atom1 : -1, b ? b->atom2 : -1);
  if (!GetPendingUndoRequest()) TidySketchTree(s);
  return 1;
}
