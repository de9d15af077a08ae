// Alignment of the selected objects.
#include "sketch/tools/align_objects.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/view/object_bounds.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Lines up the selected objects of a sketch tree by marking them in their item flags, collecting
// them, measuring a reference rectangle and moving each one against it. MarkAlignTargets sets the
// flags that CollectTargets reads, so AlignAlongLine, which does no marking itself, works only on
// targets flagged beforehand. AlignGeometry supplies the measurements and AlignObject makes the
// moves. These options are shared by all of them, and gap is also a working value:
// AlignMarkedObjects computes it just before AlignObject reads it.
AlignOptions g_options = {kAlignHNone, kAlignVNone, 0, 0, 0, 0};

bool Live(Sketch* s, int32_t i) { return !(s->items[i].flags & kItemDeleted) && s->items[i].rec; }

struct Target {
  Sketch* sketch;
  int32_t item;
};

// The targets of the tree in walk order; a target is taken whole.
void CollectTargets(Sketch* s, std::vector<Target>* out) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    // Stopping at a target keeps an item flagged inside it from becoming a second target beside
    // its parent.
    if (s->items[i].flags & kAlignTarget)
      out->push_back({s, i});
    else
      CollectTargets(GetObjChildSketch(s, i), out);
  }
}

SkPoint Centre(const SkRect& r) {
  RECT w = {r.left, r.top, r.right, r.bottom};
  POINT c;
  QELCalcCenter(&w, &c);
  return {c.x, c.y};
}

// Edges are inclusive, so a rectangle from 0 to 9 is 10 wide and a collapsed one is still 1 wide.
int32_t Width(const SkRect& r) { return r.right - r.left + 1; }
int32_t Height(const SkRect& r) { return r.bottom - r.top + 1; }

// The one selected atom or bond of a group aligned through it.
bool AnchorPoint(Sketch* s, int32_t i, SkPoint* out) {
  Sketch* c = GetObjChildSketch(s, i);
  for (int32_t k = 0; c && k < c->itemCount; ++k) {
    if (!Live(c, k) || !(c->items[k].flags & kItemSelected)) continue;
    if (c->items[k].type == kObjAtom) {
      SkRealPoint p = SkGetAtomXY(c, k);
      *out = {static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
      return true;
    }
    if (c->items[k].type == kObjBond) {
      auto* b = SkRec<SkBond>(c, k);
      // A bond with an invalid end gives no anchor, and AlignGeometry then keeps the whole
      // rectangle.
      if (!SkValidItem(c, b->atom1) || !SkValidItem(c, b->atom2)) return false;
      // The anchor of a bond is its midpoint, cut to whole units: ends (100, 200) and (301, 400)
      // give (200, 300).
      SkRealPoint p = SkGetAtomXY(c, b->atom1), q = SkGetAtomXY(c, b->atom2);
      *out = {static_cast<int32_t>((p.x + q.x) / 2), static_cast<int32_t>((p.y + q.y) / 2)};
      return true;
    }
  }
  return false;
}

// The object's align rectangle and centre (collapsed onto the anchor in
// each chosen direction for a group aligned through one atom or bond).
void AlignGeometry(Sketch* s, int32_t i, SkRect* r, SkPoint* c) {
  GetAlignRect(s, i, r);
  *c = Centre(*r);
  SkPoint a;
  if ((s->items[i].flags & kAlignAnchored) && AnchorPoint(s, i, &a)) {
    *c = a;
    // With left equal to right, aligning by either side puts the anchor itself on the reference.
    // An axis without a choice keeps its full extent, which even spacing along that axis measures.
    if (g_options.horizontal != kAlignHNone) r->left = r->right = a.x;
    if (g_options.vertical != kAlignVNone) r->top = r->bottom = a.y;
  }
}

bool IsBracketSgroupTarget(Sketch* s, int32_t i) {
  return s->items[i].type == kObjSgroup && SkSgroupTypeOf(SkRec<SkSgroup>(s, i)) >= 3;
}

int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

AlignOptions* GetAlignOptions() { return &g_options; }

// Yields the rectangle used for aligning: normalized bounds for lines and data sgroups, the union
// of the brackets for bracket sgroups, the bounding box otherwise. An invalid item leaves all
// zeros.
void GetAlignRect(Sketch* s, int32_t i, SkRect* out) {
  *out = {0, 0, 0, 0};
  if (!SkValidItem(s, i) || !s->items[i].rec) return;
  int32_t t = s->items[i].type;
  if (t == kObjDataSgroup || t == kObjLine) {
    GetObjBounds(s, i, out);
    *out = SkNormalRect(*out);
    return;
  }
  if (IsBracketSgroupTarget(s, i)) {
    auto* g = SkRec<SkSgroup>(s, i);
    // The stored count is held between 0 and the capacity, so a bad record cannot make the loop
    // read past the slots.
    int32_t n = g->numBrackets < 0 ? 0 : std::min(g->numBrackets, SkSgroupCapacity(g));
    bool have = false;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t* e = SkSgroupSlots(g)[k].bracket;
      SkRect r = SkNormalRect({e[0], e[1], e[2], e[3]});
      *out = have ? SkUnionRect(*out, r) : r;
      have = true;
    }
    // Without a single bracket the bounding box below is used instead.
    if (have) return;
  }
  GetObjBoundingBox(s, i, out);
}

// Flags are only added here, and a target's contents are marked too; CollectTargets later picks
// the outermost one. Selected atoms and bonds never become targets themselves, they act through
// their group.
void MarkAlignTargets(Sketch* s, uint32_t target, uint32_t anchor) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    int32_t t = s->items[i].type;
    if ((s->items[i].flags & kItemSelected) && t != kObjAtom && t != kObjBond) s->items[i].flags |= target;
    Sketch* c = GetObjChildSketch(s, i);
    if (!c) continue;
    int32_t atoms = 0, bonds = 0;
    for (int32_t k = 0; k < c->itemCount; ++k) {
      if (!Live(c, k) || !(c->items[k].flags & kItemSelected)) continue;
      atoms += c->items[k].type == kObjAtom;
      bonds += c->items[k].type == kObjBond;
    }
    // Exactly one selected atom or bond anchors the group. With two or more they are deselected
    // below, and the group takes part only if it is selected itself.
    if (t == kObjMolGroup && atoms + bonds == 1) {
      s->items[i].flags |= target | anchor;
    } else if (atoms + bonds > 0) {
      for (int32_t k = 0; k < c->itemCount; ++k)
        if (c->items[k].type == kObjAtom || c->items[k].type == kObjBond) c->items[k].flags &= ~kItemSelected;
    }
    MarkAlignTargets(c, target, anchor);
  }
}

// Moves one object against the reference. With even spacing ref is also an output: it is advanced
// past the object, so the caller must pass the same rectangle on, in sorted order.
void AlignObject(Sketch* s, int32_t i, SkRect* ref) {
  if (!SkValidItem(s, i) || !s->items[i].rec || (s->items[i].flags & kItemLocked) || !ref) return;
  MarkObjChanged(s, i);
  SkRect r;
  SkPoint c;
  AlignGeometry(s, i, &r, &c);
  SkPoint rc = Centre(*ref);
  // Differences are taken in 64 bits because two 32-bit coordinates can lie further apart than 32
  // bits hold.
  int64_t dx = 0, dy = 0;
  switch (g_options.horizontal) {
    case kAlignLeft: dx = static_cast<int64_t>(ref->left) - r.left; break;
    case kAlignHCentre: dx = static_cast<int64_t>(rc.x) - c.x; break;
    case kAlignRight: dx = static_cast<int64_t>(ref->right) - r.right; break;
    default: break;
  }
  switch (g_options.vertical) {
    case kAlignTop: dy = static_cast<int64_t>(ref->top) - r.top; break;
    case kAlignVCentre: dy = static_cast<int64_t>(rc.y) - c.y; break;
    case kAlignBottom: dy = static_cast<int64_t>(ref->bottom) - r.bottom; break;
    default: break;
  }
  if (g_options.spaceEvenly) {
    // Spacing runs along x when no horizontal alignment is chosen and along y otherwise, replacing
    // the offset found above for that axis.
    if (g_options.horizontal == kAlignHNone) {
      dx = static_cast<int64_t>(ref->left) - r.left;
      ref->left = static_cast<int32_t>(Clamp64(static_cast<int64_t>(ref->left) + Width(r) + g_options.gap, INT32_MIN, INT32_MAX));
    } else {
      dy = static_cast<int64_t>(ref->top) - r.top;
      ref->top = static_cast<int32_t>(Clamp64(static_cast<int64_t>(ref->top) + Height(r) + g_options.gap, INT32_MIN, INT32_MAX));
    }
  }
  dx = Clamp64(dx, INT32_MIN / 2, INT32_MAX / 2);
  dy = Clamp64(dy, INT32_MIN / 2, INT32_MAX / 2);
  if (dx || dy) MoveObj(s, i, static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}

void AlignMarkedObjects(Sketch* s) {
  if (!s) return;
  MarkAlignTargets(s, kAlignTarget, kAlignAnchored);
  std::vector<Target> targets;
  CollectTargets(s, &targets);
  if (targets.empty()) return;
  SkRect ref = {0, 0, 0, 0}, all = {0, 0, 0, 0};
  int32_t brackets = 0, marked = 0;
  bool first = true;
  // Everything is measured before anything moves. A sole bracket sgroup becomes the reference;
  // without brackets, a sole target already marked by an earlier run does. If A and B were aligned
  // before and A is now aligned with C, A stays and C moves.
  for (const Target& t : targets) {
    SkRect r;
    SkPoint c;
    AlignGeometry(t.sketch, t.item, &r, &c);
    all = first ? r : SkUnionRect(all, r);
    first = false;
    SkObjHeader* h = SkHeader(t.sketch, t.item);
    if (IsBracketSgroupTarget(t.sketch, t.item)) {
      ++brackets;
      ref = r;
    }
    if (h->alignedMark) {
      ++marked;
      if (brackets == 0) ref = r;
    } else {
      h->alignedMark = 1;
    }
  }
  if (brackets != 1 && marked != 1) ref = all;
  if (!g_options.spaceEvenly) {
    for (const Target& t : targets) {
      SkRect fixed = ref;
      AlignObject(t.sketch, t.item, &fixed);
    }
    return;
  }
  // A single object has no gap, and n - 1 would divide by zero below.
  if (targets.size() < 2) return;
  int64_t widths = 0, heights = 0;
  for (const Target& t : targets) {
    SkRect r;
    SkPoint c;
    AlignGeometry(t.sketch, t.item, &r, &c);
    widths += Width(r);
    heights += Height(r);
  }
  int64_t n = static_cast<int64_t>(targets.size());
  bool alongX = g_options.horizontal == kAlignHNone;
  // Objects at 0-9, 20-29 and 90-99 give (100 - 30) / 2 = 35, so their left edges go to 0, 45 and
  // 90. The gap is negative when the objects are together wider than their union.
  int64_t gap = alongX ? (Width(all) - widths) / (n - 1) : (Height(all) - heights) / (n - 1);
  g_options.gap = static_cast<int32_t>(Clamp64(gap, INT32_MIN / 2, INT32_MAX / 2));
  std::vector<std::pair<int32_t, Target>> keyed;
  for (const Target& t : targets) {
    SkRect r;
    SkPoint c;
    AlignGeometry(t.sketch, t.item, &r, &c);
    keyed.push_back({alongX ? r.left : r.top, t});
  }
  // Objects sharing an edge keep their walk order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  SkRect running = ref;
  for (const auto& k : keyed) AlignObject(k.second.sketch, k.second.item, &running);
}

void AlignAlongLine(Sketch* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  std::vector<Target> targets;
  CollectTargets(s, &targets);
  for (const Target& t : targets) {
    SkRect r;
    SkPoint c;
    AlignGeometry(t.sketch, t.item, &r, &c);
    int64_t x = c.x, y = c.y;
    if (g_options.horizontal != kAlignHNone) {
      if (y1 == y2)
        x = std::min(x1, x2);
      else
        x = Clamp64(x1 + (static_cast<int64_t>(c.y) - y1) * (static_cast<int64_t>(x1) - x2) / (static_cast<int64_t>(y1) - y2),
                    std::min(x1, x2), std::max(x1, x2));
    }
    if (g_options.vertical != kAlignVNone) {
      if (x1 == x2)
        y = std::min(y1, y2);
      else
        y = Clamp64(y1 + (static_cast<int64_t>(c.x) - x1) * (static_cast<int64_t>(y1) - y2) / (static_cast<int64_t>(x1) - x2),
                    std::min(y1, y2), std::max(y1, y2));
    }
    // A reference of one point makes opposite edges equal, so whichever side is chosen lands on
    // the line.
    SkRect at = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x), static_cast<int32_t>(y)};
    AlignObject(t.sketch, t.item, &at);
  }
}

void RecalcMarkedBounds(Sketch* s, uint32_t a, uint32_t b) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    // Children come first, so their bounds are fresh when the enclosing item is recomputed.
    if (Sketch* c = GetObjChildSketch(s, i)) RecalcMarkedBounds(c, a, b);
    if (Live(s, i) && (s->items[i].flags & (a | b))) CalcObjectBounds(s, i);
    s->items[i].flags &= ~(a | b);
  }
}

void ClearAlignedMark(Sketch* s, uint32_t filter) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (SkPassesFilter(s->items[i].flags, filter)) {
      SkHeader(s, i)->alignedMark = 0;
      // Below a passing item the marks go regardless of the filter, deleted items included. A
      // static member is used because a function cannot be defined locally and must call itself.
      struct All {
        static void Clear(Sketch* c) {
          for (int32_t k = 0; c && k < c->itemCount; ++k) {
            if (c->items[k].rec) SkHeader(c, k)->alignedMark = 0;
            Clear(GetObjChildSketch(c, k));
          }
        }
      };
      All::Clear(GetObjChildSketch(s, i));
    } else {
      ClearAlignedMark(GetObjChildSketch(s, i), filter);
    }
  }
}
