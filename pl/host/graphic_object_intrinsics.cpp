// Group 2000: creating graphic objects, arcs, rounded rectangles and the
// point lists of polygons and splines.
#include "core/framework/window_ops.h"
#include "core/memory/global_handle.h"
#include "core/styledtext/edit_text.h"
#include "pl/host/intrinsic_locks.h"
#include "pl/host/pl_default_font.h"
#include "pl/host/sketch_intrinsics.h"
#include "sketch/geometry/point_array.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/shape_accessors.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/font_description.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pl {
namespace {

constexpr uint32_t kTextFixedBox = 8192;
constexpr double kPi = 3.14159265358979323846;

// Angles are kept to tenths of a degree.
int32_t Tenths(double degrees) {
  // Truncates rather than rounds and keeps the sign: 45.67 gives 456, 725 gives 50 and -90 gives
  // -900. A full turn of 360 becomes 0.
  double t = degrees * 10.0;
  // Infinity and NaN have no integer value to convert to, so they count as angle 0.
  if (!std::isfinite(t)) return 0;
  t = std::fmod(std::trunc(t), 3600.0);
  return static_cast<int32_t>(t);
}

// Angles run counterclockwise from the right-hand side; the sine is subtracted because y grows
// downwards. In a box from (0,0) to (200,100), 900 tenths gives the top point (100,0). The edges
// are widened to double before they are added, so large coordinates cannot overflow.
SkPoint PointOnEllipse(const SkRect& r, int32_t tenths) {
  double cx = (static_cast<double>(r.left) + r.right) / 2.0;
  double cy = (static_cast<double>(r.top) + r.bottom) / 2.0;
  double rx = (static_cast<double>(r.right) - r.left) / 2.0;
  double ry = (static_cast<double>(r.bottom) - r.top) / 2.0;
  double t = tenths / 10.0 * kPi / 180.0;
  return SkPoint{static_cast<int32_t>(std::lround(cx + rx * std::cos(t))),
                 static_cast<int32_t>(std::lround(cy - ry * std::sin(t)))};
}

// Inverse of PointOnEllipse: the offsets are divided by the radii, so the angle is that of the
// ellipse parameter and not of the line seen on screen. In the box (0,0) to (200,100), the point
// (100,0) gives dx 0 and dy 1, a quarter turn. A box without width or height gives 0 for that
// component instead of a division by zero.
double AngleOfPoint(const SkRect& r, SkPoint p) {
  double cx = (static_cast<double>(r.left) + r.right) / 2.0;
  double cy = (static_cast<double>(r.top) + r.bottom) / 2.0;
  double rx = (static_cast<double>(r.right) - r.left) / 2.0;
  double ry = (static_cast<double>(r.bottom) - r.top) / 2.0;
  double dx = rx != 0.0 ? (p.x - cx) / rx : 0.0;
  double dy = ry != 0.0 ? (cy - p.y) / ry : 0.0;
  double deg = std::atan2(dy, dx) * 180.0 / kPi;
  if (deg < 0) deg += 360.0;
  // Cut to tenths of a degree. Points are whole sketch units, so an angle read back can differ a
  // little from the one set.
  return static_cast<int32_t>(std::trunc(deg * 10.0)) / 10.0;
}

// The new item's object id, or 0 with "failed".
int32_t NewItemId(Sketch* s, int32_t item) {
  int32_t id = item >= 0 ? GetObjID(s, item) : 0;
  if (id <= 0) {
    PLArgError(kArgErrFailed);
    return 0;
  }
  return id;
}

void CreateShape(const HostArgs& a, int number) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  Sketch* sk = s.get();
  // Stays -1 when nothing was added, which NewItemId turns into the error report and a result of
  // 0.
  int32_t item = -1;
  switch (number) {
    case 2008: item = AddLineObj(sk, PLRectArgs(a, 1, false)); break;
    case 2009: item = AddRectObj(sk, PLRectArgs(a, 1, true)); break;
    case 2010: item = AddEllipseObj(sk, PLRectArgs(a, 1, true)); break;
    case 2011: {
      SkRect r = PLRectArgs(a, 1, true);
      // The two angles become points on the ellipse of the arc's box, which is the form the arc
      // stores; GetArcLimits turns them back into angles.
      item = AddArcObj(sk, r, PointOnEllipse(r, Tenths(a.Real(5))), PointOnEllipse(r, Tenths(a.Real(6))), 0);
      break;
    }
    case 2012:
      item = AddRoundRectObj(sk, PLRectArgs(a, 1, true));
      if (item >= 0)
        SetObjCornerCurve(sk, item, SkPoint{PLToSketchUnits(a.Real(5)), PLToSketchUnits(a.Real(6))});
      break;
    case 2017: {
      // The polygon starts without points; AddPolyPoint fills it later. The array passes to the
      // item when the add succeeds and is freed here when it fails.
      QELGlobalHandle points = NewPointArray(0);
      item = points != 0 ? AddPolylineObj(sk, a.Bool(1) ? 1 : 0, points) : -1;
      if (item < 0 && points != 0) qelGlobalFree(points);
      break;
    }
    default: break;
  }
  a.SetInt(NewItemId(sk, item));
}

void CreateText(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  if (QELGetActiveWindow() == nullptr) {
    PLArgError(kArgErrNoActiveWindow);
    return a.SetInt(0);
  }
  PLWindowContextScope context;
  std::string face;
  int32_t size = 0, style = 0;
  PLGetDefaultFont(&face, &size, &style);
  // The font is set before the text is built, because the text is laid out in the current edit
  // style.
  QELEditTextStyle(face.c_str(), size, static_cast<uint8_t>(style));
  uint32_t align = static_cast<uint32_t>(a.Int(6));
  RECT laid{};
  EditTextHandle text = QELEditTextFromStr(a.Str(7), &laid, align, 0);
  int32_t item = -1;
  if (text != 0) {
    SkRect box = PLRectArgs(a, 1, true);
    SkRect r{laid.left, laid.top, laid.right, laid.bottom};
    // A text of its natural size stands at the left and top given; the
    // other corner means nothing to it and must not move it.
    if (a.Bool(5)) {
      // Only the left and top are taken from the arguments: a text laid out as 300 by 40 and
      // placed at (1000,500) gets the box (1000,500) to (1300,540).
      SkRect at = PLRectArgs(a, 1, false);
      r = SkRect{at.left, at.top, at.left + (r.right - r.left), at.top + (r.bottom - r.top)};
    }
    QELEditTextSetAlign(text, align);
    item = AddTextObj(s.get(), r, text);
    if (item < 0) {
      // The text belongs to the item only after a successful add, so on failure it is deleted
      // here.
      QELEditTextDelete(text);
    } else if (!a.Bool(5)) {
      // The item was added with its laid-out size; a text that is not of natural size is now
      // marked as fixed and given the caller's box.
      QELEditTextSetFlags(text, kTextFixedBox);
      SetObjBounds(s.get(), item, box);
    }
  }
  // The default style of new texts is the program's again.
  FontSpec spec{};
  GetDefaultFontSpec(&spec);
  SetDefaultFontSpec(&spec);
  a.SetInt(NewItemId(s.get(), item));
}

// Arcs and rounded rectangles: other types are passed over silently.
void SetArcLimits(const HostArgs& a) {
  PLObjectLock o(a.Int(0));
  if (!o || o.type() != kObjArc) return;
  SkRect r{};
  // The limits are stored as points, so the angles are applied to the box the arc has at this
  // moment.
  GetObjBounds(o.sketch(), o.item(), &r);
  MarkObjChanged(o.sketch(), o.item());
  SetArcStart(o.sketch(), o.item(), PointOnEllipse(r, Tenths(a.Real(1))));
  SetArcEnd(o.sketch(), o.item(), PointOnEllipse(r, Tenths(a.Real(2))));
}

void GetArcLimits(const HostArgs& a) {
  double begin = 0.0, end = 0.0;
  {
    // The inner scope releases the object before the results are written. Both angles are written
    // in every case, as 0 when the object is not an arc.
    PLObjectLock o(a.Int(0));
    if (o && o.type() == kObjArc) {
      SkRect r{};
      GetObjBounds(o.sketch(), o.item(), &r);
      begin = AngleOfPoint(r, GetArcStart(o.sketch(), o.item()));
      end = AngleOfPoint(r, GetArcEnd(o.sketch(), o.item()));
    }
  }
  a.SetRealRef(1, begin);
  a.SetRealRef(2, end);
}

void SetCurvature(const HostArgs& a) {
  PLObjectLock o(a.Int(0));
  if (!o || o.type() != kObjRoundRect) return;
  MarkObjChanged(o.sketch(), o.item());
  SetObjCornerCurve(o.sketch(), o.item(), SkPoint{PLToSketchUnits(a.Real(1)), PLToSketchUnits(a.Real(2))});
}

void GetCurvature(const HostArgs& a) {
  SkPoint c{0, 0};
  {
    PLObjectLock o(a.Int(0));
    if (o && o.type() == kObjRoundRect) c = GetObjCornerCurve(o.sketch(), o.item());
  }
  a.SetRealRef(1, SketchToPLUnits(c.x));
  a.SetRealRef(2, SketchToPLUnits(c.y));
}

// A polygon or spline with its point array locked for the call.
class PointList {
 public:
  explicit PointList(int32_t id) : object_(id) {
    if (!object_) return;
    if (object_.type() != kObjPolygon && object_.type() != kObjSpline) {
      PLArgError(kArgErrObjectType);
      return;
    }
    handle_ = static_cast<QELGlobalHandle>(SkHeader(object_.sketch(), object_.item())->typeWords[0]);
    // An item whose points cannot be locked counts as an empty list and is still ok, so a first
    // point can be inserted.
    points_ = LockObjPoints(handle_, &count_);
    if (points_ == nullptr) count_ = 0;
    ok_ = true;
  }
  ~PointList() {
    // Runs before the member object_ is destroyed, so the points are unlocked while the object is
    // still held.
    if (points_ != nullptr) QELGlobalUnlock(handle_);
  }
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;

  bool ok() const { return ok_; }
  int32_t count() const { return count_; }
  // Point n as 2019 to 2021 mean it: the last above the count, the first
  // at 0 or below; -1 without points.
  int32_t Index(int32_t n) const {
    if (count_ == 0) return -1;
    // With three points, 5 gives index 2, 2 gives index 1 and 0 gives index 0.
    if (n > count_) return count_ - 1;
    if (n <= 0) return 0;
    return n - 1;
  }
  SkPoint* points() const { return points_; }
  // Replaces the array by one with the point inserted at index (or the
  // point at index removed when remove is set).
  bool Rebuild(int32_t index, SkPoint p, bool remove) {
    // A PointList must not be used for its points after this call: points_ is cleared and count_
    // keeps the old number.
    int32_t n = remove ? count_ - 1 : count_ + 1;
    if (n < 0 || (!remove && count_ == INT32_MAX)) return false;
    // The new array is made before the old one is touched, so a failed allocation leaves the item
    // as it was.
    QELGlobalHandle fresh = NewPointArray(n);
    if (fresh == 0) return false;
    int32_t freshCount = 0;
    SkPoint* out = LockObjPoints(fresh, &freshCount);
    int32_t k = 0;
    // With points A, B, C and index 1, inserting P gives A, P, B, C and removing gives A, C.
    for (int32_t i = 0; i < count_; ++i) {
      if (!remove && i == index) out[k++] = p;
      if (remove && i == index) continue;
      out[k++] = points_[i];
    }
    // An index equal to the count never comes up in the loop, so the point is appended here.
    if (!remove && index >= count_) out[k++] = p;
    QELGlobalUnlock(fresh);
    // The old array is unlocked before it is freed, and points_ is cleared so that the destructor
    // does not unlock the new handle, which is no longer locked.
    if (points_ != nullptr) QELGlobalUnlock(handle_);
    if (handle_ != 0) qelGlobalFree(handle_);
    points_ = nullptr;
    handle_ = fresh;
    SetObjPoints(object_.sketch(), object_.item(), fresh);
    MarkObjChanged(object_.sketch(), object_.item());
    return true;
  }
  void MarkChanged() { MarkObjChanged(object_.sketch(), object_.item()); }
  uint32_t& flags() { return object_.flags(); }

 private:
  PLObjectLock object_;
  QELGlobalHandle handle_ = 0;
  SkPoint* points_ = nullptr;
  int32_t count_ = 0;
  bool ok_ = false;
};

SkPoint PointArgs(const HostArgs& a, int first) {
  return SkPoint{PLToSketchUnits(a.Real(first)), PLToSketchUnits(a.Real(first + 1))};
}

void AddPolyPoint(const HostArgs& a) {
  PointList list(a.Int(0));
  if (!list.ok()) return;
  int32_t n = a.Int(1);
  // The new point goes in before point n. With three points, 0 and 1 insert at the front, 3
  // inserts before the last, and 4 or more appends.
  int32_t index = n <= 0 ? 0 : (n > list.count() ? list.count() : n - 1);
  if (!list.Rebuild(index, PointArgs(a, 2), false)) PLArgError(kArgErrFailed);
}

void SetPolyPoint(const HostArgs& a) {
  PointList list(a.Int(0));
  // Index gives -1 for an empty list, so there is nothing to overwrite and the call ends without a
  // report.
  int32_t i = list.ok() ? list.Index(a.Int(1)) : -1;
  if (i < 0) return;
  list.points()[i] = PointArgs(a, 2);
  list.MarkChanged();
}

void GetPolyPoint(const HostArgs& a) {
  SkPoint p{0, 0};
  {
    PointList list(a.Int(0));
    int32_t i = list.ok() ? list.Index(a.Int(1)) : -1;
    // The default (0,0) stands when the id is bad or the list is empty.
    if (i >= 0) p = list.points()[i];
  }
  a.SetRealRef(2, SketchToPLUnits(p.x));
  a.SetRealRef(3, SketchToPLUnits(p.y));
}

void DeletePolyPoint(const HostArgs& a) {
  PointList list(a.Int(0));
  int32_t i = list.ok() ? list.Index(a.Int(1)) : -1;
  if (i >= 0 && !list.Rebuild(i, SkPoint{}, true)) PLArgError(kArgErrFailed);
}

void SetPolySmooth(const HostArgs& a) {
  PointList list(a.Int(0));
  if (!list.ok()) return;
  list.MarkChanged();
  if (a.Bool(1)) {
    list.flags() |= kItemSmoothed;
  } else {
    list.flags() &= ~kItemSmoothed;
  }
}

}  // namespace

// Returns false for a number that is not served here, leaving the result untouched so that the
// caller can pass it on.
bool DispatchGraphicObjects(const HostArgs& a, int number) {
  switch (number) {
    case 2008:
    case 2009:
    case 2010:
    case 2011:
    case 2012:
    case 2017: CreateShape(a, number); return true;
    case 2013: SetArcLimits(a); return true;
    case 2014: GetArcLimits(a); return true;
    case 2015: SetCurvature(a); return true;
    case 2016: GetCurvature(a); return true;
    case 2018: AddPolyPoint(a); return true;
    case 2019: SetPolyPoint(a); return true;
    case 2020: GetPolyPoint(a); return true;
    case 2021: DeletePolyPoint(a); return true;
    case 2022: SetPolySmooth(a); return true;
    case 2023: {
      PointList list(a.Int(0));
      a.SetBool(list.ok() && (list.flags() & kItemSmoothed) != 0);
      return true;
    }
    case 2024: {
      PointList list(a.Int(0));
      // A bad object gives 0, the same as a polygon without points.
      a.SetInt(list.ok() ? list.count() : 0);
      return true;
    }
    case 2025: CreateText(a); return true;
    default: return false;
  }
}

}  // namespace pl
