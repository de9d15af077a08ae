// Hit tests of each kind of object, the searches by kind and the handle
// search of the select tools.
#include "sketch/tools/hit_testing.h"

#include "core/geometry/plane_geometry.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/query3d/draw3d.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/arrow_tools.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <climits>
#include <vector>
#include <cstdlib>

namespace {

constexpr int32_t kRotateTool = 1001;
constexpr int32_t kBracketTool = 1115;
constexpr int32_t kBand = 100;     // half width of the hit band of hollow boxes and ellipses
constexpr int32_t kArcBand = 50;   // the same for arcs
constexpr int32_t kBracketHandleMargin = 30;

// Holds a 64-bit result to the 32-bit range instead of letting it wrap, for coordinates near the
// limits.
int32_t Clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v); }

RECT ToRect(const SkRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// Negative amounts shrink the rectangle. Shrinking by more than half its size turns it inside out,
// and InRect then holds for no point.
SkRect Grow(const SkRect& r, int32_t dx, int32_t dy) {
  return {Clamp32(static_cast<int64_t>(r.left) - dx), Clamp32(static_cast<int64_t>(r.top) - dy),
          Clamp32(static_cast<int64_t>(r.right) + dx), Clamp32(static_cast<int64_t>(r.bottom) + dy)};
}

// All four edges belong to the rectangle. It expects left not above right and top not above
// bottom, hence the normalised rectangles of Geometry and Box.
bool InRect(SkPoint p, const SkRect& r) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// Also the guard for a null sketch, an index out of range and an item without a record, so the
// tests that start with it accept any index.
bool Live(Sketch* s, int32_t i) {
  return s && i >= 0 && i < s->itemCount && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

int32_t TypeOf(Sketch* s, int32_t i) { return s->items[i].type; }
bool Selected(Sketch* s, int32_t i) { return (s->items[i].flags & kItemSelected) != 0; }

SkRect Geometry(Sketch* s, int32_t i) {
  SkRect r{};
  GetObjBounds(s, i, &r);
  return SkNormalRect(r);
}

SkRect Box(Sketch* s, int32_t i) {
  SkRect r{};
  GetObjBoundingBox(s, i, &r);
  return SkNormalRect(r);
}

SkRect HandleSquare(SkPoint p, int32_t n) {
  SkRect r;
  MakeHandleRect(&r, p.x, p.y, n);
  return r;
}

// Whether the segment crosses the size-2 handle square around the point.
bool SegmentNear(SkPoint p, SkPoint a, SkPoint b) {
  // The line is tested against a square, so the tolerance follows the handle size rather than a
  // fixed distance.
  RECT sq = ToRect(HandleSquare(p, 2));
  return QELInceptLine(&sq, a.x, a.y, b.x, b.y) != 0;
}

bool PolylineNear(Sketch* s, int32_t i, SkPoint p, bool closed) {
  int32_t n = GetObjPointCount(s, i);
  for (int32_t k = 0; k + 1 < n; ++k)
    if (SegmentNear(p, GetPolyPoint(s, i, k), GetPolyPoint(s, i, k + 1))) return true;
  // The closing segment runs from the last point to the first and needs at least two points.
  return closed && n > 1 && SegmentNear(p, GetPolyPoint(s, i, n - 1), GetPolyPoint(s, i, 0));
}

bool InsidePolygon(Sketch* s, int32_t i, SkPoint p) {
  int32_t n = GetObjPointCount(s, i);
  // Fewer than three points enclose nothing.
  if (n < 3) return false;
  std::vector<POINT> v(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    SkPoint q = GetPolyPoint(s, i, k);
    v[static_cast<size_t>(k)] = POINT{q.x, q.y};
  }
  return PointInPolygon(POINT{p.x, p.y}, v.data(), n) != 0;
}

bool InOval(SkPoint p, const SkRect& r) {
  RECT q = ToRect(r);
  return PointInOval(POINT{p.x, p.y}, &q) != 0;
}

bool Filled(Sketch* s, int32_t i) { return SkRec<SkObjHeader>(s, i)->fillStyle > 0; }

// A box outline: a band on either side of it for large boxes.
bool HitBoxOutline(const SkRect& r, SkPoint p) {
  // A box 300 wide and high is hit up to 100 outside or inside its outline, leaving a free middle.
  // At 150 the shrunken rectangle is inside out, so the whole inside counts. With either side at
  // 100 or less, the plain rectangle decides.
  if (r.bottom - r.top > kBand && r.right - r.left > kBand)
    return InRect(p, Grow(r, kBand, kBand)) && !InRect(p, Grow(r, -kBand, -kBand));
  return InRect(p, r);
}

bool HitLine(Sketch* s, int32_t i, SkPoint p) {
  // A curved arrow is tested by the four-cornered area around it, since the straight line between
  // its ends would miss the curve.
  if (IsCurvedArrow(s, i)) {
    POINT c[4];
    CurvedArrowCorners(s, i, c);
    return PointInPolygon(POINT{p.x, p.y}, c, 4) != 0;
  }
  SkRect g{};
  // The bounds are used as stored, because their corners are the line's ends. Normalising would
  // flip a line from (0,100) to (100,0) into one from (0,0) to (100,100).
  GetObjBounds(s, i, &g);
  return SegmentNear(p, {g.left, g.top}, {g.right, g.bottom});
}

bool HitArc(Sketch* s, int32_t i, SkPoint p) {
  // A selected arc can be taken anywhere in its box, an unselected one only near its curve.
  if (Selected(s, i)) return InRect(p, Box(s, i));
  SkRect e = Geometry(s, i);
  // The band below follows the whole ellipse; the box keeps out the points of it that lie outside
  // the arc's own box.
  if (!InRect(p, Box(s, i))) return false;
  if (e.bottom - e.top > kArcBand && e.right - e.left > kArcBand)
    return InOval(p, Grow(e, kArcBand, kArcBand)) && !InOval(p, Grow(e, -kArcBand, -kArcBand));
  return InOval(p, e);
}

// The drawn ends of a bond; before its first drawing, its atoms' positions.
void BondEnds(Sketch* s, const SkBond* b, SkPoint* e1, SkPoint* e2) {
  *e1 = b->drawnEnd1;
  *e2 = b->drawnEnd2;
  if (e1->x == 0 && e1->y == 0 && e2->x == 0 && e2->y == 0) {
    if (SkAtom* a = SkAtomItem(s, b->atom1)) *e1 = {a->xInt, a->yInt};
    if (SkAtom* a = SkAtomItem(s, b->atom2)) *e2 = {a->xInt, a->yInt};
  }
}

// The handle square around the position counts even when a label is drawn. Bounds that are all
// zero mean there is no label area to test.
bool HitAtom(Sketch* s, int32_t i, SkPoint p) {
  SkAtom* a = SkAtomItem(s, i);
  if (!a) return false;
  if (PtInHandle(p, a->xInt, a->yInt, 2)) return true;
  const SkRect& b = a->hdr.bounds;
  return !SkRectIsZero(b) && InRect(p, SkNormalRect(b));
}

bool HitBond(Sketch* s, int32_t i, SkPoint p) {
  SkBond* b = SkBondItem(s, i);
  if (!b || SkBondIsStub(b)) return false;
  int32_t h2 = 2 * GetHandleUnit();
  // A cheap refusal by the stored bounds, widened by two handle units, before the exact test.
  if (!SkRectIsZero(b->hdr.bounds) && !InRect(p, Grow(SkNormalRect(b->hdr.bounds), h2, h2))) return false;
  SkPoint e1, e2;
  BondEnds(s, b, &e1, &e2);
  if (!SegmentNear(p, e1, e2)) return false;
  SkRect span = SkNormalRect(SkRect{e1.x, e1.y, e2.x, e2.y});
  // Keeps the hit between the ends, but gives flat bonds some room. With h2 at 20, a level bond
  // from (0,0) to (200,0) keeps its width and accepts y from -20 to 20; without this its span
  // would be a line without height.
  if (static_cast<int64_t>(span.right) - span.left < 2 * static_cast<int64_t>(h2)) span = Grow(span, h2, 0);
  if (static_cast<int64_t>(span.bottom) - span.top < 2 * static_cast<int64_t>(h2)) span = Grow(span, 0, h2);
  if (!InRect(p, span)) return false;
  // Atoms win over their bonds.
  if (Live(s, b->atom1) && HitAtom(s, b->atom1, p)) return false;
  if (Live(s, b->atom2) && HitAtom(s, b->atom2, p)) return false;
  return true;
}

// Types below 3 are taken as a whole, the others by their brackets. A hit on the latter also
// stores which bracket was met, so the test changes the S-group's record.
bool HitSgroupItem(Sketch* s, int32_t i, SkPoint p) {
  int32_t type = SkGetSgroupType(s, i);
  if (Selected(s, i)) {
    if (type < 3) return InRect(p, Box(s, i));
    // With the rotate tool, a selected S-group of these types does not answer.
    if (GetCurrentTool() == kRotateTool) return false;
    int32_t k = FindBracketAtPoint(s, i, p);
    // Stored counting from 1. An unselected S-group hit away from its brackets stores 0 below, as
    // the search then gives -1.
    if (k >= 0) SkSetSgroupHitBracket(s, i, k + 1);
    return k >= 0;
  }
  // One open in a residue window is edited there, not here.
  if (SkIsSgroupBeingEdited(s, i) || IsLeavingGroup(s, i)) return false;
  if (type < 3 && GetCurrentTool() == kBracketTool) return false;
  if (!HitSgroup(s, i, p)) return false;
  if (type >= 3) SkSetSgroupHitBracket(s, i, FindBracketAtPoint(s, i, p) + 1);
  return true;
}

// The tags a data S-group shows at its members are its value as drawn;
// they are measured in the window's fonts, so a search outside a drawing
// bracket opens one.
bool HitDataTags(Sketch* s, int32_t i, SkPoint p) {
  if (!GetDataSgroupTag(s, i) || !GetSketchWindow()) return false;
  const bool open = !IsVirtualDrawing();
  if (open) BeginSketchDrawing();
  int hit = DrawDataSgroupTags(s, i, 3, nullptr, p);
  if (open) EndSketchDrawing();
  return hit != 0;
}

// The kinds that are looked for inside molecule groups. A search for another kind stays on its own
// level.
bool IsChemKind(int32_t kind) {
  return (kind >= kObjBond && kind <= kObjDataSgroup) || (kind >= kObjFirst3D && kind <= kObjLast3D);
}

// Answers the first match in item order. Items of a molecule group are tried before the group
// itself. The level is written only on a hit, so a caller should set it beforehand.
int32_t FindOfKind(Sketch* s, uint32_t filter, int32_t kind, SkPoint p, Sketch** level, bool top) {
  if (!s) return -1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (TypeOf(s, i) == kObjMolGroup && IsChemKind(kind)) {
      Sketch* c = GetObjChildSketch(s, i);
      // Groups whose bounds rule the point out are not searched, which spares testing each atom
      // and bond in them.
      if (c && GroupMayHoldPoint(s, i, p)) {
        int32_t k = FindOfKind(c, filter, kind, p, level, false);
        if (k >= 0) {
          // With top set, the answer is the molecule group on the starting level, in place of the
          // item found in it. The recursion passes false, so just this outermost call makes the
          // exchange.
          if (top) {
            if (level) *level = s;
            return i;
          }
          return k;
        }
      }
    }
    // The filter applies to the item itself. The group around it was entered whatever its flags.
    if (TypeOf(s, i) != kind || !PassesFlagFilter(s->items[i].flags, filter)) continue;
    if (HitTestObject(s, i, p)) {
      if (level) *level = s;
      return i;
    }
  }
  return -1;
}

// Carries the question down through the recursion and the answer back: part, handle and level are
// filled in by the item that responds.
struct HandleSearch {
  SkPoint point;
  uint32_t filter;
  int32_t kind;
  int plainClick;
  int32_t part = -1;
  int32_t handle = 0;
  Sketch* level = nullptr;
};

// One item of the handle search: 1 when it answered.
bool ItemHandle(Sketch* s, int32_t i, HandleSearch* h) {
  uint32_t flags = s->items[i].flags;
  // In crop mode an item answers with its crop handles alone; its body and resize handles are out
  // of reach until the mode ends.
  if (flags & kItemCropMode) {
    if (!(flags & kItemHasCrop) || (flags & kItemLocked)) return false;
    int32_t code = CropHandleAtPoint(s, i, h->point);
    if (!code) return false;
    h->part = kHitCrop;
    h->handle = code;
    return true;
  }
  int32_t n = 0;
  // Handles lie on or near the body, so they are asked first: control points, then resize handles,
  // then the body. The other way round, a grab at a corner would count as a hit on the object.
  if (HasControlPointHandles(TypeOf(s, i)) && ControlPointAtPoint(s, i, h->point, &n)) {
    h->part = kHitControlPoint;
    h->handle = n;
    return true;
  }
  if (int32_t code = ResizeHandleAtPoint(s, i, h->point)) {
    h->part = kHitResize;
    h->handle = code;
    return true;
  }
  // The high bit tells that the key is down now. With Shift or Alt held, a plain click does not
  // take the body, though the handles above still answer.
  if (h->plainClick && ((GetAsyncKeyState(VK_SHIFT) & 0x8000) || (GetAsyncKeyState(VK_MENU) & 0x8000))) return false;
  if (!HitTestObject(s, i, h->point)) return false;
  int32_t type = TypeOf(s, i);
  h->handle = 0;
  // A data S-group hit outside its own rectangle can only have been met through the tags at its
  // members, so it is reported as its value.
  h->part = type == kObjAtom                                  ? kHitAtom
            : type == kObjBond                                ? kHitBond
            : (type >= kObjFirst3D && type <= kObjLast3D)     ? kHit3D
            : (type == kObjDataSgroup && !InRect(h->point, Geometry(s, i))) ? kHitDataValue
                                                              : kHitBody;
  return true;
}

// Asks an item before its children, so a container that passes the filter wins over what it holds.
// One that does not pass is still entered, which lets a selected child of an unselected group be
// found. A negative kind stands for any kind.
int32_t HandleWalk(Sketch* s, HandleSearch* h) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    uint32_t flags = s->items[i].flags;
    bool wanted = PassesFlagFilter(flags, h->filter) && (h->kind < 0 || TypeOf(s, i) == h->kind) &&
                  !(flags & kItem3DEdited);
    if (wanted && ItemHandle(s, i, h)) {
      h->level = s;
      return i;
    }
    if (Sketch* c = GetObjChildSketch(s, i)) {
      int32_t k = HandleWalk(c, h);
      if (k >= 0) return k;
    }
  }
  return -1;
}

}  // namespace

// Zero lets everything through. The unselected filter is compared as a whole value and must be
// tested before the general rule, where one shared bit is enough.
bool PassesFlagFilter(uint32_t flags, uint32_t filter) {
  if (filter == 0) return true;
  if (filter == kFilterUnselected) return !(flags & kItemSelected);
  return (flags & filter) != 0;
}

// Answers 0 only when the bounds can be relied on. Dirty or all-zero bounds give 1, so that the
// group is searched rather than missed.
int GroupMayHoldPoint(Sketch* s, int32_t i, SkPoint p) {
  if (!Live(s, i)) return 0;
  if (s->items[i].flags & kItemBoundsDirty) return 1;
  SkRect g{};
  GetObjBounds(s, i, &g);
  return SkRectIsZero(g) || InRect(p, SkNormalRect(g));
}

// The general rule is that a selected object can be taken anywhere in its area, while an
// unselected hollow one needs a hit near its outline. Atoms, bonds, S-groups and lines have rules
// of their own.
int HitTestObject(Sketch* s, int32_t i, SkPoint p) {
  if (!Live(s, i)) return 0;
  switch (TypeOf(s, i)) {
    case kObjRect:
    case kObjRoundRect:
      if (Filled(s, i)) return InRect(p, Geometry(s, i));
      // An unfilled rectangle is treated like a bracket rectangle from here on.
      [[fallthrough]];
    case kObjBracketRect:
      if (Selected(s, i)) return InRect(p, Geometry(s, i));
      return HitBoxOutline(Geometry(s, i), p);
    case kObjLine:
    case kObjRxnArrow:
      return HitLine(s, i, p);
    case kObjPolygon:
      if (Selected(s, i)) return InRect(p, Box(s, i));
      return Filled(s, i) ? InsidePolygon(s, i, p) : PolylineNear(s, i, p, true);
    case kObjSpline:
    case kObjSmoothSpline:
      if (Selected(s, i)) return InRect(p, Box(s, i));
      return PolylineNear(s, i, p, false);
    case kObjEllipse: {
      SkRect e = Geometry(s, i);
      if (Selected(s, i)) return InRect(p, e);
      // The ring needs both sides above 100; smaller ellipses, like filled ones, are hit anywhere
      // inside.
      if (!Filled(s, i) && e.bottom - e.top > kBand && e.right - e.left > kBand)
        return InOval(p, Grow(e, kBand, kBand)) && !InOval(p, Grow(e, -kBand, -kBand));
      return InOval(p, e);
    }
    case kObjCircArc:
      // An arc that is straight is tested as a line, with the bounds as stored giving its two
      // ends.
      if (IsArcStraight(SkRec<SkGraphicRec>(s, i))) {
        SkRect g{};
        GetObjBounds(s, i, &g);
        return SegmentNear(p, {g.left, g.top}, {g.right, g.bottom});
      }
      return HitArc(s, i, p);
    case kObjArc:
      return HitArc(s, i, p);
    case kObjBond:
      return HitBond(s, i, p);
    case kObjAtom:
      return HitAtom(s, i, p);
    case kObjSgroup:
      return HitSgroupItem(s, i, p);
    case kObjDataSgroup:
      return InRect(p, Geometry(s, i)) || HitDataTags(s, i, p);
    default:
      break;
  }
  int32_t type = TypeOf(s, i);
  // The rectangle is tested first, so the finer 3D test runs only for points inside it.
  if (type >= kObjFirst3D && type <= kObjLast3D) return InRect(p, Geometry(s, i)) && Hit3DObject(s, i, p);
  return InRect(p, Geometry(s, i));
}

int32_t FindObjOfKindAtPoint(Sketch* s, uint32_t filter, int32_t kind, SkPoint p, Sketch** level) {
  return FindOfKind(s, filter, kind, p, level, false);
}
int32_t FindAtomAtPoint(Sketch* s, uint32_t filter, SkPoint p, Sketch** level) {
  return FindOfKind(s, filter, kObjAtom, p, level, false);
}
int32_t FindBondAtPoint(Sketch* s, uint32_t filter, SkPoint p, Sketch** level) {
  return FindOfKind(s, filter, kObjBond, p, level, false);
}
int32_t FindSgroupAtPoint(Sketch* s, uint32_t filter, SkPoint p, Sketch** level) {
  return FindOfKind(s, filter, kObjSgroup, p, level, false);
}
int32_t FindTopObjOfKindAtPoint(Sketch* s, uint32_t filter, int32_t kind, SkPoint p, Sketch** level) {
  return FindOfKind(s, filter, kind, p, level, true);
}

// Walks from the last child to the first, so the child in front wins where several overlap. The
// searches by kind go the other way. The container itself must be hit first.
int32_t FindChildObjAtPoint(Sketch* s, int32_t container, SkPoint p) {
  if (!Live(s, container) || !HitTestObject(s, container, p)) return -1;
  Sketch* c = GetObjChildSketch(s, container);
  for (int32_t i = c ? c->itemCount - 1 : -1; i >= 0; --i)
    if (Live(c, i) && HitTestObject(c, i, p)) return i;
  return -1;
}

// All three results are optional and are written on a miss too: part -1, handle 0 and a null
// level.
int32_t FindHandleAtPoint(Sketch* s, SkPoint p, uint32_t filter, int32_t kind, int32_t* part, int32_t* handle,
                          int plainClick, Sketch** level) {
  HandleSearch h{p, filter, kind, plainClick};
  int32_t i = HandleWalk(s, &h);
  if (part) *part = i >= 0 ? h.part : -1;
  if (handle) *handle = i >= 0 ? h.handle : 0;
  if (level) *level = i >= 0 ? h.level : nullptr;
  return i;
}

int32_t FindSelectedHandleAtPoint(Sketch* s, SkPoint p, int32_t* part, int32_t* handle, int plainClick,
                                  Sketch** level) {
  return FindHandleAtPoint(s, p, kItemSelected, -1, part, handle, plainClick, level);
}

// Names an end by where it lies seen from the other end. For (100,0) grabbed and (0,50) at the
// other end the code is top and right. Equal coordinates count as top and as left, which
// PickEndByHandleCode allows for.
int32_t LineEndHandleCode(SkPoint grabbed, SkPoint other) {
  return (other.y < grabbed.y ? kHandleBottom : kHandleTop) | (other.x < grabbed.x ? kHandleRight : kHandleLeft);
}

int32_t RectHandleAtPoint(SkPoint p, const SkRect& r, int middles) {
  SkRect n = SkNormalRect(r);
  // A named local, so that it lasts until both loops below have run.
  SmallObjectUnit small(n);
  const int32_t corners[4] = {kHandleTop | kHandleLeft, kHandleBottom | kHandleLeft, kHandleTop | kHandleRight,
                              kHandleBottom | kHandleRight};
  // Corners go before edges, so on a small rectangle, where the squares overlap, a corner is found
  // first.
  for (int32_t code : corners) {
    SkPoint q = GetHandlePoint(n, code);
    if (PtInHandle(p, q.x, q.y, 2)) return code;
  }
  if (!middles) return 0;
  const int32_t edges[4] = {kHandleLeft, kHandleRight, kHandleTop, kHandleBottom};
  for (int32_t code : edges) {
    SkPoint q = GetHandlePoint(n, code);
    if (PtInHandle(p, q.x, q.y, 2)) return code;
  }
  return 0;
}

// Answers the code of the handle under the point, or 0. A locked item offers none, and the kinds
// without resize handles are turned away before the rectangle test at the end.
int32_t ResizeHandleAtPoint(Sketch* s, int32_t i, SkPoint p) {
  if (!Live(s, i) || (s->items[i].flags & kItemLocked)) return 0;
  int32_t type = TypeOf(s, i);
  switch (type) {
    case kObjLine:
    case kObjRxnArrow: {
      SkPoint a, b;
      GetLineHandlePoints(s, i, &a, &b);
      if (PtInHandle(p, a.x, a.y, 2)) return LineEndHandleCode(a, b);
      if (PtInHandle(p, b.x, b.y, 2)) return LineEndHandleCode(b, a);
      return 0;
    }
    case kObjAtom:
    case kObjBond:
    case kObjChiral:
    case kObjRGroupLabel:
      return 0;
    case kObjSgroup: {
      if (SkGetSgroupType(s, i) < 3) return 0;
      // Where the marks show them: around the brackets, labels left out.
      SkRect brackets{};
      GetSgroupBracketBounds(s, i, &brackets);
      return RectHandleAtPoint(p, Grow(brackets, kBracketHandleMargin, kBracketHandleMargin), 1);
    }
    case kObjDataSgroup:
      return RectHandleAtPoint(p, Geometry(s, i), HasMiddleHandles(type));
    default:
      break;
  }
  if (type >= kObjFirst3D && type <= kObjLast3D) return 0;
  int middles = HasMiddleHandles(type);
  if (type == kObjMolGroup) {
    Sketch* c = GetObjChildSketch(s, i);
    // A group of one item that is no bond, such as a lone atom, has corner handles only.
    bool lone = c && c->itemCount == 1 && c->items[0].type != kObjBond;
    if (lone) middles = 0;
  }
  return RectHandleAtPoint(p, Box(s, i), middles);
}

int ControlPointAtPoint(Sketch* s, int32_t i, SkPoint p, int32_t* n) {
  if (!Live(s, i) || !ObjHasCtrlPoints(s, i)) return 0;
  SmallObjectUnit small(Box(s, i));
  // Objects small enough to shrink the handles offer no control points.
  if (small.shrunk()) return 0;
  int32_t count = GetObjNumCtrlPoints(s, i);
  // Control points are numbered from 1. The number is written only on a hit, so the caller's value
  // survives a miss.
  for (int32_t k = 1; k <= count; ++k) {
    SkPoint q{};
    GetObjCtrlPoint(s, i, k, &q);
    if (PtInHandle(p, q.x, q.y, 2)) {
      if (n) *n = k;
      return 1;
    }
  }
  return 0;
}

int32_t CropHandleAtPoint(Sketch* s, int32_t i, SkPoint p) {
  if (!Live(s, i)) return 0;
  SkRect c{};
  GetObjCropRect(s, i, &c);
  return RectHandleAtPoint(p, c, 1);
}

SkPoint GetHandlePoint(const SkRect& r, int32_t code) {
  SkPoint q;
  // With neither side in the code the middle is taken, rounded up: 0 and 5 give 3. Code 0 is
  // therefore the centre. The sums are done in 64 bits so that far corners do not overflow.
  q.y = (code & kHandleTop) ? r.top : (code & kHandleBottom) ? r.bottom : Clamp32(r.top + (static_cast<int64_t>(r.bottom) - r.top + 1) / 2);
  q.x = (code & kHandleRight) ? r.right : (code & kHandleLeft) ? r.left : Clamp32(r.left + (static_cast<int64_t>(r.right) - r.left + 1) / 2);
  return q;
}

// The reverse of LineEndHandleCode: finds the end that a code stands for. Right and bottom come
// first because they are set only for a real difference.
SkPoint PickEndByHandleCode(SkPoint a, SkPoint b, int32_t code) {
  if (code & kHandleRight) return a.x >= b.x ? a : b;
  if (code & kHandleBottom) return a.y >= b.y ? a : b;
  // Top and left may stem from a tie, so an axis on which the ends agree is passed over. For (0,0)
  // and (100,0) with top and left, the y test is skipped and x picks (0,0).
  if ((code & kHandleTop) && a.y != b.y) return a.y < b.y ? a : b;
  if ((code & kHandleLeft) && a.x != b.x) return a.x < b.x ? a : b;
  return a;
}

// A spline qualifies unless it is smoothed. A line or reaction arrow does when it has no arrow
// direction, or when its style is one of the three that FindLineEndToExtend accepts for arrow
// tools.
int IsJoinableLine(Sketch* s, int32_t i) {
  if (!Live(s, i)) return 0;
  int32_t type = TypeOf(s, i);
  if (type == kObjSpline) return !(s->items[i].flags & kItemSmoothed);
  if (type != kObjLine && type != kObjRxnArrow) return 0;
  if (GetObjArrowDir(s, i) == 0) return 1;
  int32_t shape = GetObjArrowStyle(s, i);
  return shape == 0 || shape == 1 || shape == 7;
}

int32_t FindLineEndToExtend(Sketch* s, SkPoint p, int32_t tool, int32_t* part, int32_t* handle, Sketch** level) {
  if (part) *part = -1;
  if (handle) *handle = 0;
  bool lineTool = tool == 1005 || tool == 1009;
  int32_t arrowType = ArrowToolType(tool);
  if (arrowType == 0 || arrowType == 1 || arrowType == 7) lineTool = true;
  // Part and handle are already reset here, so a tool that draws no joinable line leaves a clean
  // miss; the level is written only on a hit.
  if (!lineTool || !s) return -1;
  // All plain lines are tried before any spline, and only on this level; child sketches are not
  // entered.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || TypeOf(s, i) != kObjLine) continue;
    if (int32_t code = ResizeHandleAtPoint(s, i, p); code && IsJoinableLine(s, i)) {
      if (part) *part = kHitResize;
      if (handle) *handle = code;
      if (level) *level = s;
      return i;
    }
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || TypeOf(s, i) != kObjSpline || !IsJoinableLine(s, i)) continue;
    int32_t n = GetObjPointCount(s, i);
    // Only the two ends can be extended. The handle is the point's number from 1, as for control
    // points: a spline of five points gives 1 or 5.
    for (int32_t k : {0, n - 1}) {
      if (n < 1) break;
      SkPoint q = GetPolyPoint(s, i, k);
      if (PtInHandle(p, q.x, q.y, 2)) {
        if (part) *part = kHitControlPoint;
        if (handle) *handle = k + 1;
        if (level) *level = s;
        return i;
      }
    }
  }
  return -1;
}
