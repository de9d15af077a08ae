// The chain tool's press, its preview loop and the building of the chain.
#include "sketch/tools/chain_tool.h"

#include "core/drawing/drawing_layer.h"
#include "core/framework/window_utils.h"
#include "sketch/chem/dialogs/renumber_atoms.h"
#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/bond_tool_click.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/shape_rubber_band.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/grid.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/rulers.h"
#include "sketch/view/xor_text.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Turns a press and drag into a zig-zag chain of single bonds. DoChainTool finds the start atom or
// place, then follows the drag, keeping bond count, length, side and axis in one ChainState. The
// preview inverts pixels, so drawing the same state twice erases it, and the loop keeps a copy of
// what is on screen for that. The chain is built only after the release: a release at the start
// goes to ClickBondTool as a click, any other saves an undo snapshot and lets BuildChain add the
// atoms and bonds.
constexpr double kZigZag = 30.0 * M_PI / 180.0;
constexpr double kRedrawAngle = 0.5 * M_PI / 180.0;

bool Same(SkPoint a, SkPoint b) { return a.x == b.x && a.y == b.y; }

bool InStartHandle(SkPoint p, SkPoint start) { return PtInHandle(p, start.x, start.y, 2) != 0; }

// The difference of two angles, folded into [0, pi].
double AngleGap(double a, double b) {
  // For 350 and 10 degrees the plain difference is 340, which folds to 20, so an axis crossing
  // zero does not look like a large turn.
  double d = std::fmod(std::fabs(a - b), 2 * M_PI);
  return d > M_PI ? 2 * M_PI - d : d;
}

bool HighlightLastDrawn() {
  const SkDrawSettings* d = GetDrawSettings();
  return d && d->highlightLastDrawn;
}

// Uses up the rest of a refused drag, until NextDragPoint reports the release.
void LetGo() {
  SkPoint q;
  while (NextDragPoint(&q)) {
  }
}

// The chain's atoms and bonds as they are added, to finish them together.
struct BuiltChain {
  // These are item indices within the level being built, so they must be shifted whenever joining
  // two sketches renumbers the items.
  std::vector<int32_t> atoms;
  std::vector<int32_t> bonds;
};

}  // namespace

void DrawChainPreview(SkPoint start, SkPoint mouse, ChainState* st, int draw) {
  // The count is stored even when draw is 0, so the caller's state follows the mouse while the
  // picture stays as it is.
  st->bondCount = ChainBondCount(start, mouse, *st);
  if (!draw || st->bondCount <= 0) return;
  std::vector<SkPoint> pts(static_cast<size_t>(st->bondCount) + 1);
  ChainPoints(start, *st, st->axisAngle, pts.data());
  for (int32_t i = 0; i < st->bondCount; ++i) XorLine(pts[size_t(i)], pts[size_t(i) + 1]);
  char text[16];
  // The number shown is that of new atoms: five bonds read 6 from an empty place, where the offset
  // is 1, and 5 from an existing atom.
  std::snprintf(text, sizeof text, "%d", static_cast<int>(st->bondCount + st->atomCountOffset));
  // The text inverts its own pixels; the rubber band's mode stays out of it.
  int was = QELXOR(0);
  DrawXorText(pts.back().x, pts.back().y, text, 1);
  QELXOR(was);
}

// Works out where the chain would end and looks for an atom there. It relies on the bond count and
// axis of the previous round, as the loop calls it before they are computed anew.
int32_t SnapChainEndToAtom(Sketch* s, SkPoint start, SkPoint* mouse, const ChainState& st) {
  int32_t h = st.bondCount / 2;
  // Two bonds cancel each other's sideways shift and advance two axis steps. With a bond length of
  // 240 the step is 207.8, cut to 207, so five bonds give 828 along the axis plus one slanted
  // bond.
  double along = std::trunc(st.axisStep) * 2 * h;
  SkPoint end{start.x + static_cast<int32_t>(along * std::cos(st.axisAngle)),
              start.y - static_cast<int32_t>(along * std::sin(st.axisAngle))};
  if (st.bondCount % 2) {
    double a = st.axisAngle + st.side * kZigZag;
    end.x += static_cast<int32_t>(st.bondLength * std::cos(a));
    end.y -= static_cast<int32_t>(st.bondLength * std::sin(a));
  }
  SkPoint snapped = end;
  Sketch* level = nullptr;
  int32_t atom = FindSnapObject(s, 0, kObjAtom, &snapped, &level);
  if (atom >= 0) {
    if (st.bondCount % 2 == 0) {
      *mouse = snapped;
    } else {
      // An odd chain ends off its axis, so the mouse is moved by the same offset as the end and
      // not put on the atom itself.
      mouse->x += snapped.x - end.x;
      mouse->y += snapped.y - end.y;
    }
  }
  ShowSnapMarker(atom >= 0, snapped);
  return atom;
}

int BuildChain(Sketch* s, SkPoint start, int32_t startAtom, Sketch* startSketch, const ChainState& st,
               double axis) {
  if (!s || st.bondCount <= 0) return 0;
  Sketch* level = startSketch;
  int32_t prev = startAtom;
  bool newMolecule = startAtom < 0 || !level;
  int irregular = 1;
  int32_t lastBond = -1;
  if (newMolecule) {
    level = NewMoleculeWithAtom(s, start, &prev);
    if (!level) return 0;
    level->items[prev].flags &= ~kItemSelected;
  } else {
    GetAtomBondLength(level, prev, &irregular);
    // Read before any bond is added, since afterwards the atom's last bond could be one of the
    // chain's own.
    lastBond = SkGetAtomLastBond(level, prev);
    CalcObjectBounds(level, prev);
  }
  bool model = IsModelOrModelChild(level) != 0;
  BuiltChain built;
  bool joined = false;
  int added = 0;
  SkPoint at = start;
  int side = st.side;
  for (int32_t i = 0; i < st.bondCount; ++i) {
    SkPoint next{at.x + static_cast<int32_t>(st.bondLength * std::cos(axis + side * kZigZag)),
                 at.y - static_cast<int32_t>(st.bondLength * std::sin(axis + side * kZigZag))};
    int32_t a = -1;
    if (i == st.bondCount - 1) {
      SkPoint q = next;
      Sketch* found = nullptr;
      int32_t hit = FindSnapObject(s, 0, kObjAtom, &q, &found);
      // Only the last atom may land on an existing one, which can also close a ring within the
      // same molecule. The atom just before it is refused, as the bond would join it to itself.
      if (hit >= 0 && !(found == level && hit == prev)) {
        if (found != level) {
          // The chain closes onto another molecule: the two become one.
          int32_t before = prev;
          Sketch* merged = JoinSketches(level, &prev, found, &hit);
          if (!merged) break;
          // Joining may renumber this level's items. The change in prev gives the shift for every
          // index kept so far, including the start atom and its old bond, which are needed for the
          // display attributes below.
          int32_t shift = prev - before;
          for (int32_t& k : built.atoms) k += shift;
          for (int32_t& k : built.bonds) k += shift;
          if (lastBond >= 0) lastBond += shift;
          if (startAtom >= 0) startAtom += shift;
          level = merged;
          joined = true;
        }
        a = hit;
      }
    }
    if (a < 0) {
      a = AddAtomObj(level, next);
      // A failure stops the chain but keeps the bonds already made; the finishing steps below
      // still run for them.
      if (a < 0) break;
      if (model) SkOffsetAtomFileXYZ(level, a, prev, {double(next.x - at.x), double(next.y - at.y)});
      built.atoms.push_back(a);
    }
    int32_t b = AddBondObj(level, 1, prev, a);
    if (b < 0) break;
    built.bonds.push_back(b);
    ++added;
    MarkObjChanged(level, prev);
    MarkObjChanged(level, a);
    UpdateBondEndsAtAtom(level, prev);
    CalcObjectBounds(level, a);
    RedrawObject(level, b);
    if (UpdateBondDrawnEnds(level, b)) MarkObjChanged(level, b);
    prev = a;
    at = SkGetAtomPoint(level, a);
    if (!Same(at, next)) at = next;
    side = -side;
  }
  NumberNewAtoms(level, 0, 1);
  if (newMolecule) {
    ScaleDisplayToBondLength(level, 0);
  } else if (!irregular) {
    for (int32_t a : built.atoms) CopyAtomDisplayAttrs(level, a, startAtom);
    if (lastBond >= 0)
      for (int32_t b : built.bonds) CopyBondDisplayAttrs(level, b, lastBond);
  }
  if (!HighlightLastDrawn()) {
    for (int32_t a : built.atoms) level->items[a].flags &= ~kItemSelected;
    for (int32_t b : built.bonds) level->items[b].flags &= ~kItemSelected;
  }
  // Tidying comes last, after the collected indices have been used for attributes and selection.
  if (joined) TidySketchTree(GetRootSketch(level));
  return added > 0;
}

void DoChainTool(Sketch* s, SkPoint press) {
  if (!s) return;
  ChainState st;
  st.bondLength = GetStdBondLength();
  SetToolCursor(kCursorBondTool);
  ForgetSnapMarker();

  SkPoint start = press;
  Sketch* level = nullptr;
  int32_t atom = FindSnapObject(s, 0, kObjAtom, &start, &level);
  if (atom < 0 && IsGridOn()) {
    // The grid point may itself lie near an atom that the press missed, so the search is repeated
    // from there.
    SnapPoint(&start);
    atom = FindSnapObject(s, 0, kObjAtom, &start, &level);
  }
  if (atom >= 0 && SkGetAtomLastBond(level, atom) >= 0) {
    double length = GetAtomBondLength(level, atom, nullptr);
    // Atoms lying on each other give a zero bond length, which no number of
    // steps ever covers: such an atom grows the chain at the standard length.
    if (length >= 1) st.bondLength = length;
  }
  // A locked atom or a residue grows no chain; the drag is drained and nothing changes.
  if (atom >= 0 && ((level->items[atom].flags & kItemLocked) || SkRec<SkAtom>(level, atom)->element == kElemResidue)) {
    LetGo();
    return;
  }
  st.atomCountOffset = atom >= 0 ? 0 : 1;
  st.axisStep = std::cos(kZigZag) * st.bondLength;
  double sproutAngle = 0;
  SkPoint sprout = start;
  if (atom >= 0) {
    SkRealPoint v{0, 0};
    ComputeSproutPoint(level, atom, &v, 0, 1, static_cast<int32_t>(st.bondLength));
    sprout = {start.x + static_cast<int32_t>(v.x), start.y + static_cast<int32_t>(v.y)};
    // If the sprout falls on the start there is no direction to measure, and the angle stays 0.
    if (!Same(sprout, start)) sproutAngle = VectorAngle(start, sprout);
  }

  SelectTableFont(AddDefaultFont());
  if (atom >= 0) ShowSnapMarker(1, start);
  BeginDragTracking();
  TrackRulerCursorPoint(start);

  ChainFlipState flip;
  SkPoint last = start;
  bool lastInHandle = true;
  // Only a chain grown from an atom has its side chosen by the pointer; one from an empty place
  // keeps the initial side.
  bool sideSet = atom < 0;
  bool everDrawn = false;
  bool shown = false;
  SkPoint shownMouse = start;
  ChainState shownState;
  for (;;) {
    SkPoint q;
    int down = NextDragPoint(&q);
    uint32_t keys = DragKeyState();
    bool shift = (keys & kDragShift) != 0, ctrl = (keys & kDragCtrl) != 0;
    int flipped = 0;
    if (st.bondCount >= 2)
      flipped = DetectChainFlip(start, q, &flip);
    else
      flip.side = 0;
    // Snapping is skipped for the first point after the start handle, because the side that the
    // preferred axis depends on is settled only further down.
    if (!lastInHandle) {
      if (!ctrl) {
        // The first bond lies at the axis plus side times 30 degrees. Taking that off the sprout
        // angle puts it in the sprout's direction: for a sprout at 30 degrees and side 1 the axis
        // is 0.
        double preferred = atom >= 0 ? sproutAngle - st.side * kZigZag : 0;
        SnapChainAxis(start, &q, 15, preferred);
      } else if (shift) {
        SnapChainEndToAtom(s, start, &q, st);
      }
    }
    int scrolled = AutoScrollToPoint(&q);
    bool redraw = false;
    if (scrolled || !Same(q, last)) {
      if (shift || ctrl || flipped || !everDrawn) {
        redraw = true;
      } else if (AngleGap(VectorAngle(start, q), st.axisAngle) > kRedrawAngle) {
        redraw = true;
      } else {
        // The new count is tried on a copy, so that a move too small to change the picture does
        // not cause a redraw.
        ChainState probe = st;
        SkPoint m = q;
        ComputeChainAxis(start, &m, &probe);
        redraw = ChainBondCount(start, m, probe) != shownState.bondCount || !shown;
      }
    }
    if (redraw && shown) {
      // Erasing needs the very mouse point and state that were drawn, not the current ones.
      DrawChainPreview(start, shownMouse, &shownState, 1);
      shown = false;
    }
    TrackRulerCursorPoint(q);
    if (flipped) st.side = -st.side;
    bool inHandle = InStartHandle(q, start);
    if (!sideSet && !inHandle) {
      sideSet = true;
      int ps = PointSideOfLine(q, start, sprout);
      if (ps) st.side = -ps;
    }
    // With Shift the bond count is held and the bond length follows the mouse instead.
    st.stretch = shift;
    if (inHandle) {
      if (shown) DrawChainPreview(start, shownMouse, &shownState, 1);
      shown = false;
      // Back at the start there is no chain, and a release now counts as a click.
      st.bondCount = 0;
    } else {
      ComputeChainAxis(start, &q, &st);
      DrawChainPreview(start, q, &st, redraw);
      if (redraw) {
        shown = true;
        everDrawn = true;
        shownMouse = q;
        shownState = st;
      }
    }
    last = q;
    lastInHandle = inHandle;
    // The test comes at the end so that the release point is processed like every other one.
    if (!down) break;
  }

  bool click = lastInHandle;
  if (!click && shown) DrawChainPreview(start, shownMouse, &shownState, 1);
  ShowDragHandle(nullptr);
  HideRulerCursor();
  EndDragTracking();
  HideSnapMarker();
  SetToolCursor(kCursorFrameArrow);
  if (click) {
    SaveUndoSnapshot();
    ClickBondTool(s, start, 1);
    return;
  }
  if (st.bondCount <= 0) return;
  // Undo to the lost-coordinates question: nothing was changed yet, so
  // nothing is built and no snapshot is taken.
  if (atom >= 0 && st.bondCount >= 2 && ConfirmModelEdit(level)) return;
  if (atom >= 0) MarkObjChanged(level, atom);
  // Saved before BuildChain touches the drawing, so that undo takes back the whole chain.
  SaveUndoSnapshot();
  QELHideCursor();
  BuildChain(s, start, atom, atom >= 0 ? level : nullptr, st, VectorAngle(start, last));
  QELShowCursor();
  HideReactionLabels();
  // BuildChain matches only the last atom against existing ones; overlaps along the rest of the
  // chain are left to this call.
  FuseOverlappingAtoms(s, 0, 0, -1, -1);
}
