// Group 2000: moving, scaling, rotating, flipping and cropping objects and
// sketches; deleting objects; selection, grouping and stacking order.
#include "pl/host/intrinsic_locks.h"
#include "pl/host/sketch_intrinsics.h"
#include "sketch/tools/group_selection.h"
#include "sketch/tools/object_flip.h"
#include "sketch/geometry/int32_clamp.h"
#include "sketch/geometry/scaling.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/view/object_bounds.h"

#include <algorithm>
#include <cmath>

namespace pl {
namespace {

// The reaction-chain mark of a deleted chain member.
constexpr uint32_t kChainMark = 8;


// The sum is taken in 64 bits because two large int32 edges would overflow before the halving.
// Division truncates toward zero, so edges -3 and 0 give -1, not -2.
SkPoint Centre(const SkRect& r) {
  return SkPoint{ClampToInt32((int64_t{r.left} + r.right) / 2), ClampToInt32((int64_t{r.top} + r.bottom) / 2)};
}

// The item's bounding box; before any bounds were computed (no drawing
// target), its ordered geometric rectangle.
SkRect ItemBox(Sketch* s, int32_t item) {
  SkRect r{};
  GetObjBoundingBox(s, item, &r);
  // Four zeros stand for "not computed yet"; a box with even one non-zero edge is taken as it is.
  if (r.left != 0 || r.top != 0 || r.right != 0 || r.bottom != 0) return r;
  GetObjBounds(s, item, &r);
  return SkRect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// The union starts from the first usable box, not from zeros, which would pull the origin into it.
// Boxes (10,10,20,20) and (15,5,30,12), as left, top, right, bottom, give (10,5,30,20). Empty
// slots and deleted items are skipped; with nothing left the result is all zeros, which callers
// must be ready for.
SkRect UnionOfItems(Sketch* s) {
  SkRect u{};
  bool any = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
    SkRect r = ItemBox(s, i);
    if (!any) {
      u = r;
      any = true;
    } else {
      u = SkRect{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                 std::max(u.bottom, r.bottom)};
    }
  }
  return u;
}

// Puts the item into the rectangle: rects, lines and arrows take it as it
// is, every other type is fitted from its old rectangle.
void FitItem(Sketch* s, int32_t item, const SkRect& from, const SkRect& to) {
  // Marked ahead of the branch so that both ways of fitting count as a change.
  MarkObjChanged(s, item);
  if (IsRectLineArrowType(SkType(s, item))) return SetObjBounds(s, item, to);
  ScaleObjToRect(s, item, from, to, 0);
}

// Bounds are recalculated before the move and again after it, so callers that read boxes later see
// the new positions.
void MoveSketch(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return;
  PLWindowContextScope context;
  CalcSketchBounds(s.get());
  MoveSketchObjs(s.get(), PLToSketchUnits(a.Real(1)), PLToSketchUnits(a.Real(2)));
  CalcSketchBounds(s.get());
}

void ScaleSketch(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return;
  PLWindowContextScope context;
  // Four zeros ask for a fit to the window instead of a target rectangle. The raw arguments are
  // tested, before conversion to sketch units could round a tiny value to zero.
  if (a.Real(1) == 0.0 && a.Real(2) == 0.0 && a.Real(3) == 0.0 && a.Real(4) == 0.0) {
    FitSketchToWindow(s.get());
    CalcSketchBounds(s.get());
    return;
  }
  CalcSketchBounds(s.get());
  SkRect target = PLRectArgs(a, 1, true);
  SkRect bounds = UnionOfItems(s.get());
  // A union without width or height gives no ratio to scale by. This also catches the all-zero
  // union of an empty sketch.
  if (bounds.bottom == bounds.top || bounds.right == bounds.left) return;
  // The target is adjusted once, before the loop. Every item is then mapped by the same pair of
  // rectangles, so the items keep their places relative to each other.
  RectFixAspect(&target, bounds);
  for (int32_t i = 0; i < s.get()->itemCount; ++i)
    if (s.get()->items[i].rec != nullptr) ScaleObjToRect(s.get(), i, bounds, target, 0);
  CalcSketchBounds(s.get());
}

void MoveObject(const HostArgs& a) {
  PLObjectLock o(a.Int(0));
  if (!o) return;
  PLWindowContextScope context;
  int32_t dx = PLToSketchUnits(a.Real(1)), dy = PLToSketchUnits(a.Real(2));
  SkRect r{};
  GetObjBounds(o.sketch(), o.item(), &r);
  // Each edge is clamped by itself, so a move past the int32 range stops at the limit instead of
  // wrapping to the other side.
  SkRect moved{AddClamped(r.left, dx), AddClamped(r.top, dy), AddClamped(r.right, dx), AddClamped(r.bottom, dy)};
  if (IsRectLineArrowType(o.type())) {
    MarkObjChanged(o.sketch(), o.item());
    return SetObjBounds(o.sketch(), o.item(), moved);
  }
  // Fitting into the moved rectangle is a move.
  MoveObj(o.sketch(), o.item(), moved.left - r.left, moved.top - r.top);
}

// The old rectangle comes from GetObjBounds, the geometric one, and not from ItemBox: FitItem
// needs source and target to describe the same geometry.
void ScaleObject(const HostArgs& a) {
  SkRect n = PLRectArgs(a, 1, true);
  PLObjectLock o(a.Int(0));
  if (!o) return;
  PLWindowContextScope context;
  SkRect r{};
  GetObjBounds(o.sketch(), o.item(), &r);
  FitItem(o.sketch(), o.item(), r, n);
}

// Reads three arguments from index `first` on: pivot x, pivot y and the angle in degrees. Both
// rotate calls pass 1, since argument 0 holds the id.
SkTransform Rotation(const HostArgs& a, int first) {
  SkTransform t{};
  SkPoint pivot{PLToSketchUnits(a.Real(first)), PLToSketchUnits(a.Real(first + 1))};
  double degrees = a.Real(first + 2);
  // An infinite or NaN angle becomes 0, a rotation that changes nothing, and so cannot spread into
  // the coordinates.
  MakeRotationTransform(&t, pivot, std::isfinite(degrees) ? degrees : 0.0);
  t.scale = 1.0;
  return t;
}

void RotateObject(const HostArgs& a) {
  PLObjectLock o(a.Int(0));
  if (!o) return;
  SkTransform t = Rotation(a, 1);
  TransformObj(o.sketch(), o.item(), &t);
}

// One transform is built before the loop and used for all items, so they turn about a common pivot
// and not each about its own centre.
void RotateSketch(const HostArgs& a) {
  PLSketchLock s(a.Int(0), true);
  if (!s) return;
  SkTransform t = Rotation(a, 1);
  for (int32_t i = 0; i < s.get()->itemCount; ++i)
    if (s.get()->items[i].rec != nullptr) TransformObj(s.get(), i, &t);
}

void CropObject(const HostArgs& a) {
  SkRect c = PLRectArgs(a, 1, true);
  PLObjectLock o(a.Int(0));
  if (!o) return;
  if (!ObjTypeAllowsCrop(o.sketch(), o.item())) return PLArgError(kArgErrObjectType);
  PLWindowContextScope context;
  // The box must be fresh here, because the crop rectangle is clamped against it below.
  CalcObjectBounds(o.sketch(), o.item());
  SkRect b = ItemBox(o.sketch(), o.item());
  // Each edge is limited to the object's box: with a box from 100 to 300, a crop from 50 to 400
  // becomes 100 to 300, and one from 10 to 60 collapses to 100 and 100. The inner max keeps the
  // upper limit from falling below the lower one, which std::clamp does not permit.
  c.left = std::clamp(c.left, b.left, std::max(b.left, b.right));
  c.right = std::clamp(c.right, b.left, std::max(b.left, b.right));
  c.top = std::clamp(c.top, b.top, std::max(b.top, b.bottom));
  c.bottom = std::clamp(c.bottom, b.top, std::max(b.top, b.bottom));
  MarkObjChanged(o.sketch(), o.item());
  SetObjCropRect(o.sketch(), o.item(), c);
  o.flags() |= kItemHasCrop | kItemCropMode;
}

void FlipObject(const HostArgs& a) {
  PLObjectLock o(a.Int(0));
  if (!o) return;
  PLWindowContextScope context;
  CalcObjectBounds(o.sketch(), o.item());
  if (o.flags() & kItemLocked) return;
  // The object flips about the centre of its own box. A true argument gives mode 0 here, while
  // FlipSketch turns a non-zero argument into mode 1, so the two calls read their flag in opposite
  // senses.
  FlipObjAbout(o.sketch(), o.item(), Centre(ItemBox(o.sketch(), o.item())), a.Bool(1) ? 0 : 1);
}

// All items flip about the one point the caller gives, so the sketch is mirrored as a whole.
// Locked items stay where they are.
void FlipSketch(const HostArgs& a) {
  PLSketchLock s(a.Int(0), true);
  if (!s) return;
  SkPoint centre{PLToSketchUnits(a.Real(1)), PLToSketchUnits(a.Real(2))};
  int32_t mode = a.Int(3) != 0 ? 1 : 0;
  for (int32_t i = 0; i < s.get()->itemCount; ++i)
    if (s.get()->items[i].rec != nullptr && !(s.get()->items[i].flags & kItemLocked))
      FlipObjAbout(s.get(), i, centre, mode);
}

// Walks the item tree. A selected item is moved as a unit and its child sketch is not entered;
// only an unselected owner is searched for selected items inside it. Entering both would apply the
// offset at two levels.
void MoveSelectedIn(Sketch* s, int32_t dx, int32_t dy, double dz) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr) continue;
    if (s->items[i].flags & kItemSelected) {
      MoveObj(s, i, dx, dy);
      // Depth applies to atoms alone; other selected items take just the x and y offset.
      if (dz != 0.0 && s->items[i].type == kObjAtom) {
        const double v[3] = {0.0, 0.0, dz};
        MoveAtom3D(s, i, v);
      }
    } else if (Sketch* child = GetObjChildSketch(s, i)) {
      MoveSelectedIn(child, dx, dy, dz);
    }
  }
}

void MoveSelected(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return;
  PLWindowContextScope context;
  MoveSelectedIn(s.get(), PLToSketchUnits(a.Real(1)), PLToSketchUnits(a.Real(2)),
                 static_cast<double>(PLToSketchUnits(a.Real(3))));
}

// The inner block ends the lock before the results are written back. When the sketch cannot be
// locked, the four output arguments are left untouched.
void BoundingBox(const HostArgs& a) {
  SkRect u{};
  {
    PLSketchLock s(a.Int(0), true);
    if (!s) return;
    PLWindowContextScope context;
    UpdateChangedObjs(s.get());
    u = UnionOfItems(s.get());
  }
  a.SetRealRef(1, SketchToPLUnits(u.left));
  a.SetRealRef(2, SketchToPLUnits(u.top));
  a.SetRealRef(3, SketchToPLUnits(u.right));
  a.SetRealRef(4, SketchToPLUnits(u.bottom));
}

// An invalid index yields type 0, so IsPlus and the chain tests can be asked about a missing
// neighbour.
int32_t TypeOf(Sketch* s, int32_t item) { return SkValidItem(s, item) ? SkType(s, item) : 0; }

// A reaction plus: its own item type, or a text that carries the plus mark.
bool IsPlus(Sketch* s, int32_t item) {
  int32_t t = TypeOf(s, item);
  return t == kObjRxnPlus || (t == kObjText && IsTextPlusSign(s, item));
}

// Takes a molecule group out of its reaction chain: a plus beside it goes
// with it, and its neighbours are linked to each other.
void UnlinkMolGroup(Sketch* s, int32_t g) {
  // Link 1 leads to the previous chain member and link 2 to the next. An invalid index is
  // normalised to -1, so the branches below need only test the sign.
  int32_t p = GetObjLink(s, g, 1), n = GetObjLink(s, g, 2);
  if (!SkValidItem(s, p)) p = -1;
  if (!SkValidItem(s, n)) n = -1;
  int32_t plus = -1;
  if (p < 0 && n < 0) {
    // not in a chain
  } else if (p < 0) {
    if (IsPlus(s, n)) {
      plus = n;
      n = GetObjLink(s, plus, 2);
      if (!SkValidItem(s, n)) n = -1;
    }
    if (n >= 0) SetObjLink(s, n, 1, -1);
  } else if (n < 0) {
    if (IsPlus(s, p)) {
      plus = p;
      p = GetObjLink(s, plus, 1);
      if (!SkValidItem(s, p)) p = -1;
    }
    if (p >= 0) SetObjLink(s, p, 2, -1);
  } else {
    // With neighbours on both sides just one plus may go, or the rest would lose its separator:
    // taking B out of A + B + C leaves A + C, whichever plus is chosen.
    if ((IsChainLinkType(TypeOf(s, p)) || IsChainLinkType(TypeOf(s, n))) && IsPlus(s, p)) {
      plus = p;
      p = GetObjLink(s, plus, 1);
      if (!SkValidItem(s, p)) p = -1;
    } else if (IsPlus(s, n)) {
      plus = n;
      n = GetObjLink(s, plus, 2);
      if (!SkValidItem(s, n)) n = -1;
    }
    if (n >= 0) SetObjLink(s, n, 1, p);
    if (p >= 0) SetObjLink(s, p, 2, n);
  }
  // The plus is cut loose before it is deleted, so it no longer refers to members that stay in the
  // chain.
  if (plus >= 0) {
    SetObjLink(s, plus, 1, -1);
    SetObjLink(s, plus, 2, -1);
    DeleteObj(s, plus);
  }
  SetObjLink(s, g, 1, -1);
  SetObjLink(s, g, 2, -1);
}

// The order matters. Unlinking and marking need the item's links and type, so they precede its
// deletion. The saved index is used again after UnlinkMolGroup may have deleted a plus, so
// compacting, which can renumber items, waits until the end.
void DeleteObject(const HostArgs& a) {
  PLObjectLock o(a.Int(0));
  if (!o) return;
  Sketch* s = o.sketch();
  int32_t item = o.item();
  if (o.type() == kObjMolGroup) UnlinkMolGroup(s, item);
  if (IsChainLinkType(o.type())) MarkReactionChain(s, item, kChainMark);
  DeleteObj(s, item);
  CompactSketch(s, 1);
}

void SetSelected(const HostArgs& a, bool on) {
  PLObjectLock o(a.Int(0));
  if (!o) return;
  if (on) {
    o.flags() |= kItemSelected;
  } else {
    o.flags() &= ~kItemSelected;
  }
}

// Touches the sketch's own item slots only and does not descend into child sketches.
void SelectAll(const HostArgs& a, bool on) {
  PLSketchLock s(a.Int(0));
  if (!s) return;
  for (int32_t i = 0; i < s.get()->itemCount; ++i) {
    if (on) {
      s.get()->items[i].flags |= kItemSelected;
    } else {
      s.get()->items[i].flags &= ~kItemSelected;
    }
  }
}

void GroupSelected(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  UpdateChangedObjs(s.get());
  int32_t item = GroupSelection(s.get(), 0);
  // A failed grouping and a group without a positive id end the same way: an error is raised and
  // the script receives 0.
  int32_t id = item >= 0 ? GetObjID(s.get(), item) : 0;
  if (id <= 0) {
    PLArgError(kArgErrFailed);
    id = 0;
  }
  a.SetInt(id);
}

template <typename Op>
void OnSketch(const HostArgs& a, Op op) {
  PLSketchLock s(a.Int(0));
  if (s) op(s.get());
}

}  // namespace

// The result tells whether the number belongs to this group, not whether the operation worked: a
// case whose lock fails still returns true. False leaves the number to the caller.
bool DispatchArrangeObjects(const HostArgs& a, int number) {
  switch (number) {
    case 2006: MoveSketch(a); return true;
    case 2007: ScaleSketch(a); return true;
    case 2028: DeleteObject(a); return true;
    case 2029: MoveObject(a); return true;
    case 2030: ScaleObject(a); return true;
    case 2031: RotateObject(a); return true;
    case 2032: CropObject(a); return true;
    case 2033: FlipObject(a); return true;
    case 2034: SetSelected(a, true); return true;
    case 2035: SelectAll(a, true); return true;
    case 2036: SetSelected(a, false); return true;
    case 2037: SelectAll(a, false); return true;
    case 2038: {
      // An object that cannot be locked reads as not selected.
      PLObjectLock o(a.Int(0));
      a.SetBool(o && (o.flags() & kItemSelected) != 0);
      return true;
    }
    case 2039: GroupSelected(a); return true;
    case 2040: OnSketch(a, [](Sketch* s) { UngroupSelection(s); }); return true;
    // The selection stays: a following reorder or grouping acts on it.
    case 2041: OnSketch(a, [](Sketch* s) { BringSelectionToFront(s); }); return true;
    case 2042: OnSketch(a, [](Sketch* s) { SendSelectionToBack(s); }); return true;
    case 2070: MoveSelected(a); return true;
    case 2071: BoundingBox(a); return true;
    case 2075: RotateSketch(a); return true;
    case 2076: FlipSketch(a); return true;
    default: return false;
  }
}

}  // namespace pl
