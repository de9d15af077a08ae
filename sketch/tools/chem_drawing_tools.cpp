// The bond tools and their mouse loop.
#include "sketch/view/rulers.h"
#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/grid.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/chem_drawing_tools.h"

#include "sketch/chem/perception/edit_geometry.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/tools/bond_tool_click.h"
#include "sketch/geometry/model_coords.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/shape_rubber_band.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/object_bounds.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"

#include <initializer_list>
#include <cstdlib>

namespace {

// A square test on each axis, edges included, reaching two handle units either way. TrackNewBond
// uses it to tell a click from a drag.
bool WithinHandle(SkPoint a, SkPoint b) {
  int32_t h = GetHandleUnit() * 2;
  return std::abs(a.x - b.x) <= h && std::abs(a.y - b.y) <= h;
}

bool Locked(Sketch* s, int32_t i) { return (s->items[i].flags & kItemLocked) != 0; }

// Missing draw settings count as highlighting switched off.
bool HighlightLastDrawn() {
  const SkDrawSettings* d = GetDrawSettings();
  return d && d->highlightLastDrawn;
}

SkPoint AtomPoint(Sketch* s, int32_t a) { return {SkRec<SkAtom>(s, a)->xInt, SkRec<SkAtom>(s, a)->yInt}; }

// Takes a null sketch or an atom of -1 and answers false, so TrackNewBond can ask about both ends
// without checking first.
bool IsResidue(Sketch* s, int32_t a) {
  return s && SkValidItem(s, a) && SkRec<SkAtom>(s, a)->element == kElemResidue;
}

// An all-zero rectangle is never a hit, not even for a point at the origin, and neither is an item
// without a record.
bool InsideBounds(Sketch* s, int32_t i, SkPoint p) {
  if (!s->items[i].rec) return false;
  const SkRect& r = SkHeader(s, i)->bounds;
  if (SkRectIsZero(r)) return false;
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// An atom whose position is near the point, else one whose bounds (its
// label) hold it.
int32_t FindAtomOnLevel(Sketch* s, SkPoint p) {
  // The position test runs over the whole level first, so an atom close to the point wins over an
  // earlier atom whose label merely covers it.
  int32_t a = SkFindAtomInHandle(s, p);
  if (a >= 0) return a;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjAtom && !(s->items[i].flags & kItemDeleted) && InsideBounds(s, i, p))
      return i;
  return -1;
}

// Adds the bond between two atoms of one level, or applies the tool to the
// bond already there.
int JoinAtoms(Sketch* level, int32_t sa, int32_t ea, int32_t descriptor, int32_t tmpl, bool asked,
              int* existingChanged) {
  // Two atoms share at most one bond here: drawing over an existing one changes it in place, and
  // the caller learns of it through existingChanged.
  int32_t existing = SkGetBondBetweenAtoms(level, sa, ea);
  if (existing >= 0) {
    ApplyBondToolToBond(level, existing, descriptor);
    if (existingChanged) *existingChanged = 1;
    return 1;
  }
  int32_t b = AddBondObj(level, descriptor, sa, ea);
  if (b < 0) return 0;
  // tmpl is -1 when the start atom had no bond to copy from, so it is checked before its type is
  // read.
  if (SkValidItem(level, tmpl) && level->items[tmpl].type == kObjBond) CopyBondDisplayAttrs(level, b, tmpl);
  bool highlight = HighlightLastDrawn();
  if (!highlight) level->items[b].flags &= ~kItemSelected;
  MarkObjChanged(level, sa);
  MarkObjChanged(level, ea);
  CalcObjectBounds(level, sa);
  CalcObjectBounds(level, ea);
  // A single bond changes how the neighbouring double bonds lie.
  MarkNeighbourBondsChanged(level, b);
  // Runs after both atoms' bounds are recalculated above; the bond is marked changed only when its
  // drawn ends really moved.
  if (UpdateBondDrawnEnds(level, b)) MarkObjChanged(level, b);
  RefreshNeighbourDoubleBonds(level, sa);
  RefreshNeighbourDoubleBonds(level, ea);
  if (!highlight) {
    level->items[b].flags &= ~kItemSelected;
    level->items[ea].flags &= ~kItemSelected;
  } else if (level->items[ea].flags & kItemSelected) {
    DrawSelectionMarks(level, ea);
  }
  // ConnectNewBond passes asked when the user has already answered a question for this join, so no
  // second one appears. A plain bond (descriptor 1) does not ask here at all.
  if (!asked && descriptor != 1 && ConfirmModelEdit(level)) SetPendingUndoRequest(1);
  // A bond between two S-groups crosses both.
  int32_t g1 = SkRec<SkAtom>(level, sa)->sgroupIndex;
  int32_t g2 = SkRec<SkAtom>(level, ea)->sgroupIndex;
  // Each group gets the bond together with the end atom that lies in that group. Both indexes are
  // checked for range and type first, as an atom outside any group has none to offer.
  if (g1 != g2 && g1 >= 0 && g2 >= 0 && SkValidItem(level, g1) && SkValidItem(level, g2) &&
      level->items[g1].type == kObjSgroup && level->items[g2].type == kObjSgroup) {
    SkAddSgroupEntry(level, g1, b, sa);
    SkAddSgroupEntry(level, g2, b, ea);
  }
  return 1;
}

// A new atom at the point beside an existing atom of the level, with that
// atom's display and further attributes.
int32_t AtomBeside(Sketch* level, int32_t existing, SkPoint p, bool deselect) {
  // Returns -1 before anything is copied when the atom cannot be added. The caller must then give
  // up the bond, as ConnectNewBond does.
  int32_t a = AddAtomObj(level, p);
  if (a < 0) return -1;
  int irregular = 0;
  GetAtomBondLength(level, existing, &irregular);
  // When the neighbour's bond lengths are reported as irregular, its display attributes are not
  // taken over; the further attributes below are copied either way.
  if (!irregular) CopyAtomDisplayAttrs(level, a, existing);
  CopyAtomExtraWords(level, a, existing);
  if (deselect) level->items[a].flags &= ~kItemSelected;
  // Inside a model the new atom also needs file coordinates. They are derived from the neighbour's
  // by the drawn offset: a neighbour at (100, 200) and a new atom at (150, 180) give (50, -20).
  if (IsModelOrModelChild(level)) {
    SkPoint e = AtomPoint(level, existing);
    SkOffsetAtomFileXYZ(level, a, existing, {double(p.x - e.x), double(p.y - e.y)});
  }
  return a;
}

}  // namespace

int IsModelOrModelChild(Sketch* s) {
  if (!s) return 0;
  Sketch* p = GetParentSketch(s);
  return IsModelState(s->modelState) || (p && IsModelState(p->modelState));
}

int32_t BondDescriptorOfTool(int32_t tool) {
  switch (tool) {
    case 1014: return 0x1;
    case 1015: return 0x2;
    case 1016: return 0x3;
    case 1017: return 0x11;
    case 1020: return 0x111;
    case 1021: return 0x161;
    case 1018: return 0x61;
    case 1019: return 0x41;
    default: return 0;
  }
}

// Depth first: this level's own atoms win over those in its groups, and deleted groups are not
// entered. The level is written only on a hit, so after -1 the caller's value is unchanged.
int32_t FindAtomInTree(Sketch* s, SkPoint p, Sketch** level) {
  if (!s) return -1;
  int32_t a = FindAtomOnLevel(s, p);
  if (a >= 0) {
    if (level) *level = s;
    return a;
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjMolGroup || (s->items[i].flags & kItemDeleted)) continue;
    if (Sketch* c = GetObjChildSketch(s, i)) {
      int32_t k = FindAtomInTree(c, p, level);
      if (k >= 0) return k;
    }
  }
  return -1;
}

// Needs a non-null level, because a hit reads the atom's position through it. On a miss the point
// stays where it was.
int32_t FindSnapAtom(Sketch* s, SkPoint* p, Sketch** level) {
  int32_t a = FindAtomInTree(s, *p, level);
  if (a >= 0) *p = AtomPoint(*level, a);
  return a;
}

Sketch* NewMoleculeWithAtom(Sketch* s, SkPoint p, int32_t* atom) {
  if (atom) *atom = -1;
  if (!s) return nullptr;
  Sketch* child = NewSketch(10);
  if (!child) return nullptr;
  int32_t a = AddAtomObj(child, p);
  // The atom goes in before the child is attached to s. A failure of either step leaves g at -1,
  // so one branch disposes of the child and s receives no empty group.
  int32_t g = a >= 0 ? AddContainerObj(s, child, kObjMolGroup) : -1;
  if (g < 0) {
    DisposeSketch(child);
    return nullptr;
  }
  if (atom) *atom = a;
  return GetObjChildSketch(s, g);
}

// Four cases by which ends already have atoms: neither makes a new molecule, one adds the missing
// atom on the other's level, and both join their sketches first. Either way sa and ea end up as
// indexes on one level, which JoinAtoms requires.
int ConnectNewBond(Sketch* s, SkPoint start, SkPoint end, Sketch* ss, int32_t sa, Sketch* es, int32_t ea,
                   int32_t descriptor, int32_t tmpl, int* bothExisted, int* existingChanged) {
  if (existingChanged) *existingChanged = 0;
  if (bothExisted) *bothExisted = 0;
  Sketch* level = nullptr;
  bool asked = false, joined = false;
  if (sa < 0 && ea < 0) {
    level = NewMoleculeWithAtom(s, start, &sa);
    if (!level) return 0;
    // Only the start atom is deselected here; JoinAtoms decides about the end atom from the
    // highlight setting.
    level->items[sa].flags &= ~kItemSelected;
    ea = AddAtomObj(level, end);
  } else if (sa < 0) {
    level = es;
    sa = AtomBeside(level, ea, start, true);
  } else if (ea < 0) {
    level = ss;
    ea = AtomBeside(level, sa, end, false);
  } else {
    if (ss != es && !ShareModel(ss, es)) {
      int q = 0;
      if (ConfirmJoinModels(ss, es, &q)) SetPendingUndoRequest(1);
      asked = q != 0;
    }
    // JoinSketches rewrites sa, so the old index is kept to measure the shift. If atom 3 becomes
    // 13, a template bond 5 becomes 15.
    int32_t before = sa;
    level = JoinSketches(ss, &sa, es, &ea);
    if (!level) return 0;
    // The template bond moved with its atom when the start's sketch was
    // merged into the other.
    if (tmpl >= 0) tmpl += sa - before;
    joined = ss != es;
    if (bothExisted) *bothExisted = 1;
  }
  if (!level || sa < 0 || ea < 0) return 0;
  int ok = JoinAtoms(level, sa, ea, descriptor, tmpl, asked, existingChanged);
  // Comes last, once JoinAtoms has finished with the level and its indexes.
  if (joined) TidySketchTree(GetRootSketch(level));
  return ok;
}

// Follows the mouse with an exclusive-or line until release, then hands the two ends to
// ConnectNewBond. Returning 0 means the end stayed within a handle of the start; DoBondTool then
// treats the press as a click.
int TrackNewBond(Sketch* s, Sketch* ss, int32_t sa, SkPoint* point, int32_t descriptor, int takeUndo,
                 int* handled, int* existingChanged) {
  if (handled) *handled = 0;
  if (existingChanged) *existingChanged = 0;
  SkPoint start = *point;
  double length = GetStdBondLength();
  int32_t tmpl = -1;
  if (sa >= 0) {
    tmpl = SkGetAtomLastBond(ss, sa);
    // A constrained drag from an atom that has bonds takes the length from that atom; otherwise
    // the standard length applies.
    if (tmpl >= 0) length = GetAtomBondLength(ss, sa, nullptr);
    ShowSnapMarker(1, start);
  }
  BeginDragTracking();
  SkPoint drawn = start;
  // Drawing the same line twice erases it, so drawn must hold exactly the end now on screen
  // whenever the line is redrawn.
  XorLine(start, drawn);
  TrackRulerCursor(2, drawn);
  Sketch* es = nullptr;
  int32_t ea = -1;
  for (;;) {
    SkPoint q;
    int down = NextDragPoint(&q);
    SkPoint unsnapped = q;
    Sketch* level = nullptr;
    int32_t hit = FindSnapAtom(s, &q, &level);
    // An atom under the mouse beats the constraint, and the constraint beats the grid. After a
    // grid snap the search is repeated, since the grid point may lie on an atom.
    if (hit < 0) {
      if (IsConstraintActive()) {
        ConstrainPointAtLength(start, &q, length);
      } else if (IsGridOn()) {
        SnapPoint(&q);
        hit = FindSnapAtom(s, &q, &level);
      }
    }
    if (hit >= 0 && Locked(level, hit)) {
      // A locked atom takes no bond: the end stays at the free point.
      hit = -1;
      q = unsnapped;
    }
    es = hit >= 0 ? level : nullptr;
    ea = hit;
    if (hit >= 0)
      ShowSnapMarker(1, q);
    else
      HideSnapMarker();
    // Takes the end point by address, so it has to run before the comparison with drawn and before
    // the new line is drawn.
    int scrolled = AutoScrollToPoint(&q);
    if (scrolled || q.x != drawn.x || q.y != drawn.y) {
      XorLine(start, drawn);
      drawn = q;
      XorLine(start, drawn);
      TrackRulerCursor(2, drawn);
    }
    // Tested at the bottom so that the release point is still snapped and drawn.
    if (!down) break;
  }
  XorLine(start, drawn);
  *point = drawn;
  EndDragTracking();
  HideSnapMarker();
  HideRulerCursor();
  // Saved before the click test, so when 0 is returned the snapshot is already taken for
  // ClickBondTool.
  if (takeUndo) SaveUndoSnapshot();
  if (WithinHandle(start, drawn)) return 0;
  // A bond needs two different atoms, so an end on the start atom counts as free space. With no
  // atom at either end the test also holds and changes nothing.
  if (ea == sa && es == ss) {
    es = nullptr;
    ea = -1;
  }
  if (IsResidue(ss, sa) || IsResidue(es, ea)) {
    JoinResidueAtoms({s, start, drawn, ss, sa, es, ea, descriptor, tmpl, 1});
    if (handled) *handled = 1;
    return 1;
  }
  int both = 0;
  Sketch* fuseLevel = sa >= 0 ? ss : es;
  int32_t fuseAtom = sa >= 0 ? sa : ea;
  ConnectNewBond(s, start, drawn, ss, sa, es, ea, descriptor, tmpl, &both, existingChanged);
  // Only a newly made atom can have landed on another one, so nothing is fused when both ends
  // existed, nor for a brand-new molecule, which has no fuseLevel.
  if (!both && fuseLevel) FuseOverlappingAtoms(fuseLevel, 0, 0, fuseAtom, -1);
  if (handled) *handled = 1;
  return 1;
}

int DoBondTool(Sketch* s, SkPoint point, int32_t descriptor) {
  if (!s) return 0;
  SetToolCursor(3);
  Sketch* level = nullptr;
  int32_t a = FindSnapAtom(s, &point, &level);
  if (a < 0 && IsGridOn()) {
    SnapPoint(&point);
    a = FindSnapAtom(s, &point, &level);
  }
  if (a >= 0 && Locked(level, a)) {
    SkPoint q;
    // A locked start atom draws nothing, but the drag is still followed until the button is
    // released.
    while (NextDragPoint(&q)) {
    }
    return 0;
  }
  int handled = 0, changed = 0;
  if (!TrackNewBond(s, a >= 0 ? level : nullptr, a, &point, descriptor, 1, &handled, &changed))
    return ClickBondTool(s, point, descriptor);
  return handled;
}

void ScaleDisplayToBondLength(Sketch* s, uint32_t filter) {
  if (!s) return;
  double std = GetStdBondLength();
  // Written as a negation so that a NaN length is turned away together with zero and negative ones
  // before the division.
  if (!(std > 0)) return;
  // Measured once at the top, so nested molecules all get the same factor: an average of 600
  // against a standard of 400 gives 1.5.
  double f = GetAverageBondLength(s, filter) / std;
  struct Walk {
    static void Run(Sketch* s, uint32_t filter, double f) {
      for (int32_t i = 0; i < s->itemCount; ++i) {
        if (s->items[i].flags & kItemDeleted) continue;
        int32_t t = s->items[i].type;
        // Groups are entered whether or not their own flags pass the filter; the filter applies to
        // the bonds and atoms inside.
        if (t == kObjMolGroup) {
          if (Sketch* c = GetObjChildSketch(s, i)) Run(c, filter, f);
          continue;
        }
        if (!SkPassesFilter(s->items[i].flags, filter)) continue;
        if (t == kObjBond) ScaleBondStyle(s, i, f);
        if (t == kObjAtom) SkScaleAtomDisplay(s, i, f);
      }
    }
  };
  Walk::Run(s, filter, f);
}
