// Line joining and the merge of two lines into one polyline.
#include "sketch/tools/line_joining.h"

#include "core/memory/global_handle.h"
#include "sketch/geometry/control_points.h"
#include "sketch/geometry/point_array.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/shape_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/hit_testing.h"

#include <algorithm>
#include <vector>

namespace {

// Bits of the arrow direction: finish is the last point, start the first, so 3 means a head at
// both ends.
constexpr int32_t kArrowAtFinish = 1;
constexpr int32_t kArrowAtStart = 2;

// Ends have to match exactly; a gap of one unit already keeps two lines apart.
bool Same(SkPoint a, SkPoint b) { return a.x == b.x && a.y == b.y; }

// The item's points as a list: a polyline its own, a line the two corners
// of its geometry rectangle. Read into a vector, so that no block is
// shared between the lists and the items.
std::vector<SkPoint> PointsOf(Sketch* s, int32_t i) {
  // A polyline whose list cannot be locked gives an empty vector, which MergeLines refuses.
  std::vector<SkPoint> v;
  if (s->items[i].type == kObjSpline) {
    int32_t n = 0;
    QELGlobalHandle h = GetObjPoints(s, i);
    SkPoint* p = LockObjPoints(h, &n);
    if (p) v.assign(p, p + std::max<int32_t>(n, 0));
    if (h) QELGlobalUnlock(h);
  } else {
    SkRect r{};
    GetObjBounds(s, i, &r);
    v = {{r.left, r.top}, {r.right, r.bottom}};
  }
  return v;
}

QELGlobalHandle NewListOf(const std::vector<SkPoint>& v) {
  return NewPointArrayOf(v.data(), static_cast<int32_t>(v.size()));
}

bool HasHeadAt(int32_t dir, bool atLast) { return (dir & (atLast ? kArrowAtFinish : kArrowAtStart)) != 0; }

// The direction is left out, as MergeLines works it out from the ends that remain.
void CopyArrowhead(Sketch* s, int32_t from, int32_t to) {
  SetObjArrowStyle(s, to, GetObjArrowStyle(s, from));
  int32_t length = 0, width = 0, lu = 0, wu = 0;
  GetObjArrowSize(s, from, &length, &width);
  SetObjArrowSize(s, to, length, width);
  GetObjArrowUnits(s, from, &lu, &wu);
  SetObjArrowUnits(s, to, lu, wu);
}

}  // namespace

// Turns the lists so that a ends and b begins at the shared point, then appends b. Each return of
// -1 comes before either line is changed.
int32_t MergeLines(Sketch* s, int32_t a, int32_t b) {
  if (!s || a == b || !IsJoinableLine(s, a) || !IsJoinableLine(s, b)) return -1;
  if ((s->items[a].flags & kItemLocked) || (s->items[b].flags & kItemLocked)) return -1;
  std::vector<SkPoint> A = PointsOf(s, a), B = PointsOf(s, b);
  if (A.size() < 2 || B.size() < 2) return -1;
  int32_t orient;
  // Both begin at the shared point: a (0,0)-(10,0) and b (0,0)-(0,10) become (10,0), (0,0),
  // (0,10). The value of orient records which lists were turned: a for 10 and 6, b for 5 and 6.
  if (Same(A.front(), B.front())) {
    std::reverse(A.begin(), A.end());
    orient = 10;
  } else if (Same(A.back(), B.back())) {
    std::reverse(B.begin(), B.end());
    orient = 5;
  } else if (Same(A.front(), B.back())) {
    std::reverse(A.begin(), A.end());
    std::reverse(B.begin(), B.end());
    orient = 6;
  } else if (Same(A.back(), B.front())) {
    orient = 9;
  } else {
    return -1;
  }
  std::vector<SkPoint> merged = A;
  // The shared point is already a's last, so b goes in without its first.
  merged.insert(merged.end(), B.begin() + 1, B.end());
  QELGlobalHandle list = NewListOf(merged);
  if (!list) return -1;

  // Which ends keep their arrowheads: a's end that became the first point,
  // b's end that became the last.
  int32_t dirA = GetObjArrowDir(s, a), dirB = GetObjArrowDir(s, b);
  // The arrow bits still refer to the items' own order. A turned a begins with its old last point,
  // while b ends with its old last point only if it was not turned.
  bool aFirstWasLast = orient == 10 || orient == 6;
  bool bLastWasLast = orient == 10 || orient == 9;
  bool headFirst = HasHeadAt(dirA, aFirstWasLast);
  bool headLast = HasHeadAt(dirB, bLastWasLast);

  int32_t result;
  if (s->items[a].type == kObjSpline || s->items[b].type == kObjSpline) {
    // If both are polylines, a survives.
    result = s->items[a].type == kObjSpline ? a : b;
    int32_t other = result == a ? b : a;
    // The polyline's own list is replaced: freed here, once; the other
    // item's list goes with the item.
    QELGlobalHandle old = GetObjPoints(s, result);
    SetObjPoints(s, result, list);
    if (old) qelGlobalFree(old);
    DeleteObjDeferred(s, other);
  } else {
    result = AddPolylineObj(s, 0, list);
    if (result < 0) {
      qelGlobalFree(list);
      return -1;
    }
    s->items[result].flags &= ~kItemSelected;
    CopyPenAttrs(s, result, s, a);
    DeleteObjDeferred(s, a);
    DeleteObjDeferred(s, b);
  }
  int32_t dir = (headFirst ? kArrowAtStart : 0) | (headLast ? kArrowAtFinish : 0);
  // Reads a or b after DeleteObjDeferred, so it relies on the deferred deletion leaving the item's
  // data in place. With heads at both ends, a's style and size serve for both.
  if (dir) CopyArrowhead(s, headFirst ? a : b, result);
  SetObjArrowDir(s, result, dir);
  if (!dir) SetObjArrowStyle(s, result, 0);
  MarkObjChanged(s, result);
  return result;
}

// After a merge, item names the result, so the second end joins onto the polyline the first one
// made. If a plain line has both ends on one polyline, the first merge returns that polyline and
// the second entry is skipped as the item itself.
int32_t JoinLineToNeighbours(Sketch* s, int32_t item, const ShapeSnapInfo* snap, int ownStyle, int* merged) {
  if (merged) *merged = 0;
  if (!s || !snap) return item;
  ObjectAttributes style{};
  bool any = false;
  for (const ShapeSnapEntry& e : snap->ends) {
    if (e.sketch != s || e.item < 0 || e.item == item) continue;
    int32_t other = e.item;
    if (other >= s->itemCount || (s->items[other].flags & kItemDeleted)) continue;
    // Read before the merge, which may delete the object the style comes from.
    if (!any) GetItemStyleAttrs(s, ownStyle ? item : other, &style);
    int32_t r = MergeLines(s, item, other);
    if (r < 0) continue;
    item = r;
    any = true;
  }
  if (any) {
    // MergeLines has settled the arrowheads; with these bits left in, the style would set them
    // again.
    style.mask &= ~(kAttrMaskArrowStyle | kAttrMaskArrowPlace);
    ApplyAttributesCB(s, item, &style);
    if (merged) *merged = 1;
  }
  return item;
}
