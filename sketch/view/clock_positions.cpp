// Clock positions around an atom. The free sector scan runs clockwise
// from the last bond in the atom's bond list, so ties between equal
// sectors go to the first one after that bond; evenly spaced neighbours
// then let callers snap to a preferred direction by whole sectors.
#include "sketch/view/clock_positions.h"

#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_steps.h"

#include <cmath>

namespace {
SkPoint AtomPoint(Sketch* sketch, int32_t atom) {
  const SkAtom* a = SkAtomItem(sketch, atom);
  return a ? SkPoint{a->xInt, a->yInt} : SkPoint{0, 0};
}

// The right side falls under the default, so an unlisted value also answers 3.
int32_t SideToClock(int32_t side) {
  switch (side) {
    case kHydrogenLeft: return 9;
    case kHydrogenUp: return 12;
    case kHydrogenDown: return 6;
    default: return 3;
  }
}
}  // namespace

int32_t RadiansToClock(double angle) {
  // Turns a counter-clockwise angle from +x into clockwise degrees from the top: 0 gives 450, then
  // 90, which is 3 o'clock. One subtraction is enough for angles from 0 to a full turn.
  double t = 450.0 - angle * 360.0 / kTwoPi;
  if (t >= 360.0) t -= 360.0;
  int32_t c = static_cast<int32_t>(t / 360.0 * 12.0 + 0.5);
  // Rounding gives 0 just past the top, for instance at 10 degrees clockwise, and that position is
  // called 12.
  if (c <= 0 || c > 12) c = 12;
  return c;
}

double ClockToRadians(int32_t position) {
  double t = 450.0 - 30.0 * position;
  if (t >= 360.0) t -= 360.0;
  return t * kTwoPi / 360.0;
}

int32_t FindLargestFreeGap(Sketch* sketch, int32_t atom, int withPieces, int32_t* gapOut) {
  if (gapOut) *gapOut = 0;
  SkAtom* a = SkAtomItem(sketch, atom);
  if (!a || a->bondCount == 0) return 6;
  bool taken[12] = {};
  if (withPieces) {
    if (a->msdif != 0) taken[10 - 1] = true;
    if (a->chg != 0) taken[2 - 1] = true;
    int32_t hpos = static_cast<int32_t>(SkAtomField(a->flags, kAtomShiftHPos, 0xF));
    if (ShowsImplicitHydrogens(a) && hpos < 5 && GetImplicitHydrogens(a) > 0) {
      // An explicit side wins; 0 lets ChooseHydrogenSide pick. That function calls back here with
      // withPieces 0, which skips this block, so the recursion ends after one level.
      int32_t side = hpos != 0 ? hpos : ChooseHydrogenSide(sketch, atom);
      a = SkAtomItem(sketch, atom);
      taken[SideToClock(side) - 1] = true;
    }
  }
  SkPoint here = AtomPoint(sketch, atom);
  int32_t last = 0;
  int32_t n = a->bondCount;
  for (int32_t k = 0; k < n; ++k) {
    int32_t other = SkGetAtomNeighbor(sketch, atom, k);
    if (other < 0) continue;
    last = RadiansToClock(VectorAngle(here, AtomPoint(sketch, other)));
    taken[last - 1] = true;
  }
  if (last == 0) return 6;
  int32_t s = last - 1;
  int32_t p = s, best = -1, result = 6, common = -1, occupied = 0;
  bool equal = true;
  // Positions are zero-based here, and e runs past 11 so that sizes need no wrap handling. The
  // last step, s + 12, is the starting position again and closes the final sector. A single bond
  // at 12 gives s = 11, e = 23, size 12 and the result 17 % 12 + 1 = 6, straight opposite.
  for (int32_t e = s + 1; e <= s + 12; ++e) {
    if (!taken[e % 12]) continue;
    ++occupied;
    int32_t size = e - p;
    // The strict comparison keeps the first of equally large sectors.
    if (size > best) {
      best = size;
      result = ((e + p) / 2) % 12 + 1;
    }
    if (common < 0)
      common = size;
    else if (common != size)
      equal = false;
    p = e;
  }
  if (gapOut && equal && occupied >= 2) *gapOut = common;
  return result;
}

int32_t SnapClock(int32_t target, int32_t position, int32_t gap) {
  if (gap == 0) return 0;
  double q = static_cast<double>(target - position) / gap;
  // Rounds to the nearest whole number of gaps, halves away from zero. Target 6 from position 10
  // with gap 4 gives k = -1 and lands on 6; target 3 gives k = -2 and lands on 2, so callers must
  // compare the result with their target.
  int32_t k = static_cast<int32_t>(q < 0 ? std::ceil(q - 0.5) : std::floor(q + 0.5));
  int32_t r = position + k * gap - 1;
  while (r < 0) r += 12;
  return r % 12 + 1;
}

int32_t GetAtomFreeDirection(Sketch* sketch, int32_t atom) {
  int32_t gap = 0;
  int32_t p = FindLargestFreeGap(sketch, atom, 1, &gap);
  return gap != 0 ? SnapClock(6, p, gap) : p;
}

int32_t ChooseHydrogenSide(Sketch* sketch, int32_t atom) {
  SkAtom* a = SkAtomItem(sketch, atom);
  if (!a || a->bondCount == 0) return kHydrogenRight;
  if (a->bondCount == 1) {
    int32_t other = SkGetAtomNeighbor(sketch, atom, 0);
    SkPoint here = AtomPoint(sketch, atom), there = AtomPoint(sketch, other);
    // The 64-bit differences keep the subtraction and the product with 7 from overflowing.
    int64_t dx = int64_t(there.x) - here.x, dy = int64_t(there.y) - here.y;
    if (dy < 0) dy = -dy;
    // Hydrogens go left only if the neighbour lies to the right and is not nearly vertical: with
    // dx 10, dy may reach 70.
    return (dx > 0 && dy <= 7 * dx) ? kHydrogenLeft : kHydrogenRight;
  }
  int32_t gap = 0;
  int32_t p = FindLargestFreeGap(sketch, atom, 0, &gap);
  if (gap != 0) {
    // A preferred position counts only if whole gaps reach it exactly, tried in the order right,
    // left, down, up. Bonds at 12, 4 and 8 leave 2, 6 and 10 free, so 3 and 9 fail and 6 is taken.
    if (SnapClock(3, p, gap) == 3)
      p = 3;
    else if (SnapClock(9, p, gap) == 9)
      p = 9;
    else if (SnapClock(6, p, gap) == 6)
      p = 6;
    else if (SnapClock(12, p, gap) == 12)
      p = 12;
    else
      p = SnapClock(3, p, gap);
  }
  if (p >= 2 && p <= 4) return kHydrogenRight;
  if (p >= 5 && p <= 7) return kHydrogenDown;
  if (p >= 8 && p <= 10) return kHydrogenLeft;
  return kHydrogenUp;
}

// Up and down also answer right, since a label is anchored only from its left or right.
int32_t GetLabelHydrogenSide(Sketch* sketch, int32_t atom) {
  return (ChooseHydrogenSide(sketch, atom) == kHydrogenLeft && !HasResidueClass(sketch, atom)) ? kHydrogenLeft
                                                                                                : kHydrogenRight;
}
