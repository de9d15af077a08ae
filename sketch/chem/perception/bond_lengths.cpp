// The walk that sets bond lengths runs on an explicit stack of frames in
// the order a recursion per atom would take, so that long chains and large
// ring systems cannot exhaust the call stack. Item flag 0x10 marks the
// atoms and ring bonds not yet visited. Each atom moves only after its
// neighbours were given their offsets from its old position, so a
// stretched bond keeps its direction.
#include "sketch/chem/perception/bond_lengths.h"

#include "core/geometry/plane_geometry.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/geometry/transforms.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/object_bounds.h"

#include <utility>
#include <vector>

namespace {

constexpr uint32_t kUnvisited = kItemScratch10;

// An invalid index counts as visited, so the walk stops there instead of reading past the items.
bool Unvisited(Sketch* s, int32_t i) { return SkValidItem(s, i) && (s->items[i].flags & kUnvisited); }
bool Selected(Sketch* s, int32_t i) { return (s->items[i].flags & kItemSelected) != 0; }
// Does no check of its own: the index must be that of a live bond, and the ring state must be
// current, which SetSelectedBondLengths ensures by calling PerceiveRings first.
bool RingBond(Sketch* s, int32_t b) { return BondRingState(SkRec<SkBond>(s, b)) == 1; }

// (bond, far atom) of each live bond of the atom, in bond-list order.
std::vector<std::pair<int32_t, int32_t>> BondsOf(Sketch* s, int32_t atom) {
  std::vector<std::pair<int32_t, int32_t>> out;
  SkAtom* a = LiveAtom(s, atom);
  if (!a) return out;
  for (int32_t k = 0; k < AtomBondTotal(a); ++k) {
    int32_t b = SkAtomBondList(a)[k];
    SkBond* rec = LiveBond(s, b);
    if (!rec) continue;
    int32_t n = BondOtherAtom(rec, atom);
    if (LiveAtom(s, n)) out.emplace_back(b, n);
  }
  return out;
}

enum class FrameKind { kStretch, kRingAtom, kScaleFonts };

// One suspended call of the walk. The stage tells where to resume, k is the next neighbour to
// handle, and next is a snapshot of the neighbours, so a frame can go on after its children have
// finished.
struct Frame {
  explicit Frame(FrameKind k) : kind(k) {}
  FrameKind kind;
  int32_t atom = -1, from = -1, bond = -1;
  int32_t dx = 0, dy = 0;
  bool rects = false;
  SkRect src{}, dst{};
  double factor = 1;
  int stage = 0;
  size_t k = 0;
  std::vector<std::pair<int32_t, int32_t>> next;
};

// The stack is last in, first out: a frame pushed on top runs to its end, with all its children,
// before the one below resumes.
struct Walk {
  Sketch* s;
  int32_t length;
  std::vector<Frame> stack;

  void PushStretch(int32_t atom, int32_t from, int32_t dx, int32_t dy) {
    Frame f(FrameKind::kStretch);
    f.atom = atom, f.from = from, f.dx = dx, f.dy = dy;
    stack.push_back(std::move(f));
  }
  void PushRingAtom(int32_t bond, int32_t atom, bool rects, const SkRect& src, const SkRect& dst, int32_t dx,
                    int32_t dy) {
    Frame f(FrameKind::kRingAtom);
    f.bond = bond, f.atom = atom, f.rects = rects, f.src = src, f.dst = dst, f.dx = dx, f.dy = dy;
    stack.push_back(std::move(f));
  }
  void PushRingSystem(int32_t bond, int32_t atom, int32_t from, double mean, int32_t dx, int32_t dy) {
    // A mean of 0 stands for no scaling: the ring system is only carried by (dx, dy), and the
    // fonts stay as they are.
    if (mean == 0) {
      PushRingAtom(bond, atom, false, {}, {}, dx, dy);
      return;
    }
    // The entry atom is the fixed centre of the scaling. It has not moved yet, since its own
    // stretch frame is still waiting below on the stack.
    SkPoint c = SkGetAtomPoint(s, from);
    // The mean is cut to whole units. With the centre at x 100, a mean of 10 and a length of 15,
    // src spans 90 to 110 and dst 85 to 115.
    int32_t r = static_cast<int32_t>(mean);
    SkRect src{c.x - r, c.y - r, c.x + r, c.y + r};
    SkRect dst{c.x - length, c.y - length, c.x + length, c.y + length};
    // Heights counted inclusively; the fonts are scaled once the ring
    // system has moved.
    int64_t hs = 2 * static_cast<int64_t>(r) + 1, ht = 2 * static_cast<int64_t>(length) + 1;
    Frame scale(FrameKind::kScaleFonts);
    // The integer division comes first, so the factor is cut to three decimals: for a mean of 10
    // and a length of 15, 31 * 1000 / 21 is 1476, giving 1.476.
    scale.factor = static_cast<double>(ht * 1000 / hs) / 1000.0;
    // Pushed before the ring atom so that it is popped after it; the other order would scale the
    // fonts first.
    stack.push_back(std::move(scale));
    PushRingAtom(bond, atom, true, src, dst, dx, dy);
  }

  // One step of the frame on top; frames push their children and are
  // resumed after them.
  void Step() {
    // This reference dies when the stack grows or is popped, so each case copies what it still
    // needs before doing either.
    Frame& f = stack.back();
    switch (f.kind) {
      case FrameKind::kScaleFonts: {
        double factor = f.factor;
        stack.pop_back();
        ScaleAtomFonts(s, factor);
        return;
      }
      case FrameKind::kStretch: {
        if (f.stage == 0) {
          // Another path round a ring may have reached the atom since this frame was pushed.
          // Dropping the frame here keeps an atom from being moved twice.
          if (!Unvisited(s, f.atom)) {
            stack.pop_back();
            return;
          }
          // Cleared before any neighbour is pushed, so a path that leads back to this atom ends at
          // the check above.
          s->items[f.atom].flags &= ~kUnvisited;
          f.next = BondsOf(s, f.atom);
          f.stage = 1;
        }
        while (f.k < f.next.size()) {
          auto [b, n] = f.next[f.k++];
          if (n == f.from) continue;
          if (!RingBond(s, b)) {
            int64_t ox = f.dx, oy = f.dy;
            // Only a selected chain bond adds to the carried offset. With this atom at x 0, the
            // neighbour at x 10 and a length of 15, a target point at x 15 adds 5, and everything
            // beyond the bond inherits that shift.
            if (Selected(s, b)) {
              SkPoint p = SkGetAtomPoint(s, f.atom), q = SkGetAtomPoint(s, n);
              POINT out{};
              PointAlongLine(POINT{p.x, p.y}, length, POINT{q.x, q.y}, &out);
              ox += static_cast<int64_t>(out.x) - q.x;
              oy += static_cast<int64_t>(out.y) - q.y;
            }
            int32_t atom = f.atom;  // f may move when the stack grows
            PushStretch(n, atom, static_cast<int32_t>(ox), static_cast<int32_t>(oy));
            return;
          }
          // A ring bond is entered once. For a selected one, RingSystemMeanLength clears the marks
          // of the whole system, so the stretch frames of its other atoms do not enter it again
          // and scale it twice.
          if (Unvisited(s, b)) {
            double mean = Selected(s, b) ? RingSystemMeanLength(s, b, n) : 0;
            int32_t atom = f.atom, dx = f.dx, dy = f.dy;
            PushRingSystem(b, n, atom, mean, dx, dy);
            return;
          }
        }
        int32_t atom = f.atom, dx = f.dx, dy = f.dy;
        stack.pop_back();
        // Reached when all neighbours are done. The values were copied out because the pop
        // destroys the frame.
        MoveObj(s, atom, dx, dy);
        return;
      }
      case FrameKind::kRingAtom: {
        if (f.stage == 0) {
          if (!Unvisited(s, f.atom)) {
            stack.pop_back();
            return;
          }
          // Cleared here because an unscaled system has not been through RingSystemMeanLength;
          // otherwise the stretch frame pushed below would go back through this bond.
          if (SkValidItem(s, f.bond)) s->items[f.bond].flags &= ~kUnvisited;
          int64_t ox = f.dx, oy = f.dy;
          // The scaling shift is added to the carried offset. It depends only on the atom's own
          // position and the two fixed rectangles, so ring atoms may move in any order.
          if (f.rects) {
            SkPoint p = SkGetAtomPoint(s, f.atom);
            SkPoint m = MappedBetweenRects(p, f.src, f.dst);
            ox += static_cast<int64_t>(m.x) - p.x;
            oy += static_cast<int64_t>(m.y) - p.y;
          }
          f.stage = 1;
          int32_t atom = f.atom;
          // With no atom to come from, the stretch looks at all neighbours and so carries the
          // chains attached to this ring atom. It also moves the atom itself before this frame
          // resumes.
          PushStretch(atom, -1, static_cast<int32_t>(ox), static_cast<int32_t>(oy));
          return;
        }
        if (f.stage == 1) {
          // Goes on round the ring through every ring bond but the one it came by. Atoms already
          // visited may be listed; their frames end at once.
          for (auto [b, n] : BondsOf(s, f.atom))
            if (b != f.bond && RingBond(s, b)) f.next.emplace_back(b, n);
          f.stage = 2;
        }
        if (f.k < f.next.size()) {
          auto [b, n] = f.next[f.k++];
          Frame copy = f;  // the push may move f
          PushRingAtom(b, n, copy.rects, copy.src, copy.dst, copy.dx, copy.dy);
          return;
        }
        stack.pop_back();
        return;
      }
    }
  }

  void Run() {
    while (!stack.empty()) Step();
  }
};

}  // namespace

// The caller must have set the 0x10 marks: an atom without the mark is not moved, and nothing
// beyond it is reached.
void StretchFromAtom(Sketch* s, int32_t atom, int32_t from, int32_t dx, int32_t dy, int32_t length) {
  if (!LiveAtom(s, atom)) return;
  Walk w{s, length, {}};
  w.PushStretch(atom, from, dx, dy);
  w.Run();
}

void MoveRingSystem(Sketch* s, int32_t ringBond, int32_t ringAtom, int32_t fromAtom, double meanLength, int32_t dx,
                    int32_t dy, int32_t length) {
  if (!LiveAtom(s, ringAtom)) return;
  // Uses its own stack, so the ring system and all that hangs from it have moved when the call
  // returns.
  Walk w{s, length, {}};
  w.PushRingSystem(ringBond, ringAtom, fromAtom, meanLength, dx, dy);
  w.Run();
}

double RingSystemMeanLength(Sketch* s, int32_t ringBond, int32_t ringAtom) {
  int64_t sum = 0, count = 0;
  std::vector<std::pair<int32_t, int32_t>> todo{{ringBond, ringAtom}};
  while (!todo.empty()) {
    auto [b, a] = todo.back();
    todo.pop_back();
    // A bond can be queued from both of its ends. The mark lets it count once, and also ends the
    // walk round closed rings.
    if (!Unvisited(s, b) || !LiveBond(s, b)) continue;
    s->items[b].flags &= ~kUnvisited;
    for (auto [b2, n] : BondsOf(s, a))
      if (b2 != b && RingBond(s, b2)) todo.emplace_back(b2, n);
    sum += BondLengthInt(s, b);
    ++count;
  }
  // Lengths 10, 10 and 13 give 11.0. An empty count gives 0, which PushRingSystem takes as carry
  // without scaling.
  return count ? static_cast<double>(sum) / static_cast<double>(count) : 0;
}

void SetSelectedBondLengths(Sketch* sketch, int32_t length) {
  if (!sketch) return;
  for (int32_t i = 0; i < sketch->itemCount; ++i) {
    if (sketch->items[i].flags & (kItemDeleted | kItemLocked)) continue;
    Sketch* child = GetObjChildSketch(sketch, i);
    if (!child) continue;
    bool selected = Selected(sketch, i);
    Sketch* level = nullptr;
    // A selected container accepts any bond as the start, an unselected one needs a selected bond.
    // level receives the sketch that holds the bond, which may lie deeper than child.
    int32_t bond = FindObjInTree(child, kObjBond, selected ? 0 : kItemSelected, &level);
    bool selectedForNow = false;
    if (selected && bond >= 0 && level) {
      // The walk tests the selection of single bonds, so a selected container has its bonds
      // selected for the time of the walk.
      for (int32_t k = 0; k < level->itemCount; ++k)
        if (level->items[k].type == kObjBond && !(level->items[k].flags & kItemDeleted))
          level->items[k].flags |= kItemSelected;
      selectedForNow = true;
    }
    if (selected) {
      MarkObjChanged(sketch, i);
    } else {
      // Marked while briefly selected, so that its selection area repaints.
      sketch->items[i].flags |= kItemSelected;
      MarkObjChanged(sketch, i);
      sketch->items[i].flags &= ~kItemSelected;
    }
    if (bond >= 0 && level) {
      // Must come before the walk, which uses the ring state to tell chain bonds from ring bonds.
      PerceiveRings(level, kPerceiveRingClosures);
      for (int32_t k = 0; k < level->itemCount; ++k) level->items[k].flags |= kUnvisited;
      // The first atom of the found bond gets offset (0, 0) and so stays in place; the atoms
      // connected to it move relative to it.
      StretchFromAtom(level, SkRec<SkBond>(level, bond)->atom1, -1, 0, 0, length);
      // Clears the marks on items the walk did not reach, such as atoms of a separate fragment, so
      // the shared scratch flag does not leak into later work.
      for (int32_t k = 0; k < level->itemCount; ++k) level->items[k].flags &= ~kUnvisited;
    }
    if (selectedForNow)
      for (int32_t k = 0; k < level->itemCount; ++k)
        if (level->items[k].type == kObjBond) level->items[k].flags &= ~kItemSelected;
    sketch->items[i].flags |= kItemChanged;
    // Comes after the walk, so that the bounds are computed from the moved atoms.
    CalcSketchBounds(child);
  }
}
