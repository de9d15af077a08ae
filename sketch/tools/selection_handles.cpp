// The handle unit, handle squares and the selection marks of each kind
// of object, drawn in exclusive-or so that a second call erases them.
#include "sketch/tools/selection_handles.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/hover.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/nostruct_drawing.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/chiral_flag.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/font_description.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/rlogic_drawing.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/query3d/draw3d.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <initializer_list>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Half the side of a size-1 handle. MakeHandleRect turns it into the square that is both drawn and
// hit-tested, so a temporary change affects both, and marks must be erased at the same unit they
// were drawn with.
int32_t g_handleUnit = kInitialHandleUnit;
int32_t g_smallHandleUnit = kInitialHandleUnit;
// While set, the marks are grey outlines in place of inverted squares. The mode has to be the same
// for drawing and erasing, as the two shapes do not cancel each other.
int g_hoverMarks = 0;

constexpr int32_t kTextTool = 1010;

void DrawObjectMarks(Sketch* s, int32_t item);

int32_t Clamp32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// Keeps the small unit at five eighths of the normal one, rounded down: 40 gives 25, and 5 gives
// 3.
void SetUnit(int32_t h) {
  g_handleUnit = h;
  g_smallHandleUnit = h * 5 / 8;
}

// Inverting the same rectangle again restores the pixels, so a mark is erased by repeating the
// call with equal coordinates.
void InvertInclusive(const SkRect& r) {
  RECT q = {r.left, r.top, r.right, r.bottom};
  QELInvertRect(&q);
}

// Negative amounts shrink the rectangle, as AtomMarks uses it. The sums are formed in 64 bits and
// clamped, so edges near the limits do not wrap round.
SkRect Grown(const SkRect& r, int32_t dx, int32_t dy) {
  return {Clamp32(static_cast<int64_t>(r.left) - dx), Clamp32(static_cast<int64_t>(r.top) - dy),
          Clamp32(static_cast<int64_t>(r.right) + dx), Clamp32(static_cast<int64_t>(r.bottom) + dy)};
}

// A grey outline two device pixels larger than the rectangle.
void GreyAround(const SkRect& r) { DrawGreyRect(Grown(r, QELXVirtual(2), QELYVirtual(2))); }

// The two ends of a straight line: size-1 handles, or its band while
// hovering.
void SegmentEndMarks(SkPoint a, SkPoint b) {
  if (g_hoverMarks) {
    DrawSegmentMark(a, b);
    return;
  }
  DrawHandle(a.x, a.y, 1);
  DrawHandle(b.x, b.y, 1);
}

// A line's handles stand at its two ends, where the hit test finds them.
void LineMarks(Sketch* s, int32_t item) {
  SkPoint a = {0, 0}, b = {0, 0};
  GetLineHandlePoints(s, item, &a, &b);
  if (IsCurvedArrow(s, item)) {
    if (!g_hoverMarks) {
      DrawHandle(a.x, a.y, 1);
      DrawHandle(b.x, b.y, 1);
    } else {
      DrawSegmentMark(a, b);
    }
    return;
  }
  SegmentEndMarks(a, b);
}

void BondMarks(Sketch* s, int32_t item) {
  auto* b = SkRec<SkBond>(s, item);
  SkPoint p1 = {0, 0}, p2 = {0, 0};
  if (SkValidItem(s, b->atom1) && SkType(s, b->atom1) == kObjAtom) {
    auto* a = SkRec<SkAtom>(s, b->atom1);
    p1 = {a->xInt, a->yInt};
  }
  if (SkValidItem(s, b->atom2) && SkType(s, b->atom2) == kObjAtom) {
    auto* a = SkRec<SkAtom>(s, b->atom2);
    p2 = {a->xInt, a->yInt};
  }
  // If the four drawn coordinates are all zero, the bond counts as having no drawn ends and the
  // band runs between the atom positions.
  if (g_hoverMarks) {
    // The band follows the bond as drawn, short of its atoms' labels.
    if (b->drawnEnd1.x || b->drawnEnd1.y || b->drawnEnd2.x || b->drawnEnd2.y)
      DrawSegmentMark(b->drawnEnd1, b->drawnEnd2);
    else
      DrawSegmentMark(p1, p2);
    return;
  }
  // The 64-bit sum matters for large coordinates: two of 2,000,000,000 add up to more than 32 bits
  // hold, though their midpoint fits. Size 0 selects the small handle.
  DrawHandle(Clamp32((static_cast<int64_t>(p1.x) + p2.x) / 2), Clamp32((static_cast<int64_t>(p1.y) + p2.y) / 2), 0);
}

void AtomMarks(Sketch* s, int32_t item) {
  SkRect r;
  GetAtomRect(s, item, &r);
  if (g_hoverMarks) {
    GreyAround(r);
    return;
  }
  InvertInclusive(Grown(r, -1, -1));
}

// The frame needs exclusive-or switched on, and the previous mode is put back before the handles,
// which invert by themselves.
void CropFrame(Sketch* s, int32_t item) {
  SkRect c;
  GetObjCropRect(s, item, &c);
  int was = QELXOR(1);
  QELPenSize(0);
  RECT q = {c.left, c.top, c.right, c.bottom};
  QELFrameRect(&q);
  QELXOR(was);
  DrawRectHandles(c, 1);
}

}  // namespace

int32_t GetHandleUnit() { return g_handleUnit; }
int32_t GetSmallHandleUnitForTest() { return g_smallHandleUnit; }

// Derives the unit from the system size, two fifths of it in whole numbers: 16 gives 32 / 5 = 6,
// which is then converted to sketch units. This is also the way back from a doubled or shrunk
// unit.
void RecomputeHandleUnit() {
  int32_t w = QELSysXSize(1);
  SetUnit(QELXVirtual(2 * w / 5));
}

// Gives both units the same value, so until the next SetUnit the small handle is as large as the
// normal one.
void ResetHandleUnitForTest() {
  g_handleUnit = kInitialHandleUnit;
  g_smallHandleUnit = kInitialHandleUnit;
}

// Switching on doubles the current unit, so two calls in a row would make it four times as large.
// Switching off recomputes the unit and does not halve it, hence one call with 0 is enough to end
// the mode.
void SetDoubleHandleUnit(int on) {
  if (on) {
    SetUnit(Clamp32(static_cast<int64_t>(g_handleUnit) * 2));
    return;
  }
  RecomputeHandleUnit();
}

void SetHoverMarkMode(int on) { g_hoverMarks = on ? 1 : 0; }
int IsHoverMarkMode() { return g_hoverMarks; }

// The square reaches n units to each side of the point, and n = 0 stands for the small unit. With
// a unit of 40 set through SetUnit, a handle at x = 100 spans 75 to 125 for n = 0, 60 to 140 for n
// = 1 and 20 to 180 for n = 2.
void MakeHandleRect(SkRect* out, int32_t x, int32_t y, int32_t n) {
  int64_t d = n == 0 ? g_smallHandleUnit : static_cast<int64_t>(n) * g_handleUnit;
  *out = {Clamp32(x - d), Clamp32(y - d), Clamp32(x + d), Clamp32(y + d)};
}

// The edges count as hits. Sharing MakeHandleRect with DrawHandle keeps the sensitive area equal
// to the inverted square for the same n and unit.
int PtInHandle(SkPoint p, int32_t x, int32_t y, int32_t n) {
  SkRect r;
  MakeHandleRect(&r, x, y, n);
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom ? 1 : 0;
}

void InflateByHandle(SkRect* r) { *r = Grown(*r, g_handleUnit, g_handleUnit); }

void DrawHandle(int32_t x, int32_t y, int32_t n) {
  // Hovering ignores n and outlines a size-2 square, extended by one device pixel at the right and
  // bottom.
  if (g_hoverMarks) {
    SkRect r;
    MakeHandleRect(&r, x, y, 2);
    r.right = Clamp32(static_cast<int64_t>(r.right) + QELXVirtual(1));
    r.bottom = Clamp32(static_cast<int64_t>(r.bottom) + QELYVirtual(1));
    DrawGreyRect(r);
    return;
  }
  SkRect r;
  MakeHandleRect(&r, x, y, n);
  InvertInclusive(r);
}

void DrawHandleAtPoint(SkPoint p) { DrawHandle(p.x, p.y, 1); }

void DrawRectHandles(const SkRect& r, int middles) {
  if (g_hoverMarks) {
    DrawGreyRect(Grown(r, QELXVirtual(1), QELYVirtual(1)));
    return;
  }
  // Must stay alive until the last handle is drawn: its destructor restores the unit, and a small
  // rectangle needs the reduced one for its middle handles as well.
  SmallObjectUnit unit(r);
  DrawHandle(r.left, r.top, 1);
  DrawHandle(r.left, r.bottom, 1);
  DrawHandle(r.right, r.top, 1);
  DrawHandle(r.right, r.bottom, 1);
  if (!middles) return;
  RECT q = {r.left, r.top, r.right, r.bottom};
  POINT c;
  QELCalcCenter(&q, &c);
  DrawHandle(r.left, c.y, 1);
  DrawHandle(r.right, c.y, 1);
  DrawHandle(c.x, r.top, 1);
  DrawHandle(c.x, r.bottom, 1);
}

void DrawRectSelectionMark(const SkRect& rect) { DrawRectHandles(rect, 0); }

// For anything but a curved arrow the bounds are read as two end points, left/top first. They are
// not put in order, since that could turn a rising line into a falling one.
void GetLineHandlePoints(Sketch* s, int32_t item, SkPoint* a, SkPoint* b) {
  if (IsCurvedArrow(s, item)) {
    POINT pa, pb;
    CurvedArrowEndMidpoints(s, item, &pa, &pb);
    *a = {pa.x, pa.y};
    *b = {pb.x, pb.y};
  } else {
    SkRect g{};
    GetObjBounds(s, item, &g);
    *a = {g.left, g.top};
    *b = {g.right, g.bottom};
  }
}

void DrawSegmentMark(SkPoint a, SkPoint b) {
  double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  double len = std::sqrt(dx * dx + dy * dy);
  double d = 2.0 * g_handleUnit;
  // The offset stands at right angles to the segment and is two units long. With a unit of 10, the
  // segment (0,0) to (100,0) gives the corners (0,20), (100,20), (100,-20) and (0,-20). For zero
  // length a vertical offset is used, which avoids dividing by zero and still leaves a visible
  // mark.
  double nx = len > 0 ? -dy / len * d : 0, ny = len > 0 ? dx / len * d : d;
  auto at = [](double x, double y) { return SkPoint{Clamp32(static_cast<int64_t>(x)), Clamp32(static_cast<int64_t>(y))}; };
  SkPoint quad[4] = {at(a.x + nx, a.y + ny), at(b.x + nx, b.y + ny), at(b.x - nx, b.y - ny), at(a.x - nx, a.y - ny)};
  DrawGreyOutline(quad, 4);
}

void DrawLabelMark(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || !s->items[item].rec) return;
  SkRect r = SkHeader(s, item)->bounds;
  if (g_hoverMarks) {
    GreyAround(r);
    return;
  }
  InvertInclusive(r);
}

int HasMiddleHandles(int32_t type) {
  return type == kObjRLogic || type == kObjCircArc || type == kObjNoStruct || type == kObjDataSgroup ? 0 : 1;
}

// A shown label without attachment bits uses its stored bounds. Otherwise a positive horizontal
// margin gives a box around the atom position, and without one the small handle square is used, so
// the rectangle also depends on the current handle unit.
void GetAtomRect(Sketch* s, int32_t item, SkRect* out) {
  auto* a = SkRec<SkAtom>(s, item);
  uint32_t attach = SkAtomField(a->flags, kAtomShiftRGroupAtch, 3);
  if (AtomRecLabelShown(a) && attach == 0) {
    *out = a->hdr.bounds;
    return;
  }
  if (a->labelMarginX > 0) {
    *out = Grown({a->xInt, a->yInt, a->xInt, a->yInt}, a->labelMarginX, a->labelMarginY);
    return;
  }
  MakeHandleRect(out, a->xInt, a->yInt, 0);
}

namespace {

// A hidden sequence bond shows while it is selected: drawn once more in
// exclusive-or (the outline mode does not consult the sequence display).
void SequenceBondMark(Sketch* s, int32_t item) {
  if (GetSequenceShowField(kShowSequenceBonds) || !IsSequenceBond(s, item)) return;
  int was = QELXOR(1);
  DrawBond(s, item, kDrawOwnPen | kDrawOutline);
  QELXOR(was);
}

void SgroupMarks(Sketch* s, int32_t item) {
  // A leaving group gets no marks at all, neither on selection nor while hovering.
  if (IsLeavingGroup(s, item)) return;
  DrawSgroupSelectionMarks(s, item);
  // A hidden S-group is drawn for as long as the pointer hovers over it; exclusive-or lets the
  // second call take it away again.
  if (g_hoverMarks && IsSgroupHidden(s, item)) {
    int was = QELXOR(1);
    DrawSgroup(s, item, kDrawNormal);
    QELXOR(was);
  }
}

// The canvas cursor follows the marked object: the I-beam for a text with
// the Text tool, else the tool's own cursor; set only when it changes.
void MarkCursor(Sketch* s, int32_t item) {
  if (!GetSketchWindow()) return;
  int32_t type = SkType(s, item);
  bool text = type == kObjText || type == kObjDataSgroup;
  if (GetCurrentTool() == kTextTool && text) {
    RecordTextBeamCursor();
    return;
  }
  ForgetTextBeamCursor(false);
  int32_t kind = GetLastToolCursorKind();
  if (kind != GetCurrentCursorKind()) SetToolCursor(kind);
}

bool IsStraightCircArc(Sketch* s, int32_t item) {
  return SkType(s, item) == kObjCircArc && IsArcStraight(SkRec<SkGraphicRec>(s, item));
}

}  // namespace

// Checks the item once for the whole mark code, as DrawObjectMarks reads the record without
// testing it. Because the marks are exclusive-or, the item's geometry must not change between the
// call that draws and the call that erases.
void DrawSelectionMarks(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || !s->items[item].rec) return;
  DrawObjectMarks(s, item);
  MarkCursor(s, item);
}

namespace {
void DrawObjectMarks(Sketch* s, int32_t item) {
  int32_t type = SkType(s, item);
  uint32_t flags = s->items[item].flags;
  // Crop mode replaces the usual marks entirely, whatever the object's type.
  if (flags & kItemCropMode) {
    CropFrame(s, item);
    return;
  }
  SkRect box = SkHeader(s, item)->bounds;
  bool straightArc = IsStraightCircArc(s, item);
  // Control point handles come in addition to the marks from the switch below, so a polygon gets
  // both its points and the handles of its box. Hovering leaves them out, and a straight arc shows
  // just its two ends.
  if (HasControlPointHandles(type) && !straightArc && !g_hoverMarks) {
    SmallObjectUnit unit(box);
    // An object small enough to shrink the unit gets no control point handles, which would crowd
    // its box. The scope ends before the switch, so the unit is restored by the time the box
    // handles are sized.
    if (!unit.shrunk()) {
      int32_t n = GetObjNumCtrlPoints(s, item);
      for (int32_t k = 1; k <= n; ++k) {
        SkPoint p = {0, 0};
        GetObjCtrlPoint(s, item, k, &p);
        DrawHandle(p.x, p.y, 1);
      }
    }
  }
  if (straightArc) {
    SkRect g;
    GetObjBounds(s, item, &g);
    SegmentEndMarks(SkPoint{g.left, g.top}, SkPoint{g.right, g.bottom});
    return;
  }
  switch (type) {
    case kObjLine: case kObjRxnArrow:
      LineMarks(s, item);
      return;
    case kObjBond:
      BondMarks(s, item);
      SequenceBondMark(s, item);
      return;
    case kObjAtom:
      AtomMarks(s, item);
      return;
    case kObjSgroup:
      SgroupMarks(s, item);
      return;
    case kObjDataSgroup: {
      SkRect g;
      GetObjBounds(s, item, &g);
      DrawRectHandles(g, 0);
      // And the marks of the value's tags at its members.
      DrawDataSgroupTags(s, item, 0, nullptr, SkPoint{0, 0});
      return;
    }
    case kObjChiral: case kObjRGroupLabel:
      DrawLabelMark(s, item);
      return;
    case kObjMolGroup: {
      Sketch* c = GetObjChildSketch(s, item);
      // Middle handles appear when the group holds a bond or more than one live item. A group
      // around a single atom, or one without a child sketch, gets corners only.
      bool middles = false;
      if (c) {
        int32_t live = 0;
        for (int32_t i = 0; i < c->itemCount; ++i) {
          if (!c->items[i].rec || (c->items[i].flags & kItemDeleted)) continue;
          ++live;
          if (SkType(c, i) == kObjBond) middles = true;
        }
        if (live > 1) middles = true;
      }
      DrawRectHandles(box, middles ? 1 : 0);
      return;
    }
    default:
      // Tested after the named cases, so a type listed above keeps its own marks even if its
      // number lies in this range.
      if (type >= kObjFirst3D) {
        Draw3DMarks(s, item);
        return;
      }
      DrawRectHandles(box, HasMiddleHandles(type));
      return;
  }
}
}  // namespace

// Limits the unit to an eighth of the shorter side, counting both edges. With a unit of 10, a box
// from 0 to 39 by 0 to 199 is 40 wide, so the unit drops to 5; a shorter side of 100 would allow
// 12 and change nothing. Below 8 the unit becomes 0 and a handle shrinks to its centre point.
SmallObjectUnit::SmallObjectUnit(const SkRect& r) {
  int64_t w = static_cast<int64_t>(r.right) - r.left + 1, h = static_cast<int64_t>(r.bottom) - r.top + 1;
  int64_t eighth = std::min(std::llabs(w), std::llabs(h)) / 8;
  if (g_handleUnit > eighth) {
    shrunk_ = true;
    SetUnit(static_cast<int32_t>(eighth));
  }
}

SmallObjectUnit::~SmallObjectUnit() {
  // The unit is recomputed and not taken from a saved value, so a doubling in force before the
  // object was created does not return.
  if (shrunk_) RecomputeHandleUnit();
}

int HasControlPointHandles(int32_t type) {
  switch (type) {
    case kObjRoundRect: case kObjPolygon: case kObjArc: case kObjSpline: case kObjBracketRect:
    case kObjCircArc: case kObjSmoothSpline: case kObjSgroup: case kObjDataSgroup:
      return 1;
    default:
      return 0;
  }
}
