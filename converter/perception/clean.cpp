// The 2-D clean. The step number of each placement is kept in the atom and
// bond marks; the step counter skips the value that means "fixed", so a
// long fragment never mistakes its own atoms for fixed ones.
#include "converter/perception/clean.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "converter/perception/connections.h"
#include "converter/perception/double_bond_marks.h"
#include "converter/perception/untangle.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/perception/layout_check.h"
#include "converter/store/mol_store.h"

namespace {
constexpr int kMaxSteps = 32000;
constexpr double kThirty = 0.5235987;
constexpr double kSixty = 1.0471975;

struct CleanState {
  int16_t slot = 0;
  int mode = 0;
  int step = 0;
  int overlap = 0;
  int fragment = 0;
  int32_t offset = 0;
  int max_ring = 0;
  bool done[kMaxRingNumber + 1] = {};
  // The slot's records and each atom's bond count, looked up once: the
  // clean moves atoms but adds or removes none, and every placement walks
  // the whole molecule a few times.
  std::vector<AtomRec*> atoms;
  std::vector<BondRec*> bonds;
  std::vector<int> bonds_at;
};
CleanState g;

AtomRec* Atom(int i) {
  return i >= 0 && static_cast<size_t>(i) < g.atoms.size() ? g.atoms[static_cast<size_t>(i)] : QvxAtom(g.slot, i);
}
BondRec* Bond(int i) {
  return i >= 0 && static_cast<size_t>(i) < g.bonds.size() ? g.bonds[static_cast<size_t>(i)] : QvxBond(g.slot, i);
}
// QvxAtomBondCount of the slot being cleaned.
int BondsAt(int atom) {
  return atom >= 0 && static_cast<size_t>(atom) < g.bonds_at.size() ? g.bonds_at[static_cast<size_t>(atom)]
                                                                     : QvxAtomBondCount(g.slot, atom);
}

void LookUpRecords() {
  const int na = QvxAtomCount(g.slot), nb = QvxBondCount(g.slot);
  g.atoms.resize(static_cast<size_t>(na) + 1);
  g.bonds.resize(static_cast<size_t>(nb) + 1);
  g.bonds_at.assign(static_cast<size_t>(na) + 1, 0);
  for (int i = 0; i <= na; ++i) g.atoms[static_cast<size_t>(i)] = QvxAtom(g.slot, i);
  for (int i = 0; i <= nb; ++i) {
    BondRec* b = g.bonds[static_cast<size_t>(i)] = QvxBond(g.slot, i);
    if (i == 0 || !b) continue;
    if (b->atom1 <= na) ++g.bonds_at[b->atom1];
    if (b->atom2 <= na && b->atom2 != b->atom1) ++g.bonds_at[b->atom2];
  }
}
bool Placed(int atom) { return Atom(atom)->mark != 0; }
bool Fixed(int atom) { return Atom(atom)->mark == kMarkFixed; }

void NextStep() {
  ++g.step;
  if (g.step == kMarkFixed) ++g.step;
}

void Put(int atom, int32_t x, int32_t y, int mark) {
  AtomRec* a = Atom(atom);
  if (a->mark == kMarkFixed) return;  // fixed atoms keep their places
  a->x = x;
  a->y = y;
  a->mark = static_cast<int16_t>(mark);
}

int Other(const BondRec* b, int atom) { return b->atom1 == atom ? b->atom2 : b->atom1; }

// QvxBondIsValid of the slot being cleaned.
bool BondValid(int i) {
  if (g.atoms.empty()) return QvxBondIsValid(g.slot, i);
  const BondRec* b = Bond(i);
  const int na = static_cast<int>(g.atoms.size()) - 1;
  return b && b->atom1 >= 1 && b->atom1 <= na && b->atom2 >= 1 && b->atom2 <= na && b->atom1 != b->atom2;
}

QvxPoint Pos(int atom) { return QvxPoint{Atom(atom)->x, Atom(atom)->y}; }

// Atoms of a ring in cycle order, rotated to start at `first` and, when
// given, continue with `second`.
int CycleFrom(int ring, int first, int second, int* out) {
  int atoms[20];
  int n = QvxRingAtoms(g.slot, ring, atoms);
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (atoms[i] == first) at = i;
  }
  if (at < 0) return 0;
  bool reverse = second && n > 1 && atoms[(at + 1) % n] != second;
  for (int i = 0; i < n; ++i) {
    out[i] = reverse ? atoms[(at - i + n) % n] : atoms[(at + i) % n];
  }
  return n;
}

bool HasRingNumber(const BondRec* b, int ring) {
  for (uint8_t r : b->rings) {
    if (r == ring) return true;
  }
  return false;
}

// Closer than this to a placed atom, a new atom would be drawn on top of it.
constexpr double kClearance = 5000.0;
constexpr double kFifteen = 0.2617993877991494;

// How free a spot for an atom bonded to `from` is: the distance to the
// nearest placed atom, less a bond length when the new bond would cross a
// placed one. At least kClearance means the spot can be taken.
double Room(int16_t slot, int from, QvxPoint pt) {
  double least = 1e36;
  const int na = QvxAtomCount(slot);
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (!a->mark || i == from) continue;
    double dx = static_cast<double>(a->x) - pt.x, dy = static_cast<double>(a->y) - pt.y;
    least = std::min(least, dx * dx + dy * dy);
  }
  double room = std::sqrt(least);
  if (!from) return room;
  AtomRec* f = QvxAtom(slot, from);
  const int nb = QvxBondCount(slot);
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    BondRec* b = QvxBond(slot, i);
    if (b->atom1 == from || b->atom2 == from) continue;
    AtomRec* p = QvxAtom(slot, b->atom1);
    AtomRec* q = QvxAtom(slot, b->atom2);
    if (!p->mark || !q->mark) continue;
    if (QvxSegmentsCross(f->x, f->y, pt.x, pt.y, p->x, p->y, q->x, q->y)) return room - 10000.0;
  }
  return room;
}

// What decides the room of the spots tried around one atom, gathered once
// for all of them: the placed atoms near enough to matter and the placed
// bonds that pass near. An atom further than kFarEnough from a spot cannot
// change which spot wins (a crossing takes a bond length off, and the spot
// is still free), so its distance is cut there; in a long crowded chain
// this keeps each placement to one pass over the molecule instead of one
// per spot tried.
constexpr double kFarEnough = kClearance + 10000.0 + 1.0;

struct Segment {
  QvxPoint p, q;
};

struct Surroundings {
  QvxPoint from{0, 0};
  std::vector<QvxPoint> atoms;
  std::vector<Segment> bonds;
};

bool Before(const QvxPoint& a, const QvxPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }
bool Same(const QvxPoint& a, const QvxPoint& b) { return a.x == b.x && a.y == b.y; }

// Spots are tried within `reach` of the atom `from` stands at, in the slot
// being cleaned.
Surroundings Gather(int from, double reach) {
  Surroundings s;
  AtomRec* f = Atom(from);
  s.from = QvxPoint{f->x, f->y};
  const double fx = f->x, fy = f->y;
  const double near = reach + kFarEnough;
  const int na = QvxAtomCount(g.slot);
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = Atom(i);
    if (!a->mark || i == from) continue;
    if (std::fabs(a->x - fx) > near || std::fabs(a->y - fy) > near) continue;
    s.atoms.push_back(QvxPoint{a->x, a->y});
  }
  const int nb = QvxBondCount(g.slot);
  for (int i = 1; i <= nb; ++i) {
    if (!BondValid(i)) continue;
    BondRec* b = Bond(i);
    if (b->atom1 == from || b->atom2 == from) continue;
    AtomRec* p = Atom(b->atom1);
    AtomRec* q = Atom(b->atom2);
    if (!p->mark || !q->mark) continue;
    // A bond that crosses the new one meets the square the new one lies in.
    if (std::max<double>(p->x, q->x) < fx - reach || std::min<double>(p->x, q->x) > fx + reach ||
        std::max<double>(p->y, q->y) < fy - reach || std::min<double>(p->y, q->y) > fy + reach) {
      continue;
    }
    s.bonds.push_back(Segment{QvxPoint{p->x, p->y}, QvxPoint{q->x, q->y}});
  }
  // A layout gone wrong can pile hundreds of atoms onto a few spots; each
  // spot and each bond between two spots is counted once.
  std::sort(s.atoms.begin(), s.atoms.end(), Before);
  s.atoms.erase(std::unique(s.atoms.begin(), s.atoms.end(), Same), s.atoms.end());
  auto seg_before = [](const Segment& a, const Segment& b) {
    return Same(a.p, b.p) ? Before(a.q, b.q) : Before(a.p, b.p);
  };
  auto seg_same = [](const Segment& a, const Segment& b) { return Same(a.p, b.p) && Same(a.q, b.q); };
  std::sort(s.bonds.begin(), s.bonds.end(), seg_before);
  s.bonds.erase(std::unique(s.bonds.begin(), s.bonds.end(), seg_same), s.bonds.end());
  return s;
}

// Room as above, from what was gathered; the same verdicts as Room for
// every spot within the gathered reach.
double RoomAround(const Surroundings& s, QvxPoint pt) {
  double least = kFarEnough * kFarEnough;
  for (const QvxPoint& a : s.atoms) {
    double dx = static_cast<double>(a.x) - pt.x, dy = static_cast<double>(a.y) - pt.y;
    least = std::min(least, dx * dx + dy * dy);
  }
  double room = std::sqrt(least);
  for (const Segment& b : s.bonds) {
    if (QvxSegmentsCross(s.from.x, s.from.y, pt.x, pt.y, b.p.x, b.p.y, b.q.x, b.q.y)) return room - 10000.0;
  }
  return room;
}

// Where the usual rule would put an atom onto a placed one or its bond
// across a placed bond, the atom turns away: first to `alternative` when
// given (the other side of a zig-zag), then by 15-degree steps either way
// around its neighbour; the freest spot wins when none is free.
QvxPoint Clear(int from, QvxPoint p, QvxPoint chosen, const QvxPoint* alternative) {
  double reach = std::max(10000.0, static_cast<double>(QvxPointDistance(p, chosen)));
  if (alternative) reach = std::max(reach, static_cast<double>(QvxPointDistance(p, *alternative)));
  reach += 2.0;  // the turned spots are rounded to whole units
  const Surroundings around = Gather(from, reach);
  double best_room = RoomAround(around, chosen);
  if (best_room >= kClearance) return chosen;
  QvxPoint best = chosen;
  auto consider = [&](QvxPoint pt) {
    double r = RoomAround(around, pt);
    if (r > best_room + 1.0) {
      best_room = r;
      best = pt;
    }
    return r >= kClearance;
  };
  if (alternative && consider(*alternative)) return best;
  double theta0 = QvxPointBearing(p, chosen);
  for (int i = 1; i <= 12; ++i) {
    if (consider(QvxPointAt(p, theta0 + i * kFifteen, 10000.0))) return best;
    if (consider(QvxPointAt(p, theta0 - i * kFifteen, 10000.0))) return best;
  }
  return best;
}

// Ring placement of a winning ring; true when anything was placed.
bool PlaceRing(int ring) {
  int bonds[kLargestRing * 2];
  int k = QvxRingBonds(g.slot, ring, bonds);
  if (k < 3 || k > 20) return false;
  for (int i = 0; i < k; ++i) {
    if (!bonds[i] || !BondValid(bonds[i])) return false;
  }
  int placed_atoms = 0;
  int atoms[20];
  int na = QvxRingAtoms(g.slot, ring, atoms);
  if (na != k) return false;
  for (int i = 0; i < na; ++i) placed_atoms += Placed(atoms[i]);
  int32_t poly[20][2];
  bool any = false;

  if (placed_atoms == 0) {
    QvxRegularPolygon(k, 0.0, g.offset, 0, poly);
    int cur = Bond(bonds[0])->atom1;
    for (int i = 0; i < k; ++i) {
      BondRec* b = Bond(bonds[i]);
      int far = Other(b, cur);
      if (!Placed(far)) {
        Put(far, poly[i][0], poly[i][1], g.step);
        Atom(far)->z = 0;
        any = true;
      }
      cur = far;
    }
    for (int i = 0; i < k; ++i) {
      if (Bond(bonds[i])->mark != kMarkFixed) Bond(bonds[i])->mark = static_cast<uint16_t>(g.step);
    }
    return any;
  }

  // A fused edge: a placed bond of this ring that a done ring shares.
  int shared = 0, shared_ring = 0;
  for (int i = 0; i < k; ++i) {
    BondRec* b = Bond(bonds[i]);
    if (!b->mark) continue;
    for (uint8_t r : b->rings) {
      if (r && r != ring && r <= kMaxRingNumber && g.done[r]) {
        shared = bonds[i];
        shared_ring = r;
      }
    }
  }
  if (shared) {
    BondRec* b = Bond(shared);
    QvxPoint q{0, 0};
    QvxRingCentre(g.slot, shared_ring, 1, &q);
    QvxPoint p1 = Pos(b->atom1), p2 = Pos(b->atom2);
    QvxPoint m{static_cast<int32_t>((static_cast<int64_t>(p1.x) + p2.x) / 2),
               static_cast<int32_t>((static_cast<int64_t>(p1.y) + p2.y) / 2)};
    double theta = QvxPointBearing(q, m);
    // Up to six atoms the centre keeps its customary distance from the
    // shared bond; a larger ring needs its real apothem, which grows with
    // its size, or it would be laid over the ring it is fused to.
    double apothem = k > 6 ? 5000.0 / std::tan(M_PI / k) : 10000.0 * std::cos(kQvxPi / k);
    QvxPoint c = QvxPointAt(m, theta, apothem);
    double phi0 = QvxPointBearing(c, p1);
    QvxRegularPolygon(k, phi0, c.x, c.y, poly);
    int cycle[20];
    int n = CycleFrom(ring, b->atom1, b->atom2, cycle);
    if (n != k) return false;
    QvxPoint v1{poly[1][0], poly[1][1]}, vl{poly[k - 1][0], poly[k - 1][1]};
    bool forward = QvxPointDistance(p2, v1) < QvxPointDistance(p2, vl);
    for (int i = 0; i < k; ++i) {
      int v = forward ? i : (k - i) % k;
      if (!Placed(cycle[i])) {
        Put(cycle[i], poly[v][0], poly[v][1], g.step);
        any = true;
      }
    }
    for (int i = 0; i < k; ++i) {
      if (Bond(bonds[i])->mark != kMarkFixed) Bond(bonds[i])->mark = static_cast<uint16_t>(g.step);
    }
    return any;
  }

  // The ring touches the placed part at an atom.
  int anchor = 0;
  for (int i = 0; i < na && !anchor; ++i) {
    if (Placed(atoms[i])) anchor = atoms[i];
  }
  int bl[64];
  int nbl = QvxAtomBonds(g.slot, anchor, bl, 64);
  int neighbour = 0, neighbours = 0;
  int64_t sx = 0, sy = 0;
  for (int i = 0; i < nbl; ++i) {
    if (!BondValid(bl[i])) continue;
    BondRec* b = Bond(bl[i]);
    if (b->mark && Placed(Other(b, anchor)) && !HasRingNumber(b, ring)) {
      neighbour = Other(b, anchor);
      sx += Atom(neighbour)->x;
      sy += Atom(neighbour)->y;
      ++neighbours;
    }
  }
  QvxPoint a = Pos(anchor);
  double theta = neighbour ? QvxPointBearing(Pos(neighbour), a) : 0.0;
  // An anchor already inside a ring (a spiro atom) or with several placed
  // neighbours opens the new ring on the free side, opposite their middle;
  // leaving from one bond would lay the ring over the first.
  if (neighbours > 1) {
    QvxPoint mid{static_cast<int32_t>(sx / neighbours), static_cast<int32_t>(sy / neighbours)};
    if (mid.x != a.x || mid.y != a.y) theta = QvxPointBearing(mid, a);
  }
  int cycle[20];
  int n = CycleFrom(ring, anchor, 0, cycle);
  if (n != k) return false;
  // The centre lies one circumradius beyond the anchor, so that the anchor
  // is a vertex and its bond keeps its length whatever the ring size.
  auto lay = [&](double bearing) {
    QvxPoint c = QvxPointAt(a, bearing, QvxPolygonRadius(k));
    QvxRegularPolygon(k, QvxPointBearing(c, a), c.x, c.y, poly);
  };
  // The room of the ring's new atoms: the nearest placed atom that is not
  // in the ring.
  auto room = [&]() {
    double least = 1e18;
    for (int i = 1; i < k; ++i) {
      if (Fixed(cycle[i])) continue;
      least = std::min(least, Room(g.slot, 0, QvxPoint{poly[i][0], poly[i][1]}));
    }
    return least;
  };
  lay(theta);
  double best_room = room();
  if (best_room < kClearance) {
    // A crowded ring swings about its anchor to the freest side.
    double best = theta;
    for (int i = 1; i <= 12 && best_room < kClearance; ++i) {
      for (double turn : {theta + i * kFifteen, theta - i * kFifteen}) {
        lay(turn);
        double r = room();
        if (r > best_room + 1.0) {
          best_room = r;
          best = turn;
        }
        if (best_room >= kClearance) break;
      }
    }
    lay(best);
  }
  for (int i = 0; i < k; ++i) {
    if (!Fixed(cycle[i])) {
      Put(cycle[i], poly[i][0], poly[i][1], g.step);
      any = true;
    }
  }
  for (int i = 0; i < k; ++i) {
    if (Bond(bonds[i])->mark != kMarkFixed) Bond(bonds[i])->mark = static_cast<uint16_t>(g.step);
  }
  return any;
}

bool FragmentHasUnplacedRingAtom() {
  int na = QvxAtomCount(g.slot);
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = Atom(i);
    if (a->fragment == g.fragment && (a->ring_flags & 1) && !a->mark) return true;
  }
  return false;
}

// The chain phase; true when another step is wanted.
bool ChainPhase(bool placed_in_step) {
  const int nb = QvxBondCount(g.slot);
  for (int guard = 0; guard < 4 * (nb + 2); ++guard) {
    int entry = 0, winner = 0, best_key = -1;
    for (int i = 1; i <= nb; ++i) {
      if (!BondValid(i)) continue;
      BondRec* b = Bond(i);
      if (b->fragment != g.fragment || b->mark || (b->bond_ring & 1)) continue;
      bool p1 = Placed(b->atom1), p2 = Placed(b->atom2);
      if (p1 && p2) {
        b->mark = static_cast<uint16_t>(g.step);
        continue;
      }
      if (!p1 && !p2) continue;
      int u = p1 ? b->atom2 : b->atom1;
      int p = p1 ? b->atom1 : b->atom2;
      if (Atom(u)->ring_flags & 1) {
        if (!entry) entry = i;
        continue;
      }
      int key = 0;
      if (BondsAt(p) == 4) {
        key = BondsAt(u) * 16 + ((b->bond_type ^ 15) & 0xFFFF);
      }
      if (key > best_key) {
        best_key = key;
        winner = i;
      }
    }
    int chosen = entry ? entry : winner;
    if (!chosen) break;
    BondRec* b = Bond(chosen);
    int p = Placed(b->atom1) ? b->atom1 : b->atom2;
    int u = Other(b, p);
    int32_t pos[2] = {Atom(p)->x, Atom(p)->y};
    QvxPlaceNextAtom(g.slot, p, u, pos, b->bond_type, b->db_marks);
    if (!g.overlap && QvxPositionTaken(g.slot, pos[0], pos[1])) {
      int na = QvxAtomCount(g.slot);
      for (int i = 1; i <= na; ++i) {
        AtomRec* a = Atom(i);
        if (a->mark == g.step && !(a->ring_flags & 1)) a->mark = 0;
      }
      for (int i = 1; i <= nb; ++i) {
        BondRec* r = Bond(i);
        if (r->mark == g.step && !(r->bond_ring & 1)) r->mark = 0;
      }
      g.overlap = 1;
      continue;
    }
    Put(u, pos[0], pos[1], g.step);
    b->mark = static_cast<uint16_t>(g.step);
    placed_in_step = true;
    if (chosen == entry) return true;
  }
  return placed_in_step && FragmentHasUnplacedRingAtom();
}

// One step of the layout of the current fragment; true for another step.
bool Step(bool first) {
  NextStep();
  g.overlap = 0;
  if (g.mode == kCleanKeepRings) return ChainPhase(false);
  int best = -1;
  int best_score = first ? 0 : 99;
  for (int r = 1; r <= g.max_ring; ++r) {
    if (g.done[r]) continue;
    int bonds[kLargestRing * 2];
    int k = QvxRingBonds(g.slot, r, bonds);
    if (k < 1 || k > kLargestRing || !bonds[0]) continue;
    if (Bond(bonds[0])->fragment != g.fragment) continue;
    int pb = 0;
    bool complete = true;
    for (int i = 0; i < k; ++i) {
      if (!bonds[i]) {
        complete = false;
        continue;
      }
      BondRec* b = Bond(bonds[i]);
      if (!b->mark && Placed(b->atom1) && Placed(b->atom2) && g.step > 1) {
        b->mark = static_cast<uint16_t>(g.step - 1 == kMarkFixed ? g.step - 2 : g.step - 1);
      }
      pb += b->mark != 0;
    }
    if (complete && pb == k) {
      g.done[r] = true;
      continue;
    }
    int atoms[20];
    int na = QvxRingAtoms(g.slot, r, atoms);
    int placed = 0;
    for (int i = 0; i < na; ++i) placed += Placed(atoms[i]);
    int s = 0;
    if (bonds[k - 1]) {
      for (uint8_t rn : Bond(bonds[k - 1])->rings) s += rn && rn != r;
    }
    int score = 1000 * pb + 100 * placed + 10 * s + k;
    if (score > best_score) {
      best_score = score;
      best = r;
    }
  }
  if (best > 0) {
    int bonds[kLargestRing * 2];
    int k = QvxRingBonds(g.slot, best, bonds);
    bool bridged = false;
    for (int d = 1; d <= g.max_ring && !bridged; ++d) {
      if (!g.done[d] || d == best) continue;
      int shared = 0;
      for (int i = 0; i < k && i < kLargestRing; ++i) {
        if (bonds[i] && HasRingNumber(Bond(bonds[i]), d)) ++shared;
      }
      bridged = shared > 1;
    }
    g.done[best] = true;
    if (bridged) {
      QvxPlaceBridge(g.slot, best);
      return true;
    }
    if (PlaceRing(best)) return true;
  } else if (first) {
    int na = QvxAtomCount(g.slot);
    bool any_placed = false;
    int start = 0, fewest = 1 << 30;
    for (int i = 1; i <= na; ++i) {
      AtomRec* a = Atom(i);
      if (a->fragment != g.fragment) continue;
      any_placed |= a->mark != 0;
    }
    if (!any_placed) {
      for (int i = 1; i <= na; ++i) {
        if (Atom(i)->fragment != g.fragment) continue;
        int n = BondsAt(i);
        if (n < fewest) {
          fewest = n;
          start = i;
          if (n == 1) break;
        }
      }
      if (start) {
        Put(start, g.offset, 0, g.step);
        NextStep();
      }
    }
  }
  return ChainPhase(false);
}
// A centre with five or more bonds spreads them evenly, 360/n degrees
// apart, starting from the neighbour it was reached from: the next bond
// takes the first direction no placed bond holds.
void StarPlacement(int16_t slot, int centre, int n, int32_t out[2]) {
  int bl[64];
  int nbl = QvxAtomBonds(slot, centre, bl, 64);
  AtomRec* c = QvxAtom(slot, centre);
  QvxPoint p{c->x, c->y};
  std::vector<double> taken;
  int first = 0, first_mark = 1 << 30;
  for (int i = 0; i < nbl; ++i) {
    if (!QvxBondIsValid(slot, bl[i])) continue;
    BondRec* b = QvxBond(slot, bl[i]);
    AtomRec* o = QvxAtom(slot, b->atom1 == centre ? b->atom2 : b->atom1);
    if (!b->mark || !o->mark) continue;
    taken.push_back(QvxPointBearing(p, QvxPoint{o->x, o->y}));
    int mark = o->mark == kMarkFixed ? 0 : o->mark;
    if (mark < first_mark) {
      first_mark = mark;
      first = static_cast<int>(taken.size());
    }
  }
  double ref = taken[first - 1];
  double step = 2.0 * M_PI / n;
  QvxPoint result = QvxPointAt(p, ref + step, 10000.0);
  for (int j = 1; j < n; ++j) {
    double want = ref + j * step;
    bool free = true;
    for (double t : taken) {
      double d = std::remainder(want - t, 2.0 * M_PI);
      free &= std::fabs(d) > step / 3;
    }
    if (free) {
      result = QvxPointAt(p, want, 10000.0);
      break;
    }
  }
  out[0] = result.x;
  out[1] = result.y;
}
}  // namespace

// The polygon uses the exact pi so that a hexagon's vertices land on whole
// units (radius 10000, first vertex at (0, 10000)).
double QvxPolygonRadius(int k) { return 10000.0 / (2.0 * std::sin(M_PI / k)); }

int QvxRegularPolygon(int k, double start_bearing, int32_t cx, int32_t cy, int32_t out[][2]) {
  double r = QvxPolygonRadius(k);
  for (int i = 0; i < k; ++i) {
    double phi = start_bearing + i * 2.0 * M_PI / k;
    out[i][0] = static_cast<int32_t>(cx + std::trunc(r * std::sin(phi)));
    out[i][1] = static_cast<int32_t>(cy + std::trunc(r * std::cos(phi)));
  }
  return k;
}

int QvxPlacedCentroid(int16_t slot, int32_t* x, int32_t* y) {
  int na = QvxAtomCount(slot);
  int64_t sx = 0, sy = 0;
  int n = 0;
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (!a->mark || (a->x == 0 && a->y == 0)) continue;
    sx += a->x;
    sy += a->y;
    ++n;
  }
  *x = n ? static_cast<int32_t>(sx / n) : 0;
  *y = n ? static_cast<int32_t>(sy / n) : 0;
  return n;
}

int QvxPositionTaken(int16_t slot, int32_t x, int32_t y) {
  int na = QvxAtomCount(slot);
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (a->mark && std::llabs(static_cast<int64_t>(a->x) - x) < 100 &&
        std::llabs(static_cast<int64_t>(a->y) - y) < 100) {
      return i;
    }
  }
  int max_ring = QvxMaxRingNumber(slot);
  for (int r = 1; r <= max_ring; ++r) {
    int atoms[20];
    int n = QvxRingAtoms(slot, r, atoms);
    if (QvxRingBondCount(slot, r) <= 2 || n == 0) continue;
    bool all = true;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (int i = 0; i < n; ++i) {
      AtomRec* a = QvxAtom(slot, atoms[i]);
      all &= a->mark != 0;
      if (i == 0 || a->x < x1) x1 = a->x;
      if (i == 0 || a->y < y1) y1 = a->y;
      if (i == 0 || a->x > x2) x2 = a->x;
      if (i == 0 || a->y > y2) y2 = a->y;
    }
    if (all && x > x1 && x < x2 && y > y1 && y < y2) return 1;
  }
  return 0;
}

int QvxPlaceNextAtom(int16_t slot, int placed, int unplaced, int32_t out[2], int bond_type,
                     int db_marks) {
  int bl[64];
  int nbl = QvxAtomBonds(slot, placed, bl, 64);
  if (nbl == 0) return 0;
  int pb[3];
  int g_count = 0, total_placed = 0, kr = 0;
  for (int i = 0; i < nbl; ++i) {
    if (!QvxBondIsValid(slot, bl[i])) continue;
    BondRec* b = QvxBond(slot, bl[i]);
    int other = b->atom1 == placed ? b->atom2 : b->atom1;
    if (other == unplaced || !b->mark || !QvxAtom(slot, other)->mark) continue;
    ++total_placed;
    if (g_count < 3) {
      pb[g_count++] = bl[i];
      kr += b->bond_ring & 1;
    }
  }
  AtomRec* pa = QvxAtom(slot, placed);
  QvxPoint p{pa->x, pa->y};
  if (nbl >= 5 && total_placed >= 1 && !(pa->ring_flags & 1)) {
    StarPlacement(slot, placed, nbl, out);
    return 1;
  }
  if (total_placed > 3) return 0;
  auto other_of = [&](int bond) {
    BondRec* b = QvxBond(slot, bond);
    return static_cast<int>(b->atom1 == placed ? b->atom2 : b->atom1);
  };
  auto pos_of = [&](int atom) { return QvxPoint{QvxAtom(slot, atom)->x, QvxAtom(slot, atom)->y}; };
  bool u_ring = QvxAtom(slot, unplaced)->ring_flags & 1;
  bool p_ring = pa->ring_flags & 1;
  QvxPoint result = p;
  QvxPoint other_side = p;
  bool has_other = false;
  if (g_count >= 1 && nbl == 4 && (!p_ring || (kr == 3 && !u_ring))) {
    int ref = pb[0];
    int g_eff = g_count;
    if (kr == 3) {
      for (int i = 0; i < g_count; ++i) {
        if (QvxBond(slot, pb[i])->rings[1]) {
          ref = pb[i];
          break;
        }
      }
      g_eff = 1;
    }
    double theta = QvxPointBearing(pos_of(other_of(ref)), p);
    double turn = g_eff == 1 ? 0.0 : g_eff == 2 ? kQvxHalfPi : -kQvxHalfPi;
    result = QvxPointAt(p, theta + turn, 10000.0);
  } else if (g_count == 0) {
    result = QvxPointAt(p, (db_marks & 1) ? 2.094395 : kSixty, 10000.0);
  } else if (g_count == 1) {
    int n_atom = other_of(pb[0]);
    double theta = QvxPointBearing(pos_of(n_atom), p);
    // An atom on a triple bond is linear: the chain goes on straight both
    // when the bond being placed is the triple one and when it leads on
    // from the far end of one (the substituent of C#C-R).
    if (bond_type == kBondTriple || QvxBond(slot, pb[0])->bond_type == kBondTriple) {
      result = QvxPointAt(p, theta, 10000.0);
    } else {
      QvxPoint c1 = QvxPointAt(p, theta - kSixty, 10000.0);
      QvxPoint c2 = QvxPointAt(p, theta + kSixty, 10000.0);
      QvxPoint gc{0, 0};
      QvxPlacedCentroid(slot, &gc.x, &gc.y);
      long double d1 = QvxPointDistance(c1, gc), d2 = QvxPointDistance(c2, gc);
      int side;
      if (std::fabs(static_cast<double>(d1 - d2)) >= 2500) {
        side = d1 > d2 ? 1 : 2;
      } else {
        side = std::llabs(static_cast<int64_t>(c1.x) - p.x) > std::llabs(static_cast<int64_t>(c2.x) - p.x) ? 1 : 2;
      }
      // The centroid (or, on a tie, the wider side) already turns a chain
      // away from what is placed, which makes the zig-zag; turning once
      // more at every atom with further bonds would curl chains into rings.
      if (g.overlap) side = 3 - side;
      if (db_marks & 2) side = 1;
      if (db_marks & 1) side = 2;
      result = side == 1 ? c1 : c2;
      // A double bond's marks fix the side; otherwise a crowded side may
      // give way to the other.
      if (!(db_marks & 3)) {
        other_side = side == 1 ? c2 : c1;
        has_other = true;
      }
    }
  } else if (g_count == 2) {
    QvxPoint a = pos_of(other_of(pb[0])), b = pos_of(other_of(pb[1]));
    QvxPoint m{static_cast<int32_t>((static_cast<int64_t>(a.x) + b.x) / 2),
               static_cast<int32_t>((static_cast<int64_t>(a.y) + b.y) / 2)};
    result = QvxPointAt(p, QvxPointBearing(m, p), 10000.0);
  } else {
    int ref = pb[0];
    int fewest = 99;
    bool non_ring_seen = false;
    for (int i = 0; i < g_count; ++i) {
      BondRec* b = QvxBond(slot, pb[i]);
      if (!(b->bond_ring & 1)) {
        ref = pb[i];
        non_ring_seen = true;
        continue;
      }
      int n = QvxAtomBondCount(slot, other_of(pb[i]));
      if (!non_ring_seen && n < fewest) {
        fewest = n;
        ref = pb[i];
      }
    }
    result = QvxPointAt(p, QvxPointBearing(p, pos_of(other_of(ref))) + 0.78539817, 10000.0);
  }
  if (g.overlap && g.slot == slot) {
    double theta0 = QvxPointBearing(p, result);
    for (int i = 0; i < 9 && QvxPositionTaken(slot, result.x, result.y); ++i) {
      double delta = (i / 2 + 1) * 0.26189935;
      result = QvxPointAt(p, (i % 2 == 0) ? theta0 + delta : theta0 - delta, 10000.0);
    }
  }
  if (g.slot == slot) result = Clear(placed, p, result, has_other ? &other_side : nullptr);
  out[0] = result.x;
  out[1] = result.y;
  return 1;
}

int QvxPlaceBridge(int16_t slot, int ring) {
  int bonds[kLargestRing * 2];
  int k = QvxRingBonds(slot, ring, bonds);
  if (k > kLargestRing) k = kLargestRing;
  for (int i = 0; i < k; ++i) {
    if (bonds[i] && !QvxBondIsValid(slot, bonds[i])) return 0;
  }
  auto placed = [slot](int a) { return QvxAtom(slot, a)->mark != 0; };
  int s = 0, first_u = 0, start_bond = 0;
  for (int i = 0; i < k && !s; ++i) {
    if (!bonds[i]) continue;
    BondRec* b = QvxBond(slot, bonds[i]);
    if (placed(b->atom1) != placed(b->atom2)) {
      s = placed(b->atom1) ? b->atom1 : b->atom2;
      first_u = placed(b->atom1) ? b->atom2 : b->atom1;
      start_bond = bonds[i];
    }
  }
  if (!s) return 0;
  std::vector<int> path{first_u};
  std::vector<int> used{start_bond};
  int e = 0;
  int cur = first_u;
  while (!e && static_cast<int>(path.size()) <= k) {
    int next = 0, via = 0;
    for (int i = 0; i < k && !next; ++i) {
      if (!bonds[i]) continue;
      bool is_used = false;
      for (int u : used) is_used |= u == bonds[i];
      if (is_used) continue;
      BondRec* b = QvxBond(slot, bonds[i]);
      if (b->atom1 == cur || b->atom2 == cur) {
        next = b->atom1 == cur ? b->atom2 : b->atom1;
        via = bonds[i];
      }
    }
    if (!next) return 0;
    used.push_back(via);
    if (placed(next)) {
      e = next;
    } else {
      path.push_back(next);
      cur = next;
    }
  }
  if (!e) return 0;
  const int n = static_cast<int>(path.size());
  QvxPoint ps{QvxAtom(slot, s)->x, QvxAtom(slot, s)->y};
  QvxPoint pe{QvxAtom(slot, e)->x, QvxAtom(slot, e)->y};
  double d = static_cast<double>(QvxPointDistance(ps, pe));
  double theta = QvxPointBearing(ps, pe);
  double t = d / (n + 1) / std::cos(kThirty);
  if ((n + 1) % 2 == 1 && n + 1 > 1) {
    double r = t * 0.5 / d;
    theta += std::asin(r > 1 ? 1 : r);
  }
  QvxPoint at = ps;
  for (int i = 0; i < n; ++i) {
    at = QvxPointAt(at, i % 2 == 0 ? theta - kThirty : theta + kThirty, t);
    AtomRec* a = QvxAtom(slot, path[i]);
    if (a->mark == kMarkFixed) continue;
    a->x = at.x;
    a->y = at.y;
    a->mark = 1;
  }
  return 1;
}

int QvxClean(int16_t slot, int mode) {
  MolHeader* h = QvxHeader(slot);
  if (!h) return 0;
  if (QvxPerceptionTooLarge(slot)) return 0;
  g = CleanState{};
  g.slot = slot;
  g.mode = mode;
  QvxSetPointMode(1);
  g.max_ring = QvxMaxRingNumber(slot);
  if (g.max_ring > kMaxRingNumber) g.max_ring = kMaxRingNumber;
  int fragments = QvxNumberFragments(slot);
  const int na = h->atom_count;
  const int nb = h->bond_count;
  for (int i = 1; i <= na; ++i) Atom(i)->mark = 0;
  for (int i = 1; i <= nb; ++i) Bond(i)->mark = 0;
  if (mode & kCleanHiddenOnly) {
    for (int i = 1; i <= na; ++i) {
      AtomRec* a = Atom(i);
      if (a->hidden & 1) a->hidden &= static_cast<uint8_t>(~1);
      else a->mark = kMarkFixed;
    }
    for (int i = 1; i <= nb; ++i) {
      BondRec* b = Bond(i);
      if (b->hidden & 1) b->hidden &= static_cast<uint8_t>(~1);
      else b->mark = kMarkFixed;
    }
  }
  if (mode & kCleanKeepRings) {
    for (int i = 1; i <= na; ++i) {
      if (Atom(i)->ring_flags & 1) Atom(i)->mark = kMarkFixed;
    }
    for (int i = 1; i <= nb; ++i) {
      if (Bond(i)->bond_ring & 1) Bond(i)->mark = kMarkFixed;
    }
  }
  for (int i = 1; i <= na; ++i) {
    if (!Atom(i)->mark) Atom(i)->x = Atom(i)->y = 0;
  }
  LookUpRecords();
  for (int f = 1; f <= fragments; ++f) {
    g.fragment = f;
    g.offset = (f - 1) * 60000;
    g.step = 0;
    bool first = true;
    while (g.step < kMaxSteps && Step(first)) first = false;
  }
  QvxKeepDoubleBondMarks(slot);
  QvxUntangle(slot);
  for (int i = 1; i <= nb; ++i) {
    BondRec* b = Bond(i);
    if (!BondValid(i)) continue;
    if (b->bond_stereo == 3) Atom(b->atom2)->z = Atom(b->atom1)->z + 10000;
    if (b->bond_stereo == 4) Atom(b->atom2)->z = Atom(b->atom1)->z - 10000;
  }
  // The slot may grow or be freed once the clean is over.
  g.atoms.clear();
  g.bonds.clear();
  g.bonds_at.clear();
  return 1;
}
