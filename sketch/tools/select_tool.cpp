// The select tools' press, marquee and lasso.
#include "sketch/tools/select_tool.h"

#include "core/drawing/drawing_layer.h"
#include "core/framework/input_and_timers.h"
#include "core/geometry/plane_geometry.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/geometry/point_array.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/reactions/reaction_scheme.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/drag_selection.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/rotate_tools.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/tools/select_picking.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/shape_rubber_band.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/rulers.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Scratch bit that marks an item as unselected when the current drag began. TrackMarquee and
// TrackLasso clear it and set it anew through FlagUnselected, the two update functions change the
// selection of flagged items alone, and EndSelectionDrag reads it to tell new selections from old
// ones before clearing it. That is how a shift drag keeps what was selected before.
constexpr uint32_t kInDrag = kItemScratch800;

bool Live(Sketch* s, int32_t i) {
  return s && i >= 0 && i < s->itemCount && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

SkPoint MousePoint() {
  POINT m{};
  QELGetMousePos(&m);
  return SkPoint{m.x, m.y};
}

// Descends into children of selected items too, so the bit reflects an item's own selection flag
// and not that of its group. A null child ends the recursion at the loop condition.
void FlagUnselected(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (!(s->items[i].flags & kItemSelected)) s->items[i].flags |= kInDrag;
    FlagUnselected(GetObjChildSketch(s, i));
  }
}

SkPoint AtomPos(Sketch* s, int32_t a) {
  // Floor rounds negative coordinates down, where a plain cast would go toward zero: -2.5 becomes
  // -3 and not -2, so the rounding has the same direction on both sides of the origin.
  SkRealPoint p = SkGetAtomXY(s, a);
  return SkPoint{static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.y))};
}

// The point that stands for an atom or bond in a drag: the atom's
// position, the bond's midpoint.
bool ChemPoint(Sketch* s, int32_t i, SkPoint* out) {
  if (s->items[i].type == kObjAtom) {
    *out = AtomPos(s, i);
    return true;
  }
  if (s->items[i].type == kObjBond) {
    SkBond* b = SkBondItem(s, i);
    // A bond that lacks a live end atom has no midpoint. The answer false makes the callers test
    // it by its rectangle instead.
    if (!b || !Live(s, b->atom1) || !Live(s, b->atom2)) return false;
    // Halving the difference and adding it to the first atom rounds toward that atom: 10 and 13
    // give 11, while 13 and 10 give 12.
    SkPoint a = AtomPos(s, b->atom1), c = AtomPos(s, b->atom2);
    *out = SkPoint{(c.x - a.x) / 2 + a.x, (c.y - a.y) / 2 + a.y};
    return true;
  }
  return false;
}

bool InRect(SkPoint p, const SkRect& r) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

bool RectInside(const SkRect& in, const SkRect& out) {
  return in.left >= out.left && in.right <= out.right && in.top >= out.top && in.bottom <= out.bottom;
}

SkRect ItemRect(Sketch* s, int32_t i) {
  SkRect r{};
  if (s->items[i].type == kObjDataSgroup) {
    GetObjBounds(s, i, &r);
  } else if (s->items[i].type == kObjSgroup && SkGetSgroupBracketCount(s, i) > 0) {
    SkRect b{};
    SkGetSgroupBracket(s, i, 0, &b);
    // The union starts as a point on the first bracket, because starting from the zeroed rectangle
    // would pull the origin into it. Both corners of a bracket are then added, whichever way round
    // they are stored.
    r = SkRect{b.left, b.top, b.left, b.top};
    for (int32_t k = 0; k < SkGetSgroupBracketCount(s, i); ++k) {
      SkGetSgroupBracket(s, i, k, &b);
      ExtendRectToPoint(&r, SkPoint{b.left, b.top});
      ExtendRectToPoint(&r, SkPoint{b.right, b.bottom});
    }
    return r;
  } else {
    GetObjBoundingBox(s, i, &r);
  }
  return SkNormalRect(r);
}

// Acts only on a change, so the update functions can call it at each pointer step without drawing
// the exclusive-or marks a second time, which would erase them. The order number is reset before
// the item is deselected.
void SetSelected(Sketch* s, int32_t i, bool on) {
  bool is = (s->items[i].flags & kItemSelected) != 0;
  if (on && !is) {
    SelectSketchObject(s, i);
  } else if (!on && is) {
    SetObjSelectOrder(s, i, 0);
    DeselectObject(s, i);
  }
}

// Tests the flagged items afresh against the current rectangle, so one that a shrinking rectangle
// leaves behind is deselected again. A molecule group is not selected here itself: its contents
// are, and SelectToolClick calls PropagateGroupSelection after the drag.
void UpdateMarquee(Sketch* s, const SkRect& r) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].type == kObjMolGroup) {
      UpdateMarquee(GetObjChildSketch(s, i), r);
      continue;
    }
    if (!(s->items[i].flags & kInDrag)) continue;
    SkPoint p{};
    bool inside = ChemPoint(s, i, &p) ? InRect(p, r) : RectInside(ItemRect(s, i), r);
    SetSelected(s, i, inside);
  }
}

bool InPath(const std::vector<POINT>& path, SkPoint p) {
  return XYInPolygon(p.x, p.y, path.data(), static_cast<int32_t>(path.size())) != 0;
}

bool InTriangle(POINT a, POINT b, POINT c, SkPoint p) {
  POINT t[3] = {a, b, c};
  return XYInPolygon(p.x, p.y, t, 3) != 0;
}

// Atoms and bonds are updated incrementally, so this must run exactly once for each point added
// from the third on; a skipped or repeated call would leave their state inverted. With the path
// (0,0), (10,0), (10,10), (5,1), the point (6,4) lies in the first triangle and is selected, then
// lies in the second as well and is deselected, as it is outside the path. Other items are tested
// against the whole path each time.
void UpdateLasso(Sketch* s, const std::vector<POINT>& path, const SkRect& bounds) {
  size_t n = path.size();
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].type == kObjMolGroup) {
      UpdateLasso(GetObjChildSketch(s, i), path, bounds);
      continue;
    }
    if (!(s->items[i].flags & kInDrag)) continue;
    SkPoint p{};
    if (ChemPoint(s, i, &p)) {
      // Each new point adds the triangle (first, previous, new): flipping
      // what lies in it leaves the points inside the path by even-odd.
      if (InTriangle(path[0], path[n - 2], path[n - 1], p))
        SetSelected(s, i, !(s->items[i].flags & kItemSelected));
      continue;
    }
    SkRect r = ItemRect(s, i);
    // The cheap test against the path's bounds comes first, so that items far from the lasso skip
    // the four polygon tests.
    bool meets = !(r.right < bounds.left || r.left > bounds.right || r.bottom < bounds.top || r.top > bounds.bottom);
    bool inside = meets && InPath(path, {r.left, r.top}) && InPath(path, {r.right, r.top}) &&
                  InPath(path, {r.left, r.bottom}) && InPath(path, {r.right, r.bottom});
    SetSelected(s, i, inside);
  }
}

// Drawing the same segment again with the same style removes it, so callers must repeat the exact
// end points. The pen goes back to style 0 for whatever is drawn next.
void XorSegment(POINT a, POINT b, int dotted) {
  QELPenStyle(dotted ? 2 : 0);
  QELMoveTo(a.x, a.y);
  QELLineTo(b.x, b.y);
  QELPenStyle(0);
}

// Answers 0, meaning the rectangle, when the window data cannot be locked. The unlock belongs
// inside the branch because it pairs with a successful lock.
int LassoModeOfWindow() {
  int on = 0;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    on = d->lassoMode;
    UnlockSketchWindowData();
  }
  return on;
}

// Each atom-holding level not inside a selected group: whether the drag's
// new selection took all of it, part of it or none.
void Levels(Sketch* s, std::vector<Sketch*>* whole, std::vector<Sketch*>* part) {
  bool hasAtoms = false;
  int32_t chem = 0, caught = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    int32_t t = s->items[i].type;
    if (t == kObjAtom) hasAtoms = true;
    if (t == kObjAtom || t == kObjBond) {
      ++chem;
      uint32_t f = s->items[i].flags;
      // An atom or bond selected before the drag counts in chem but not in caught. With three
      // atoms and two bonds, five new selections make the level whole and four make it partly
      // caught, even if the fifth item was selected already.
      if ((f & kItemSelected) && (f & kInDrag)) ++caught;
    }
    if (!(s->items[i].flags & kItemSelected))
      if (Sketch* c = GetObjChildSketch(s, i)) Levels(c, whole, part);
  }
  if (!hasAtoms || caught == 0) return;
  (caught == chem ? whole : part)->push_back(s);
}

}  // namespace

// The first pass looks for a bond at the normal handle unit; the second doubles the unit and tries
// atoms before bonds. The unit is shared by the whole handle code, so the path between the two
// SetDoubleHandleUnit calls must not return early. The sketch pointer moves only on a hit, which
// keeps it matched with the returned index.
int32_t PickAtomOrBondInGroup(Sketch** s, int32_t item, SkPoint p) {
  if (!s || !Live(*s, item) || (*s)->items[item].type != kObjMolGroup) return item;
  Sketch* c = GetObjChildSketch(*s, item);
  Sketch* level = nullptr;
  int32_t k = FindBondAtPoint(c, 0, p, &level);
  if (k < 0) {
    SetDoubleHandleUnit(1);
    k = FindAtomAtPoint(c, 0, p, &level);
    if (k < 0) k = FindBondAtPoint(c, 0, p, &level);
    SetDoubleHandleUnit(0);
  }
  if (k < 0) return item;
  *s = level;
  return k;
}

int StartSelectionDrag(Sketch* s, int32_t item, Sketch* level, SkPoint p, int rotate) {
  if (!Live(level, item) || IsObjExcluded(level, item)) return 0;
  int32_t t = level->items[item].type;
  // These kinds are refused before the narrowing step. SelectToolClick reads the 0 as a press that
  // moved nothing, so a shift press can still toggle the item.
  if ((t >= kObjFirst3D && t <= kObjLast3D) || t == kObjSgroup || t == kObjDataSgroup) return 0;
  // Both level and item may change here and must be passed on together, since the index is valid
  // only in its own sketch.
  item = PickAtomOrBondInGroup(&level, item, p);
  return MoveOrRotateSelection(s, item, level, p, rotate);
}

int TrackMarquee(Sketch* s, int32_t kind, SkPoint start, SkRect* out, int32_t penStyle, int32_t) {
  SetToolCursor(kCursorCrossHair);
  QELPenSize(0);
  QELPenStyle(static_cast<uint32_t>(penStyle));
  BeginDragTracking();
  SkRect r{start.x, start.y, start.x, start.y};
  // The band is drawn once before the loop because each step begins by erasing the previous one.
  DrawRubberShape(kind, r);
  TrackRulerCursorPoint(start);
  ClearItemFlagsDeep(s, kInDrag);
  // Must follow any deselection by the caller; items still selected at this point stay unflagged
  // and the drag leaves them alone.
  FlagUnselected(s);
  SkPoint p = start;
  // The release point is the last step.
  for (int moving = 1; moving;) {
    moving = NextDragPoint(&p);
    // Erases the old band before the view can scroll and before the rectangle changes. Drawn
    // later, it would no longer coincide with the pixels it has to cancel.
    DrawRubberShape(kind, r);
    AutoScrollToPoint(&p);
    // A line keeps its direction from start to pointer, while other shapes get ordered edges. The
    // selection test orders the line's rectangle separately.
    r = kind == kShapeLine ? SkRect{start.x, start.y, p.x, p.y} : SkNormalRect(SkRect{start.x, start.y, p.x, p.y});
    DrawRubberShape(kind, r);
    UpdateMarquee(s, SkNormalRect(r));
    TrackRulerCursorPoint(p);
  }
  ShowDragHandle(nullptr);
  DrawRubberShape(kind, r);
  HideRulerCursor();
  QELPenStyle(0);
  EndDragTracking();
  if (out) *out = r;
  // The differences are taken in 64 bits so that distant corners cannot overflow. A drag of 1 by
  // 40 units answers 0 for a rectangle but 1 for a line. The drag flag is still set on return, for
  // EndSelectionDrag to use.
  int64_t w = std::llabs(static_cast<int64_t>(r.right) - r.left), h = std::llabs(static_cast<int64_t>(r.bottom) - r.top);
  return kind == kShapeLine ? (w > 1 || h > 1) : (w > 1 && h > 1);
}

QELGlobalHandle TrackLasso(Sketch* s, SkPoint start, int32_t* count, int32_t) {
  if (count) *count = 0;
  SetToolCursor(kCursorCrossHair);
  QELPenSize(0);
  QELPenStyle(0);
  BeginDragTracking();
  ClearItemFlagsDeep(s, kInDrag);
  FlagUnselected(s);
  std::vector<POINT> path{{start.x, start.y}};
  SkRect bounds{start.x, start.y, start.x, start.y};
  SkRect area{};
  GetVisibleSketchRect(&area);
  bool scrolledAny = false;
  SkPoint p = start;
  // Unlike the marquee, the lasso does not add the point delivered when the loop ends.
  while (NextDragPoint(&p)) {
    // Removes the previous dotted closing segment while path.back() is still its end point, before
    // scrolling and before a new point is added.
    if (path.size() > 2) XorSegment(path[0], path.back(), 1);
    if (AutoScrollToPoint(&p)) scrolledAny = true;
    GetVisibleSketchRect(&area);
    // A pointer outside the visible area is brought a little way inside it: with a left edge of
    // 100, an x of 90 becomes 120. An area without width is left out, as it gives no usable
    // limits.
    if (area.right > area.left) {
      if (p.x < area.left) p.x = area.left + 20;
      if (p.x > area.right) p.x = area.right - 15;
      if (p.y < area.top) p.y = area.top + 12;
      if (p.y > area.bottom) p.y = area.bottom - 12;
    }
    POINT q{p.x, p.y};
    path.push_back(q);
    ExtendRectToPoint(&bounds, p);
    XorSegment(path[path.size() - 2], q, 0);
    if (path.size() > 2) {
      XorSegment(path[0], q, 1);
      UpdateLasso(s, path, bounds);
    }
  }
  if (scrolledAny) InvalidateSketchArea();
  // The closing segment goes here, but the solid segments stay on screen until the caller passes
  // the path to EraseLassoPath.
  if (path.size() > 2) XorSegment(path[0], path.back(), 1);
  EndDragTracking();
  if (path.size() < 3) {
    // Too short for a lasso: its segment goes and the press is a click.
    if (path.size() == 2) XorSegment(path[0], path[1], 0);
    // With fewer than three points UpdateLasso has never run, so there is no selection to undo,
    // just the flags to clear.
    ClearItemFlagsDeep(s, kInDrag);
    return 0;
  }
  int32_t n = static_cast<int32_t>(path.size());
  // On success the handle passes to the caller, who must free it; LassoSelect does so through
  // EraseLassoPath. If locking fails it is freed here and the count stays 0.
  QELGlobalHandle h = NewPointArray(n);
  int32_t got = 0;
  SkPoint* pts = LockObjPoints(h, &got);
  if (!pts) {
    if (h) qelGlobalFree(h);
    ClearItemFlagsDeep(s, kInDrag);
    return 0;
  }
  for (int32_t k = 0; k < n; ++k) pts[k] = SkPoint{path[k].x, path[k].y};
  QELGlobalUnlock(h);
  if (count) *count = n;
  return h;
}

// Must run while the drag flags are still set. A single partly caught molecule keeps its partial
// selection, since parts are dropped only when another level was caught whole. Items selected
// before the drag are kept in either case.
void EndSelectionDrag(Sketch* s) {
  std::vector<Sketch*> whole, part;
  Levels(s, &whole, &part);
  if (!whole.empty() && !part.empty()) {
    for (Sketch* lvl : part)
      for (int32_t i = 0; i < lvl->itemCount; ++i) {
        uint32_t f = lvl->items[i].flags;
        if (Live(lvl, i) && (f & kItemSelected) && (f & kInDrag)) DeselectObject(lvl, i);
      }
  }
  ClearItemFlagsDeep(s, kInDrag);
}

int MarqueeSelect(Sketch* s, SkPoint p, int32_t tool, int deselectFirst) {
  // Comes before tracking because the drag leaves alone whatever is selected when it starts.
  if (deselectFirst) DeselectAll(s);
  SetModalTool(0);
  SkRect r{};
  if (TrackMarquee(s, kShapeRect, p, &r, 2, tool)) return 1;
  SetPastePoint(p);
  return 0;
}

int LassoSelect(Sketch* s, SkPoint p, int32_t tool, int deselectFirst) {
  if (deselectFirst) DeselectAll(s);
  SetModalTool(0);
  int32_t n = 0;
  QELGlobalHandle path = TrackLasso(s, p, &n, tool);
  if (!path) {
    SetPastePoint(p);
    return 0;
  }
  // Closing is 0 because TrackLasso has already removed the dotted segment; drawing it once more
  // would make it appear again.
  EraseLassoPath(path, 0);
  return 1;
}

// Takes ownership of the path: the handle is freed even when its points could not be locked, and
// must not be used afterwards.
void EraseLassoPath(QELGlobalHandle path, int closing) {
  int32_t got = 0;
  SkPoint* pts = LockObjPoints(path, &got);
  QELRubberBand(1);
  for (int32_t k = 1; pts && k < got; ++k) {
    QELMoveTo(pts[k - 1].x, pts[k - 1].y);
    QELLineTo(pts[k].x, pts[k].y);
  }
  if (closing && pts && got > 2) {
    QELMoveTo(pts[got - 1].x, pts[got - 1].y);
    QELLineTo(pts[0].x, pts[0].y);
  }
  QELRubberBand(0);
  if (pts) QELGlobalUnlock(path);
  qelGlobalFree(path);
}

namespace {

// With the 2D Rotate tool the centre marker follows a changed selection.
void FollowSelectionWithRotationCentre(Sketch* s, int rotate) {
  if (!rotate) return;
  SetRotationCentrePending(1);
  PlaceRotationCentre(s);
}

}  // namespace

// The tests run in order of priority: the modal 3D pick, the rotation centre marker, then handles
// and bodies of selected objects, and last a search among the objects under the pointer or a drag
// on empty space. The first two return early and so skip the group propagation at the end.
void SelectToolClick(Sketch* s, int32_t mode, int32_t, int shift, int alt, int, int rotate) {
  if (!s) return;
  SkPoint p = MousePoint();
  if (GetModalTool() == tid::kModal3DPick) {
    Sketch* level = nullptr;
    int32_t k = FindObjectAtPoint(s, p, alt ? 1u : 0u, mode, &level);
    if (k >= 0) {
      ToggleSelection(level, k);
    } else {
      DeselectAll(s);
      SetModalTool(0);
    }
    return;
  }
  // A press on the 2D Rotate tool's centre marker moves the marker.
  if (rotate && PointInRotationCentreMarker(p)) {
    DragRotationCentre(s);
    return;
  }
  int32_t part = -1, handle = 0;
  Sketch* level = nullptr;
  int32_t item = FindSelectedHandleAtPoint(s, p, &part, &handle, 1, &level);
  bool move = item >= 0 && !alt && (part == kHitBody || part == kHitAtom || part == kHitBond);
  // A selected S-group moves only by its brackets. A press elsewhere in its body goes on to the
  // search below, so objects within it can still be picked.
  if (move && part == kHitBody && level->items[item].type == kObjSgroup && FindBracketAtPoint(level, item, p) < 0)
    move = false;
  // With shift, the selected body must also be what a plain search finds at this point. Otherwise
  // the press is meant for the other object and toggles that one.
  if (move && shift && part == kHitBody) {
    Sketch* other = nullptr;
    if (FindObjectAtPoint(s, p, 0, mode, &other) != item) move = false;
  }
  int moved = 0;
  bool usable = item >= 0 && !IsObjExcluded(level, item);
  if (usable && part == kHitControlPoint) {
    DragControlPoint(level, item, p, handle);
    moved = 1;
  } else if (usable && part == kHitCrop) {
    DragCropFrame(level, item, handle);
    moved = 1;
  } else if (usable && part == kHitResize) {
    if (rotate) {
      moved = MoveOrRotateSelection(s, item, level, p, 1);
    } else {
      moved = ResizeSelectionDrag(level, item, handle);
      // A resized arrow, or one whose end was dragged, may point at other
      // objects now.
      if (moved) UpdateReactionArrowsOfSet(level, kItemSelected);
    }
  } else if (move) {
    int32_t bracket = part == kHitBody && level->items[item].type == kObjSgroup && SkGetSgroupType(level, item) >= 3
                          ? FindBracketAtPoint(level, item, p)
                          : -1;
    if (bracket >= 0)
      moved = DragSgroupBracket(level, item, bracket, p);
    else
      moved = StartSelectionDrag(s, item, level, p, rotate);
    // A shift press on a selected object deselects it only if no drag followed, so the drag has to
    // be tried first.
    if (!moved && shift) {
      ToggleSelection(level, item);
      FollowSelectionWithRotationCentre(s, rotate);
    }
  } else if (!(part == kHit3D || part == kHitDataValue) || alt || shift) {
    Sketch* picked = nullptr;
    int32_t k = FindObjectAtPoint(s, p, alt ? 1u : 0u, mode, &picked);
    if (k < 0) {
      bool lasso = rotate ? !Is3DRotateMode() : LassoModeOfWindow() != 0;
      if (lasso)
        LassoSelect(s, p, mode, !shift);
      else
        MarqueeSelect(s, p, mode, !shift);
      // Also needed when the press was just a click, because TrackMarquee leaves its flags set in
      // that case.
      EndSelectionDrag(s);
      FollowSelectionWithRotationCentre(s, rotate);
    } else {
      // The old selection goes before the toggle, so a plain press ends with the object selected,
      // if it may be, and the drag below can move it in the same gesture.
      if (!shift) DeselectAll(s);
      ToggleSelection(picked, k);
      FollowSelectionWithRotationCentre(s, rotate);
      if (!shift && mode != tid::k2DRotate && mode != tid::kRoundRect && picked->items[k].type == kObjSgroup &&
          FindBracketAtPoint(picked, k, p) >= 0)
        SetToolCursor(kCursorHand);
      moved = StartSelectionDrag(s, k, picked, p, rotate);
    }
  }
  // Asks for marks only when nothing was moved.
  PropagateGroupSelection(s, moved ? 0 : 1, mode);
}

void EraserToolClick(Sketch* s, int32_t mode) {
  if (!s) return;
  DeselectAll(s);
  SkPoint p = MousePoint();
  Sketch* level = nullptr;
  int32_t k = FindObjectAtPoint(s, p, 0, mode, &level);
  if (k < 0) {
    if (MarqueeSelect(s, p, mode, 1)) {
      EndSelectionDrag(s);
      EditCutCopyClear(s, kClipClear);
    }
    return;
  }
  if (IsObjExcluded(level, k)) return;
  // Sets the flag directly and not through SelectSketchObject, so no marks are drawn for an object
  // that the clear command takes next. The earlier DeselectAll keeps other objects out of that
  // command.
  level->items[k].flags |= kItemSelected;
  EditCutCopyClear(s, kClipClear);
}

