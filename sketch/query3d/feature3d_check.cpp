// Checks of basis lists from outside input.
#include "sketch/query3d/feature3d_check.h"

#include "sketch/chem/records/feature3d.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_ops.h"
#include "sketch/query3d/feature3d_basis.h"

namespace {

// Decides whether a basis list suits a feature type and removes the features whose lists do not.
// Check3DBasisKinds picks a rule by type: FitsAll for a fixed sequence of kinds, AllPoints for
// lists with a least length, and a rule of its own for type 63. It looks only at the entries
// themselves, so Drop3DFeaturesWithBadBasis adds Depends3DOn to find features that rest on
// themselves through others.
bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

bool IsAtom(Sketch* s, int32_t i) { return Live(s, i) && SkType(s, i) == kObjAtom; }
// Both tests are needed: Is3DPointLike accepts atoms of kinds that cannot carry a feature, and
// Is3DBasisCapable accepts lines, planes and normals.
bool PointLike(Sketch* s, int32_t i) { return Is3DPointLike(s, i) && Is3DBasisCapable(s, i); }
bool LineOrNormal(Sketch* s, int32_t i) {
  return Is3DFeature(s, i) && (Sk3DClassOf(SkType(s, i)) == 7 || Sk3DClassOf(SkType(s, i)) == 3);
}
bool Plane(Sketch* s, int32_t i) { return Is3DFeature(s, i) && Sk3DClassOf(SkType(s, i)) == 8; }
bool Normal(Sketch* s, int32_t i) { return Is3DFeature(s, i) && SkType(s, i) == kObj3DNormal; }

// The entry kinds of fixed-length types, by position.
enum Kind { kPoint, kLineOrNormal, kPlane, kNormalOnly, kAtomOnly };

bool Fits(Sketch* s, Kind k, int32_t e) {
  switch (k) {
    case kPoint: return PointLike(s, e);
    case kLineOrNormal: return LineOrNormal(s, e);
    case kPlane: return Plane(s, e);
    case kNormalOnly: return Normal(s, e);
    case kAtomOnly: return IsAtom(s, e);
  }
  return false;
}

bool FitsAll(Sketch* s, const std::vector<int32_t>& v, std::initializer_list<Kind> kinds) {
  // The lengths are compared first, which keeps v[k++] within the list in the loop below.
  if (v.size() != kinds.size()) return false;
  size_t k = 0;
  for (Kind kind : kinds)
    if (!Fits(s, kind, v[k++])) return false;
  return true;
}

bool AllPoints(Sketch* s, const std::vector<int32_t>& v, size_t least, bool centroids) {
  if (v.size() < least) return false;
  // With centroids false, as for type 52, a centroid is refused although it is otherwise
  // point-like.
  for (int32_t e : v)
    if (!PointLike(s, e) || (!centroids && SkType(s, e) == kObj3DCentroid)) return false;
  return true;
}

}  // namespace

int Check3DBasisKinds(Sketch* s, int32_t type, const std::vector<int32_t>& v) {
  if (!s) return 0;
  bool ok = false;
  switch (type) {
    case 48: case 49: case 56: ok = FitsAll(s, v, {kPoint, kPoint}); break;
    case 50: ok = FitsAll(s, v, {kNormalOnly, kPoint}); break;
    case 51: case 54: ok = AllPoints(s, v, 2, true); break;
    case 52: ok = AllPoints(s, v, 3, false); break;
    case 53: case 57: ok = FitsAll(s, v, {kLineOrNormal, kPoint}); break;
    case 55: case 58: ok = FitsAll(s, v, {kPlane, kPoint}); break;
    case 59: ok = FitsAll(s, v, {kPoint, kPoint, kPoint}); break;
    case 60: ok = FitsAll(s, v, {kLineOrNormal, kLineOrNormal}); break;
    case 61: ok = FitsAll(s, v, {kPlane, kPlane}); break;
    case 62: ok = FitsAll(s, v, {kPoint, kPoint, kPoint, kPoint}); break;
    case 63:
      // The centre may be any point-like object, but the entries after it must be atoms. A centre
      // alone is enough.
      ok = !v.empty() && PointLike(s, v[0]);
      for (size_t k = 1; ok && k < v.size(); ++k) ok = IsAtom(s, v[k]);
      break;
    case 64: ok = FitsAll(s, v, {kAtomOnly}); break;
    case 65: ok = FitsAll(s, v, {kAtomOnly, kAtomOnly}); break;
    default: return 0;
  }
  return ok ? 1 : 0;
}

int32_t Drop3DFeaturesWithBadBasis(Sketch* s) {
  if (!s) return 0;
  int32_t dropped = 0;
  // Deleting one feature can take away the basis of another: repeat until
  // a pass deletes nothing.
  for (bool again = true; again;) {
    again = false;
    // A feature at index 5 resting on a bad one at 9 passes the first round, because 9 is still
    // live when 5 is tested. Once 9 is deleted, the next round finds the entry dead. The rounds
    // come to an end because each repeat needs a deletion and deleted items are skipped.
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!Is3DFeature(s, i)) continue;
      std::vector<int32_t> v = Get3DBasisList(s, i);
      bool bad = !Check3DBasisKinds(s, SkType(s, i), v);
      // Each entry is followed down its own basis lists; reaching i again means that the feature
      // would need its own position to be computed.
      for (size_t k = 0; !bad && k < v.size(); ++k) bad = Depends3DOn(s, v[k], i);
      if (!bad) continue;
      DeleteObj(s, i);
      ++dropped;
      again = true;
    }
  }
  return dropped;
}
