// Bounds per object kind with their margins, and the passes that keep
// them current.
#include "sketch/view/object_bounds.h"
#include "sketch/query3d/layout3d.h"

#include "core/drawing/drawing_layer.h"
#include "core/geometry/splines.h"
#include "core/styledtext/edit_text.h"
#include "sketch/chem/records/atom.h"
#include "sketch/geometry/control_points.h"
#include "sketch/geometry/point_array.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/bond_geometry.h"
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
#include "sketch/tools/font_attributes.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/arrowhead_table.h"
#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/grid.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// While CalcSketchBounds runs, containers recompute every child.
int g_wholeSketch = 0;

constexpr int32_t kCtrlSentinel = 31000;

int32_t Clamp32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

bool CurvedOrDouble(Sketch* s, int32_t i) {
  int32_t t = SkType(s, i);
  if (t != kObjLine && t != kObjRxnArrow) return false;
  int32_t type = GetObjArrowType(s, i);
  return type == 2 || type == 3 || type == 4;
}

void Margins(Sketch* s, int32_t i, int32_t* mx, int32_t* my) {
  SkObjHeader* h = SkHeader(s, i);
  int32_t t = SkType(s, i);
  if (GetObjArrowDir(s, i) > 0 || t == kObj3DNormal) {
    uint32_t len = static_cast<uint32_t>(h->arrowLength), wid = static_cast<uint32_t>(h->arrowWidth);
    if (CurvedOrDouble(s, i)) {
      *mx = h->arrowLength;
      *my = h->arrowWidth;
    } else {
      *mx = static_cast<int32_t>(len >> 1);
      *my = static_cast<int32_t>(wid >> 1);
      // A head smaller than its style's minimum is drawn at the minimum
      // (a half V of the smallest row reaches well beyond half the
      // recorded width), and the box must hold what is drawn.
      double l = 0, w = 0;
      GetHeadSize(GetObjArrowStyle(s, i), h->arrowLength, h->arrowWidth, &l, &w);
      if (l > h->arrowLength) *mx = static_cast<int32_t>(std::ceil(l / 2));
      if (w > h->arrowWidth) *my = static_cast<int32_t>(std::ceil(w / 2));
    }
    return;
  }
  *mx = *my = std::max(h->penWidth, 25);
}

// The union of the child items' boxes grown by the handle unit; false when
// no child counts (empty molecule groups are left out).
bool ChildUnion(Sketch* c, SkRect* out) {
  SkRect u = {0, 0, 0, 0};
  if (SketchObjOp(c, kOpUnionBounds, 0, reinterpret_cast<intptr_t>(&u), 1, 0) <= 0) return false;
  InflateByHandle(&u);
  *out = u;
  return true;
}

void StoreGrown(SkObjHeader* h, const SkRect& r, int32_t a, int32_t b) { MakeGrownRect(&h->bounds, r, a, b); }

// A curve with heads (arc, polyline, smooth curve) is grown by this on
// both sides: its heads sit past its ends along the end tangents, which
// may point any way, a head's length along them and half its width
// across (mx and my are half the head's length and width).
int32_t CurveHeadMargin(int32_t mx, int32_t my) { return 2 * mx + my; }

// A reaction plus kept as text gets its "+" the first time.
void InitTextPlus(Sketch* s, int32_t i) {
  if (!IsTextPlusSign(s, i) || GetTextObjText(s, i)) return;
  RECT r = {0, 0, 0, 0};
  EditTextHandle t = QELEditTextFromStr("+", &r, 0, 0);
  if (!t) return;
  SkObjHeader* h = SkHeader(s, i);
  RECT box = {h->bounds.left, h->bounds.top, h->bounds.right, h->bounds.bottom};
  RECT centred;
  QELCenterRectInRect(&centred, &box, &r);
  h->bounds = {centred.left, centred.top, centred.right, centred.bottom};
  int32_t size = static_cast<int32_t>(std::max(80.0, GetStdBondLength() * 180.0 / 198.4248));
  QELEditTextRestyleFromHdl(t, nullptr, size, 60, 0);
  QELEditTextSetFlags(t, 0xC000);
  SetTextObjText(s, i, t);
}

void SplineExtent(Sketch* s, int32_t i, int closed, SkRect* out) {
  HGLOBAL pts = static_cast<HGLOBAL>(SkHeader(s, i)->typeWords[0]);
  int32_t n = 0;
  SkPoint* p = pts ? LockObjPoints(pts, &n) : nullptr;
  if (!p || n <= 0) {
    if (p) QELGlobalUnlock(pts);
    CalcCtrlPointBounds(s, i, out);
    return;
  }
  std::vector<POINT> v(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) v[static_cast<size_t>(k)] = {p[k].x, p[k].y};
  QELGlobalUnlock(pts);
  RECT r = {v[0].x, v[0].y, v[0].x, v[0].y};
  for (const POINT& q : v) {
    r.left = std::min(r.left, q.x);
    r.top = std::min(r.top, q.y);
    r.right = std::max(r.right, q.x);
    r.bottom = std::max(r.bottom, q.y);
  }
  GetSplineBounds(&r, v.data(), n, closed);
  *out = {r.left, r.top, r.right, r.bottom};
}

}  // namespace

void MakeGrownRect(SkRect* out, const SkRect& src, int32_t a, int32_t b) {
  SkRect r = SkNormalRect(src);
  *out = {Clamp32(static_cast<int64_t>(r.left) - a), Clamp32(static_cast<int64_t>(r.top) - b),
          Clamp32(static_cast<int64_t>(r.right) + a), Clamp32(static_cast<int64_t>(r.bottom) + b)};
}

void CalcCtrlPointBounds(Sketch* s, int32_t i, SkRect* out) {
  int32_t n = GetObjNumCtrlPoints(s, i);
  if (n <= 0) {
    *out = {-kCtrlSentinel, -kCtrlSentinel, kCtrlSentinel, kCtrlSentinel};
    return;
  }
  // The box starts from the first point, so objects far out on a large
  // page get their true extent.
  SkPoint p = {0, 0};
  GetObjCtrlPoint(s, i, 1, &p);
  SkRect r = {p.x, p.y, p.x, p.y};
  for (int32_t k = 2; k <= n; ++k) {
    GetObjCtrlPoint(s, i, k, &p);
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  *out = r;
}

void GetRxnArrowRect(Sketch* s, int32_t i, SkRect* out) {
  SkObjHeader* h = SkHeader(s, i);
  int32_t style = GetObjArrowStyle(s, i);
  if (style <= 0) {
    int32_t len = 0, wid = 0;
    GetArrowSizeRowSize(1, &len, &wid);
    SetObjArrowStyle(s, i, 1);
    h = SkHeader(s, i);
    h->arrowLength = len;
    h->arrowWidth = wid;
    style = 1;
  }
  int32_t len = 0, wid = 0;
  GetArrowSizeRowSize(style, &len, &wid);
  SkRect g;
  GetObjBounds(s, i, &g);
  MakeGrownRect(out, g, wid, wid);
}

Sketch* CalcObjectBounds(Sketch* s, int32_t i) {
  if (!IsVirtualDrawing() || !Live(s, i)) return nullptr;
  int32_t t = SkType(s, i);
  int32_t mx = 25, my = 25;
  Margins(s, i, &mx, &my);
  SkRect g = {0, 0, 0, 0};
  switch (t) {
    case kObjSubsketch: case kObjMolGroup: case kObjSchemeGroup: case kObjRGroupGroup: {
      Sketch* c = GetObjChildSketch(s, i);
      if (!c) break;
      for (int32_t k = 0; k < c->itemCount; ++k)
        if (Live(c, k) && (g_wholeSketch || (c->items[k].flags & kItemBoundsDirty))) CalcObjectBounds(c, k);
      SkRect u;
      if (ChildUnion(c, &u)) SkHeader(s, i)->bounds = u;
      break;
    }
    case kObjBond:
      CalcBondBounds(s, i);
      break;
    case kObjAtom:
      UpdateAtomBounds(s, i);
      RefreshNeighbourDoubleBonds(s, i);
      UpdateBondEndsAtAtom(s, i);
      break;
    case kObjSgroup:
      SnapSgroupBrackets(s, i);
      CalcSgroupBounds(s, i);
      break;
    case kObjChiral:
      CalcChiralFlagBounds(s, i);
      break;
    case kObjNoStruct:
      MeasureNoStruct(s, i);
      break;
    case kObjRGroupLabel:
      CalcRGroupLabelBounds(s, i);
      break;
    case kObjRLogic:
      CalcRLogicBounds(s, i);
      break;
    case kObjText:
      InitTextPlus(s, i);
      RelayoutTextObj(s, i, 0);
      break;
    case kObjDataSgroup: {
      RelayoutTextObj(s, i, 0);
      // The value is laid out in its display rectangle; the item's box is
      // that rectangle (a data S-group read from a file has no box yet).
      GetObjBounds(s, i, &g);
      if (g.right > g.left || g.bottom > g.top) SkHeader(s, i)->bounds = SkNormalRect(g);
      // A tagged value also shows its tag at each member: the box covers
      // them, so that its molecule's box does and a press there finds it.
      if (GetDataSgroupTag(s, i) && !SkRectIsZero(SkHeader(s, i)->bounds))
        AddDataTagsToArea(s, i, &SkHeader(s, i)->bounds);
      break;
    }
    case kObjMeta: case kObjOle:
      break;
    case kObjRxnArrow:
      GetRxnArrowRect(s, i, &g);
      StoreGrown(SkHeader(s, i), g, mx, my);
      break;
    case kObjCircArc: {
      bool straight = IsArcStraight(SkRec<SkGraphicRec>(s, i));
      if (straight)
        GetObjBounds(s, i, &g);
      else
        CalcCircArcBounds(s, i, &g);
      if (!straight && GetObjArrowDir(s, i) > 0) mx = my = CurveHeadMargin(mx, my);
      StoreGrown(SkHeader(s, i), g, mx, my);
      break;
    }
    case kObjArc:
      CalcEllipticArcBounds(s, i, &g);
      if (GetObjArrowDir(s, i) > 0) mx = my = CurveHeadMargin(mx, my);
      StoreGrown(SkHeader(s, i), g, mx, my);
      break;
    case kObjSmoothSpline:
      SplineExtent(s, i, 0, &g);
      if (GetObjArrowDir(s, i) > 0) mx = my = CurveHeadMargin(mx, my);
      StoreGrown(SkHeader(s, i), g, mx, my);
      break;
    case kObjPolygon: case kObjSpline: {
      bool smooth = (s->items[i].flags & kItemSmoothed) && GetObjNumCtrlPoints(s, i) > 2;
      if (smooth)
        SplineExtent(s, i, t == kObjPolygon, &g);
      else
        CalcCtrlPointBounds(s, i, &g);
      if (GetObjArrowDir(s, i) > 0) mx = my = CurveHeadMargin(mx, my);
      StoreGrown(SkHeader(s, i), g, mx, my);
      break;
    }
    case kObjRoundRect: case kObjBracketRect:
      GetObjBounds(s, i, &g);
      StoreGrown(SkHeader(s, i), g, mx + 25, my + 25);
      break;
    default:
      if (t >= kObjFirst3D && t <= kObjLast3D) {
        // The feature's layout sets its own box; the margins go round it.
        // A feature laid out meanwhile (by a line stretching over it) or
        // not dirty keeps what it has.
        if (!(s->items[i].flags & kItemBoundsDirty) || !Layout3DObject(s, i)) return s;
        g = SkHeader(s, i)->bounds;
        StoreGrown(SkHeader(s, i), g, mx, my);
        break;
      }
      if (t == kObjLine && GetObjArrowDir(s, i) > 0 && CurvedOrDouble(s, i)) {
        POINT c[4];
        CurvedArrowCorners(s, i, c);
        SkRect band = SkNormalRect({c[0].x, c[0].y, c[2].x, c[2].y});
        StoreGrown(SkHeader(s, i), band, mx, my);
        break;
      }
      GetObjBounds(s, i, &g);
      StoreGrown(SkHeader(s, i), g, mx, my);
      break;
  }
  if (s->items[i].flags & kItemBoundsDirty) {
    s->items[i].flags &= ~kItemBoundsDirty;
    s->flags |= kSketchModified;
  }
  return s;
}

void RecalcObjBoundsIfStale(Sketch* s, int32_t i) {
  if (Live(s, i) && (s->items[i].flags & kItemBoundsDirty)) CalcObjectBounds(s, i);
}

void RefreshObjectBounds(Sketch* s, int32_t i) {
  RecalcObjBoundsIfStale(s, i);
  if (!Live(s, i) || !(s->items[i].flags & kItemRepaint)) return;
  SkRect area;
  if (GetObjRepaintArea(s, i, &area)) AddToRepaintRect(s, area);
  s->items[i].flags &= ~kItemRepaint;
}

int CalcMarkedBounds(Sketch* s, uint32_t filter) {
  if (!s) return 0;
  int changed = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    uint32_t f = s->items[i].flags;
    bool match = filter == 0 || (filter == 0x4000 ? !(f & kItemSelected) : (f & filter) != 0);
    if (match) {
      if (CalcObjectBounds(s, i)) changed = 1;
      continue;
    }
    Sketch* c = GetObjChildSketch(s, i);
    if (c && CalcMarkedBounds(c, filter)) {
      SkRect u;
      if (ChildUnion(c, &u)) SkHeader(s, i)->bounds = u;
      changed = 1;
    }
  }
  return changed;
}

int CalcSketchBounds(Sketch* s) {
  if (!s) return 0;
  g_wholeSketch = 1;
  int any = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted) && CalcObjectBounds(s, i)) any = 1;
  g_wholeSketch = 0;
  return any;
}
