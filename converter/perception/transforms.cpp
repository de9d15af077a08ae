// Transforms of a whole slot: bounding box, mirrors, shifts, rotation,
// scaling, ring centres and the ring on whose side a double bond's second
// line goes.
#include <cmath>

#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/store/element_table.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_object.h"

namespace {
// Moves, mirrors, turns and scales the atoms of a slot in place and measures its bonds and rings.
// QvxBoundingBox folds atoms and graphic objects into one range, from which the vertical mirror,
// the move to the origin and the centring take their reference. ForObjectPoints hands each
// object's coordinate offsets to a caller's function, so mirror, shift and scale share one walk
// over the objects. Atoms are rewritten before the objects, so a 0 for a missing object comes back
// with the atoms already changed.
void Widen(int32_t box[4], int32_t x, int32_t y) {
  if (x < box[0]) box[0] = x;
  if (y < box[1]) box[1] = y;
  if (x > box[2]) box[2] = x;
  if (y > box[3]) box[3] = y;
}

// Applies f to every point of the graphic objects (both corners of lines
// and shapes, the anchor of texts). False when an object is missing.
template <typename F>
bool ForObjectPoints(int16_t slot, F f) {
  int n = QvxGraphicCount(slot);
  for (int i = 1; i <= n; ++i) {
    uint8_t* o = QvxGraphic(slot, i);
    if (!o) return false;
    uint16_t len = QvxGraphicLength(slot, i);
    // The length is tested along with the kind, so a record too short for its coordinates is
    // passed over, not read past its end.
    if ((o[0] == kGraphicLine && len >= kLineObjectSize) ||
        (o[0] == kGraphicShape && len >= kShapeObjectSize)) {
      // f gets offsets and not values, so it can write back in place or ignore one axis, as the
      // vertical mirror does with x.
      f(o, gobj::kX1, gobj::kY1);
      f(o, gobj::kX2, gobj::kY2);
    } else if (o[0] == kGraphicText && len >= kTextObjectExtra) {
      f(o, gobj::kTextX, gobj::kTextY);
    }
  }
  return true;
}
}  // namespace

int QvxBoundingBox(int16_t slot, int32_t box[4]) {
  int na = QvxAtomCount(slot);
  // The range starts inverted, so with no atoms and no usable objects box[0] stays above box[2];
  // callers test that for an empty slot.
  box[0] = box[1] = 999999;
  box[2] = box[3] = -999999;
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    // Seeding from the first atom keeps the start values out of the result: with a single atom at
    // x 2000000, box[0] would otherwise stay 999999.
    if (i == 1) {
      box[0] = box[2] = a->x;
      box[1] = box[3] = a->y;
    }
    Widen(box, a->x, a->y);
  }
  int n = QvxGraphicCount(slot);
  for (int i = 1; i <= n; ++i) {
    uint8_t* o = QvxGraphic(slot, i);
    if (!o) break;
    uint16_t len = QvxGraphicLength(slot, i);
    if ((o[0] == kGraphicLine && len >= kLineObjectSize) ||
        (o[0] == kGraphicShape && len >= kShapeObjectSize)) {
      Widen(box, GobjGet32(o, gobj::kX1), GobjGet32(o, gobj::kY1));
      Widen(box, GobjGet32(o, gobj::kX2), GobjGet32(o, gobj::kY2));
    } else if (o[0] == kGraphicText && len >= kTextObjectExtra) {
      int32_t tb[4];
      int32_t h = QvxTextObjectExtent(o, len, tb);
      int32_t ay = GobjGet32(o, gobj::kTextY);
      // Only the height of the text's extent is used here; the vertical range is laid out again
      // around the anchor's y, reaching h beyond it.
      Widen(box, tb[0], ay - (tb[3] - tb[1]));
      Widen(box, tb[2], ay + h);
    }
  }
  return na;
}

int QvxFlipVertical(int16_t slot) {
  int32_t box[4];
  QvxBoundingBox(slot, box);
  // Taking y from the sum of both edges mirrors about the middle: for a range of 100 to 500 the
  // sum is 600, so 100 becomes 500 and 200 becomes 400. The 64-bit sum cannot overflow.
  int64_t sum = static_cast<int64_t>(box[3]) + box[1];
  int na = QvxAtomCount(slot);
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    a->y = static_cast<int32_t>(sum - a->y);
  }
  bool ok = ForObjectPoints(slot, [sum](uint8_t* o, int, int yo) {
    GobjPut32(o, yo, static_cast<int32_t>(sum - GobjGet32(o, yo)));
  });
  return ok ? na : 0;
}

// The mirror line comes from the atoms alone, and graphic objects keep their places.
int QvxFlipHorizontal(int16_t slot) {
  int na = QvxAtomCount(slot);
  if (na == 0) return 0;
  int32_t lo = QvxAtom(slot, 1)->x, hi = lo;
  for (int i = 1; i <= na; ++i) {
    int32_t x = QvxAtom(slot, i)->x;
    lo = x < lo ? x : lo;
    hi = x > hi ? x : hi;
  }
  int64_t sum = static_cast<int64_t>(lo) + hi;
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    a->x = static_cast<int32_t>(sum - a->x);
  }
  return na;
}

namespace {
// Subtracts dx and dy, so passing a point of the drawing brings that point to 0,0. The result
// counts atoms, so it is 0 for a slot holding only objects even when they moved.
int Shift(int16_t slot, int32_t dx, int32_t dy) {
  int na = QvxAtomCount(slot);
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    a->x -= dx;
    a->y -= dy;
  }
  bool ok = ForObjectPoints(slot, [dx, dy](uint8_t* o, int xo, int yo) {
    GobjPut32(o, xo, GobjGet32(o, xo) - dx);
    GobjPut32(o, yo, GobjGet32(o, yo) - dy);
  });
  return ok ? na : 0;
}
}  // namespace

int QvxMoveToOrigin(int16_t slot) {
  int32_t box[4];
  QvxBoundingBox(slot, box);
  if (box[0] > box[2]) return 0;  // nothing to move
  return Shift(slot, box[0], box[1]);
}

int QvxCentreAtOrigin(int16_t slot) {
  int32_t box[4];
  QvxBoundingBox(slot, box);
  if (box[0] > box[2]) return 0;
  return Shift(slot, static_cast<int32_t>((static_cast<int64_t>(box[0]) + box[2]) / 2),
               static_cast<int32_t>((static_cast<int64_t>(box[1]) + box[3]) / 2));
}

int QvxRotate(int16_t slot, int degrees) {
  int na = QvxAtomCount(slot);
  if (na == 0) return 1;
  int32_t x1 = QvxAtom(slot, 1)->x, x2 = x1, y1 = QvxAtom(slot, 1)->y, y2 = y1;
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    x1 = a->x < x1 ? a->x : x1;
    x2 = a->x > x2 ? a->x : x2;
    y1 = a->y < y1 ? a->y : y1;
    y2 = a->y > y2 ? a->y : y2;
  }
  // The turn is about the middle of the atoms' own range; graphic objects are neither counted nor
  // turned.
  QvxPoint c{static_cast<int32_t>((static_cast<int64_t>(x1) + x2) / 2),
             static_cast<int32_t>((static_cast<int64_t>(y1) + y2) / 2)};
  QvxSetPointMode(1);
  double turn = kQvxTwoPi * degrees / 360.0;
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    QvxPoint p{a->x, a->y};
    // Each atom is taken as bearing and distance from the centre; only the bearing changes, by a
    // quarter of kQvxTwoPi for 90 degrees.
    double beta = QvxPointBearing(c, p);
    double r = static_cast<double>(QvxPointDistance(c, p));
    QvxPoint np = QvxPointAt(c, beta + turn, r);
    a->x = np.x;
    a->y = np.y;
  }
  return 1;
}

int32_t QvxMeanBondLength(int16_t slot) {
  int nb = QvxBondCount(slot);
  int na = QvxAtomCount(slot);
  long double sum = 0;
  int n = 0;
  // Samples at most ten carbon-carbon bonds, looking no further than bond 500.
  for (int i = 1; i <= nb && i <= 500 && n < 10; ++i) {
    BondRec* b = QvxBond(slot, i);
    if (b->atom1 < 1 || b->atom1 > na || b->atom2 < 1 || b->atom2 > na) continue;
    AtomRec* a1 = QvxAtom(slot, b->atom1);
    AtomRec* a2 = QvxAtom(slot, b->atom2);
    if (a1->atom_code != kCodeC || a2->atom_code != kCodeC) continue;
    sum += QvxDistance(a1->x, a1->y, a2->x, a2->y);
    ++n;
  }
  // With no such bond a length of 10000 stands in, which also avoids dividing by zero.
  if (n == 0) return 10000;
  return static_cast<int32_t>(sum / n);
}

int QvxScaleToBondLength(int16_t slot, int32_t bond_length) {
  // Scaling multiplies plain coordinates, so the drawing's low corner must be at 0,0 first to stay
  // there.
  if (!QvxMoveToOrigin(slot) && QvxGraphicCount(slot)) return 0;
  int32_t mean = QvxMeanBondLength(slot);
  // A wanted length of 15000 over a mean of 10000 gives 1.5, and x 333 becomes 499 after
  // truncation. A mean of 0, from atoms on one spot, falls back to 10000.
  double factor = static_cast<double>(bond_length) / (mean > 0 ? mean : 10000);
  int na = QvxAtomCount(slot);
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    a->x = static_cast<int32_t>(std::trunc(a->x * factor));
    a->y = static_cast<int32_t>(std::trunc(a->y * factor));
  }
  bool ok = ForObjectPoints(slot, [factor](uint8_t* o, int xo, int yo) {
    GobjPut32(o, xo, static_cast<int32_t>(std::trunc(GobjGet32(o, xo) * factor)));
    GobjPut32(o, yo, static_cast<int32_t>(std::trunc(GobjGet32(o, yo) * factor)));
  });
  return ok ? na : 0;
}

int QvxRingCentre(int16_t slot, int ring, int width, QvxPoint* out) {
  (void)width;  // points are always 32-bit here
  int nb = QvxBondCount(slot);
  int na = QvxAtomCount(slot);
  int64_t sx = 0, sy = 0;
  int n = 0;
  for (int i = 1; i <= nb; ++i) {
    BondRec* b = QvxBond(slot, i);
    if (!(b->bond_ring & 1)) continue;
    bool listed = false;
    for (uint8_t r : b->rings) listed |= r == ring;
    if (!listed || b->atom1 < 1 || b->atom1 > na || b->atom2 < 1 || b->atom2 > na) continue;
    AtomRec* a1 = QvxAtom(slot, b->atom1);
    AtomRec* a2 = QvxAtom(slot, b->atom2);
    // Averages bond midpoints. In a closed ring each atom ends two bonds, so this matches the mean
    // of the atoms apart from rounding.
    sx += (static_cast<int64_t>(a1->x) + a2->x) / 2;
    sy += (static_cast<int64_t>(a1->y) + a2->y) / 2;
    ++n;
  }
  // With no bond found out is left unset, so callers must check for a result of 0 before using it.
  if (n) {
    out->x = static_cast<int32_t>(sx / n);
    out->y = static_cast<int32_t>(sy / n);
  }
  return n;
}

int QvxPreferredRing(int16_t slot, int bond) {
  BondRec* b = QvxBond(slot, bond);
  if (!b) return 0;
  int chosen = 0;
  int chosen_size = 99;
  for (uint8_t r : b->rings) {
    if (r == 0) break;
    int size = QvxRingBondCount(slot, r);
    // A six-membered ring gives way only to an aromatic ring, of whatever size, and only if it is
    // not aromatic itself.
    if (chosen_size == 6) {
      if (QvxRingIsAromatic(slot, r) && !QvxRingIsAromatic(slot, chosen)) {
        chosen = r;
        chosen_size = size;
      }
    } else if (size == 6 || size < chosen_size) {
      chosen = r;
      chosen_size = size;
    }
  }
  return chosen;
}
