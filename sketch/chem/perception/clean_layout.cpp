// Clean Molecule placement: a breadth-first pass from the atom of highest
// ring priority. Each atom is placed from its parent with integer cosine
// and sine tables (times 1000): ring atoms by the polygon of their
// registered ring, chain atoms at 120° alternately to either side, branch
// atoms evenly spread, and any other bond at its drawn angle snapped to a
// fixed set. Drawn positions are read until everything is placed, so the
// result depends only on the drawing at the start.
#include "sketch/chem/perception/clean_layout.h"

#include "sketch/chem/perception/clean_work.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/view/grid.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_stack.h"

#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace {

size_t U(int32_t i) { return static_cast<size_t>(i); }

// Cosine and sine times 1000; index n from 3 to 16 is 360°/n.
const int32_t kCos[18] = {0, 966, 174, -500, 0, 309, 500, 624, 707, 766, 809, 841, 866, 886, 901, 914, 924, -1000};
const int32_t kSin[18] = {0, 259, 985, 866, 1000, 951, 866, 782, 707, 643, 588, 541, 500, 465, 434, 407, 383, 0};
// (cos² in per cent, angle index), closed by a repeat of the last pair.
const int32_t kSnapCos2[13] = {100, 93, 83, 75, 65, 59, 50, 39, 25, 10, 3, 0, 0};
const int32_t kSnapIndex[13] = {1, 1, 15, 12, 10, 9, 8, 7, 6, 5, 2, 4, 4};

int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

struct AngleChoice {
  int32_t ref;    // reference atom, -1 for none
  int32_t angle;  // signed angle index
  int32_t side;
};

struct Layout {
  CleanWork& w;
  int32_t firstRoot = 0;
  int32_t latestRootPos = 0;

  int32_t LayoutClass(int32_t a) const {
    if (w.ringDegree[U(a)] == 0) return 3;
    return w.priority[U(a)] > 6 ? 1 : 2;
  }

  // Scales (dx, dy) to the standard length; a vector of no length points
  // along +x, so that an atom is never placed on top of its parent.
  void ScaleToLength(int64_t* dx, int64_t* dy) const {
    int64_t d = ApproxDistance(*dx, *dy);
    if (d == 0) {
      *dx = w.stdLength;
      *dy = 0;
      return;
    }
    *dx = *dx * w.stdLength / d;
    *dy = *dy * w.stdLength / d;
  }

  AngleChoice SnapBondAngle(int32_t j, int32_t a, int32_t v) const {
    int64_t u1, u2;
    if (j >= 0) {
      u1 = static_cast<int64_t>(w.drawn[U(j)].x) - w.drawn[U(a)].x;
      u2 = static_cast<int64_t>(w.drawn[U(j)].y) - w.drawn[U(a)].y;
    } else {
      u1 = static_cast<int64_t>(w.x[U(a)]) + w.stdLength;
      u2 = w.y[U(a)];
    }
    int64_t w1 = static_cast<int64_t>(w.drawn[U(v)].x) - w.drawn[U(a)].x;
    int64_t w2 = static_cast<int64_t>(w.drawn[U(v)].y) - w.drawn[U(a)].y;
    // Products of two coordinates pass 32 bits for far-apart atoms (a far
    // fragment root) and their squares pass 64: exact 128-bit integers.
    __int128 o = static_cast<__int128>(u1) * u1 + static_cast<__int128>(u2) * u2;
    __int128 t = o == 0 ? 0 : static_cast<__int128>(w1) * w1 + static_cast<__int128>(w2) * w2;
    __int128 k = static_cast<__int128>(u1) * w1 + static_cast<__int128>(u2) * w2;
    int32_t q = 100;
    if (t != 0) {
      // k² overflows 128 bits only past 2^63 per product; halve both sides
      // of the ratio until it fits (the per-cent value barely changes).
      __int128 kk = k < 0 ? -k : k;
      __int128 oo = o;
      while (kk > (static_cast<__int128>(1) << 62)) kk >>= 1, oo >>= 2;
      __int128 ratio = oo ? kk * kk / oo : 0;
      __int128 tt = t;
      while (ratio > (static_cast<__int128>(1) << 100) || tt > (static_cast<__int128>(1) << 100)) ratio >>= 1, tt >>= 1;
      q = tt ? static_cast<int32_t>(ratio * 100 / tt) : 100;
    }
    int32_t index = 1;
    int32_t last = -1;
    for (int32_t i = 0; i < 12; ++i)
      if (kSnapCos2[i] >= q) last = i;
    if (last >= 0) {
      int32_t here = std::abs(kSnapCos2[last] - q), next = std::abs(kSnapCos2[last + 1] - q);
      index = next <= here ? kSnapIndex[last + 1] : kSnapIndex[last];
    }
    AngleChoice c;
    c.ref = j;
    c.angle = k < 0 ? index : -index;
    c.side = static_cast<__int128>(u2) * w1 < static_cast<__int128>(u1) * w2 ? 1 : -1;
    return c;
  }

  AngleChoice ChooseBondAngle(int32_t a, int32_t v, int32_t r, bool firstChild) const {
    if (!firstChild) {
      int32_t bonds = w.BondCount(a);
      if (LayoutClass(a) == 3) {
        AngleChoice c;
        c.ref = r;
        c.side = bonds >= 3 ? -1 : -w.side[U(a)];
        // Past 16 branches the table has no even spread: 22.5° steps.
        c.angle = bonds == 2 ? -3 : -(bonds > 16 ? 16 : bonds);
        if (bonds == 2 && w.orderSum[U(a)] - bonds >= 2) c.angle = -17, c.side = -1;
        return c;
      }
      if (LayoutClass(a) == 1 && LayoutClass(v) == 1) {
        int32_t first = w.slotStart[U(a)];
        for (int32_t s = first; s < first + w.ringDegree[U(a)]; ++s) {
          int32_t prev = w.slotPrev[U(s)], next = w.slotNext[U(s)];
          if (prev == next) continue;
          int32_t k = 0, placed = -1;
          if (prev == v && w.label[U(next)] != 0)
            k = -1, placed = next;
          else if (next == v && w.label[U(prev)] != 0)
            k = 1, placed = prev;
          if (!k) continue;
          int32_t size = w.slotSize[U(s)];
          if (size > 16) size = 16;  // past the table: its finest polygon
          if (size < -16) size = -16;
          return {placed, size, -k};
        }
      }
      for (const CleanNeighbour& n : w.nb[U(a)]) {
        if (n.atom == v || w.label[U(n.atom)] == 0) continue;
        AngleChoice c = SnapBondAngle(n.atom, a, v);
        if (r >= 0 && w.ringDegree[U(r)] == 0) {
          int32_t d = w.ringDegree[U(a)] + 1;
          c.angle = -(d > 16 ? 16 : d);
        }
        return c;
      }
    }
    AngleChoice c = SnapBondAngle(-1, a, v);
    c.ref = -1;
    return c;
  }

  // The neighbours of a in placement order (see the priorities below).
  std::vector<CleanNeighbour> OrderNeighbours(int32_t p, int32_t a) const {
    const std::vector<CleanNeighbour>& list = w.nb[U(a)];
    std::vector<CleanNeighbour> order = list;
    std::vector<int32_t> prio;
    for (const CleanNeighbour& n : list)
      prio.push_back(w.priority[U(n.atom)] * 20 + w.BondCount(n.atom) + (w.bondRing[U(n.bond)] ? 20 : 1));
    int32_t pb = p >= 0 ? w.BondBetween(p, a) : -1;
    if (pb >= 0 && !w.bondRing[U(pb)] && w.ringDegree[U(a)] == 0) {
      // Angular order around a in the drawing, starting at p.
      order.clear();
      std::vector<uint8_t> used(list.size(), 0);
      auto take = [&](int32_t atom) {
        for (size_t i = 0; i < list.size(); ++i)
          if (!used[i] && list[i].atom == atom) {
            used[i] = 1;
            order.push_back(list[i]);
            return true;
          }
        return false;
      };
      take(p);
      while (order.size() < list.size()) {
        int32_t side = 0;
        int32_t next = NextFaceAtom(w, a, order.back().atom, 0, &side);
        if (next < 0 || !take(next)) break;
      }
      // Atoms drawn on top of a have no direction: they follow in bond order.
      for (size_t i = 0; i < list.size(); ++i)
        if (!used[i]) order.push_back(list[i]);
      return order;
    }
    if (list.size() > 2) {
      for (size_t j = 0; j < order.size(); ++j)
        for (size_t i = j + 1; i < order.size(); ++i)
          if (prio[i] > prio[j]) {
            std::swap(prio[i], prio[j]);
            std::swap(order[i], order[j]);
          }
    }
    return order;
  }

  void Place(int32_t a, int32_t v, int32_t r, bool firstChild) {
    size_t ua = U(a), uv = U(v);
    if (w.BondCount(a) == 3 && w.ringDegree[ua] == 2 && w.ringDegree[uv] == 0) {
      // A substituent on a ring atom points straight away from the ring.
      int32_t j[2] = {-1, -1};
      int found = 0;
      for (const CleanNeighbour& n : w.nb[ua])
        if (w.ringDegree[U(n.atom)] != 0 && found < 2) j[found++] = n.atom;
      if (found == 2) {
        int64_t dx = static_cast<int64_t>(w.x[ua]) - (static_cast<int64_t>(w.x[U(j[0])]) + w.x[U(j[1])]) / 2;
        int64_t dy = static_cast<int64_t>(w.y[ua]) - (static_cast<int64_t>(w.y[U(j[0])]) + w.y[U(j[1])]) / 2;
        ScaleToLength(&dx, &dy);
        w.x[uv] = Clamp32(w.x[ua] + dx);
        w.y[uv] = Clamp32(w.y[ua] + dy);
        return;
      }
    }
    AngleChoice c = ChooseBondAngle(a, v, r, firstChild);
    int64_t dx, dy;
    if (firstChild || c.ref < 0) {
      dx = static_cast<int64_t>(w.x[ua]) + w.stdLength;
      dy = w.y[ua];
    } else {
      dx = static_cast<int64_t>(w.x[U(c.ref)]) - w.x[ua];
      dy = static_cast<int64_t>(w.y[U(c.ref)]) - w.y[ua];
    }
    ScaleToLength(&dx, &dy);
    if (w.crowded[uv] || w.crowded[ua]) dx = dx * 3 / 2, dy = dy * 3 / 2;
    int64_t s = c.angle < 0 ? 1 : -1;
    int32_t theta = std::abs(c.angle);
    int64_t cs = kCos[theta], sn = kSin[theta];
    w.x[uv] = Clamp32(w.x[ua] + (dx * s * cs) / 1000 - (dy * c.side * sn) / 1000);
    w.y[uv] = Clamp32(w.y[ua] + (dy * s * cs) / 1000 + (dx * c.side * sn) / 1000);

    // Clash correction.
    int32_t d = w.stdLength / 15;
    for (const CleanNeighbour& n : w.nb[ua]) {
      if (n.atom == v) continue;
      if (ApproxDistance(static_cast<int64_t>(w.x[uv]) - w.x[U(n.atom)],
                         static_cast<int64_t>(w.y[uv]) - w.y[U(n.atom)]) < d &&
          c.ref >= 0) {
        w.x[uv] = Clamp32(w.x[uv] + (static_cast<int64_t>(w.x[U(c.ref)]) - w.x[ua]) / 5);
        w.y[uv] = Clamp32(w.y[uv] + (static_cast<int64_t>(w.y[U(c.ref)]) - w.y[ua]) / 4);
      }
    }
  }

  void NudgeFromPlaced(int32_t c, int32_t a, int32_t v) {
    int32_t d = w.stdLength / 15;
    size_t ua = U(a), uv = U(v);
    for (int32_t i = 0; i < c; ++i) {
      int32_t o = w.queue[U(i)];
      if (o == v || o < 0) continue;
      if (ApproxDistance(static_cast<int64_t>(w.x[uv]) - w.x[U(o)], static_cast<int64_t>(w.y[uv]) - w.y[U(o)]) < d) {
        w.x[uv] = Clamp32(w.x[uv] - (static_cast<int64_t>(w.x[uv]) - w.x[ua]) / 5);
        w.y[uv] = Clamp32(w.y[uv] - (static_cast<int64_t>(w.y[uv]) - w.y[ua]) / 4);
        return;
      }
    }
  }

  void Run() {
    int32_t A = w.atomTotal;
    int32_t root = 0;
    for (int32_t a = 1; a < A; ++a)
      if (w.priority[U(a)] > w.priority[U(root)]) root = a;
    firstRoot = root;
    w.label[U(root)] = 1;
    w.side[U(root)] = 1;
    w.queue[0] = root;
    int32_t tail = 1;
    latestRootPos = 0;
    for (int32_t c = 0; c < A; ++c) {
      if (w.queue[U(c)] < 0) {
        int32_t next = -1;
        for (int32_t a = 0; a < A && next < 0; ++a)
          if (w.label[U(a)] == 0) next = a;
        if (next < 0) break;
        w.queue[U(tail++)] = next;
        w.side[U(next)] = 1;
        w.label[U(next)] = 1;
        w.x[U(next)] = Clamp32(static_cast<int64_t>(w.drawn[U(next)].x) - w.drawn[U(root)].x);
        w.y[U(next)] = Clamp32(static_cast<int64_t>(w.drawn[U(next)].y) - w.drawn[U(root)].y);
        latestRootPos = c;
      }
      int32_t a = w.queue[U(c)];
      if (w.BondCount(a) == 0) continue;
      int32_t g = w.label[U(a)] + 1;
      int32_t p = w.label[U(a)] == 1 ? w.nb[U(a)][0].atom : w.parent[U(a)];
      std::vector<CleanNeighbour> order = OrderNeighbours(p, a);
      for (size_t i = 0; i < order.size(); ++i) {
        int32_t v = order[i].atom;
        if (w.label[U(v)] != 0 || w.cutBond[U(order[i].bond)]) continue;
        int32_t pos = tail;
        w.queue[U(tail++)] = v;
        w.parent[U(v)] = a;
        w.side[U(v)] = -w.side[U(a)];
        w.label[U(v)] = g;
        bool firstChild = pos == latestRootPos + 1;
        int32_t r = w.parent[U(a)];
        if (!(w.ringDegree[U(a)] > 0 || firstChild) && i > 0) r = order[i - 1].atom;
        Place(a, v, r, firstChild);
        NudgeFromPlaced(c, a, v);
      }
    }
  }
};

bool UnionOfItems(Sketch* s, SkRect* out) {
  *out = {0, 0, 0, 0};
  SketchObjOp(s, kOpUnionBounds, 0, reinterpret_cast<intptr_t>(out), 1, 0);
  return !(out->left == 0 && out->top == 0 && out->right == 0 && out->bottom == 0);
}

// The centre the structure keeps. With a drawing target the items' boxes
// are measured afresh; without one (headless runs) the box of the atom
// points stands in, the same way before and after.
SkPoint LevelCentre(Sketch* s) {
  SkRect r = {0, 0, 0, 0};
  bool have = false;
  if (IsVirtualDrawing()) {
    CalcSketchBounds(s);
    have = UnionOfItems(s, &r);
  }
  if (!have) {
    bool first = true;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!SkValidItem(s, i) || s->items[i].type != kObjAtom || !s->items[i].rec ||
          (s->items[i].flags & kItemDeleted))
        continue;
      SkPoint p = SkGetAtomPoint(s, i);
      if (first) {
        r = {p.x, p.y, p.x, p.y};
        first = false;
      } else {
        if (p.x < r.left) r.left = p.x;
        if (p.x > r.right) r.right = p.x;
        if (p.y < r.top) r.top = p.y;
        if (p.y > r.bottom) r.bottom = p.y;
      }
    }
  }
  return {static_cast<int32_t>((static_cast<int64_t>(r.left) + r.right) / 2),
          static_cast<int32_t>((static_cast<int64_t>(r.top) + r.bottom) / 2)};
}

}  // namespace

int32_t ApproxDistance(int64_t dx, int64_t dy) {
  int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  int64_t a = ax < ay ? ax : ay, b = ax < ay ? ay : ax;
  if (b == 0) return 0;
  double extra = 43.0 * static_cast<double>(a) * static_cast<double>(a) / (100.0 * static_cast<double>(b));
  int64_t e = static_cast<int64_t>(extra);
  return Clamp32(b + e);
}

int LayoutMolecule(Sketch* s, int32_t /*fixedAtom*/) {
  if (!s) return 0;
  bool hasAtom = false, hasBond = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    hasAtom = hasAtom || s->items[i].type == kObjAtom;
    hasBond = hasBond || s->items[i].type == kObjBond;
  }
  if (!hasAtom && !hasBond) return 0;
  CleanWork w;
  try {
    PerceiveRings(s, kPerceiveRingClosures);
    if (!LoadCleanWork(w, s)) return 0;
    w.stdLength = GetStdBondLengthInt();
    size_t n = static_cast<size_t>(w.atomTotal);
    w.x.assign(n, 0);
    w.y.assign(n, 0);
    w.side.assign(n, 0);
    w.label.assign(n, 0);
    w.parent.assign(n, 0);
    w.queue.assign(n, -1);
    AnalyseCleanRings(w);
  } catch (const std::bad_alloc&) {
    return 0;  // nothing has moved
  }
  SkPoint c0 = LevelCentre(s);
  if (hasAtom) {
    int32_t font = AddDefaultFont();
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
      int32_t t = s->items[i].type;
      if (t == kObjAtom || t == kObjBond || t == kObjSgroup) SetObjFontIndex(s, i, font);
    }
  }
  if (w.atomTotal == 0) return 1;
  Layout layout{w};
  layout.Run();
  SkPoint origin = w.drawn[U(layout.firstRoot)];
  for (int32_t a = 0; a < w.atomTotal; ++a) {
    SkSetAtomPoint(s, w.atomItem[U(a)], {Clamp32(static_cast<int64_t>(w.x[U(a)]) + origin.x),
                                          Clamp32(static_cast<int64_t>(w.y[U(a)]) + origin.y)});
    MarkObjChanged(s, w.atomItem[U(a)]);
  }
  SkPoint c1 = LevelCentre(s);
  MoveSketchObjs(s, Clamp32(static_cast<int64_t>(c0.x) - c1.x), Clamp32(static_cast<int64_t>(c0.y) - c1.y));
  return 1;
}

int CleanMolLayoutSketch(Sketch* s) { return LayoutMolecule(s, -1); }

int32_t CleanMolecule(Sketch* sketch) {
  if (!sketch) return 0;
  SkIterator* it = CreateSkIterator(sketch, 1, kItemSelected);
  if (!it) return 0;
  // Collect first: laying out moves items but adds none, yet marking
  // changes while iterating would be fragile.
  std::vector<std::pair<Sketch*, int32_t>> groups;
  Sketch* level = nullptr;
  for (int32_t i = SkIterNextDeep(it, &level); i >= 0; i = SkIterNextDeep(it, &level))
    if (level->items[i].type == kObjMolGroup && !(level->items[i].flags & (kItemLocked | kItemDeleted)))
      groups.emplace_back(level, i);
  FreeSkIterator(it);
  int32_t done = 0;
  for (auto& [owner, item] : groups) {
    Sketch* child = GetObjChildSketch(owner, item);
    if (child && LayoutMolecule(child, -1) == 1) {
      MarkObjChanged(owner, item);
      ++done;
    }
  }
  return done;
}
