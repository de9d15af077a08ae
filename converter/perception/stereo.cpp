// Stereo centres: the four members (neighbours, plus the centre standing
// for an implicit hydrogen) in atom-number order and in angular order; the
// parity of the rearrangement links the two.
#include "converter/perception/stereo.h"

#include <cmath>
#include <utility>
#include <vector>

#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/messages.h"
#include "converter/store/mol_store.h"

namespace {
struct Members {
  int m[4];
  int o[4];
  int code;
};

// False when the centre does not have 3 or 4 neighbours.
bool Order(int16_t slot, int centre, Members* r, int* count) {
  int nbrs[8];
  int n = QvxAtomNeighbours(slot, centre, nbrs, 8);
  *count = n;
  if (n < 3 || n > 4) return false;
  for (int i = 0; i < n; ++i) {
    if (nbrs[i] < 1 || nbrs[i] > QvxAtomCount(slot) || nbrs[i] == centre) return false;
  }
  int list[4];
  for (int i = 0; i < n; ++i) list[i] = nbrs[i];
  if (n == 3) list[3] = centre;
  // Ascending atom number: pick the largest for m[3], and so on.
  bool used[4] = {};
  for (int k = 3; k >= 0; --k) {
    int best = -1;
    for (int i = 0; i < 4; ++i) {
      if (!used[i] && (best < 0 || list[i] > list[best])) best = i;
    }
    used[best] = true;
    r->m[k] = list[best];
  }
  AtomRec* c = QvxAtom(slot, centre);
  double angle[4] = {0, 0, 0, 0};
  double base = 0;
  if (r->m[0] != centre) {
    AtomRec* a = QvxAtom(slot, r->m[0]);
    base = QvxBearing(c->x, c->y, a->x, a->y);
  }
  for (int k = 1; k < 4; ++k) {
    if (r->m[k] == centre) continue;
    AtomRec* a = QvxAtom(slot, r->m[k]);
    double b = QvxBearing(c->x, c->y, a->x, a->y);
    if (b < base) b += kQvxTwoPi;
    angle[k] = b - base;
  }
  r->o[0] = r->m[0];
  int pos[4] = {0, 0, 0, 0};
  bool picked[4] = {};
  for (int k = 3; k >= 1; --k) {
    int best = -1;
    double best_angle = -1;
    for (int i = 1; i < 4; ++i) {
      if (!picked[i] && angle[i] > best_angle) {
        best_angle = angle[i];
        best = i;
      }
    }
    picked[best] = true;
    r->o[k] = r->m[best];
    pos[k] = best;
  }
  r->code = pos[1] * 100 + pos[2] * 10 + pos[3];
  return true;
}

// The hand of a centre drawn with three neighbours: each a direction in
// the drawing lifted by its mark, the hydrogen pointing away from the three
// (behind a wedge when they stand round the centre, in the open side when
// they stand to one side of it). The sign of the volume of the four gives
// the hand; near 0 the marks leave it open.
int HydrogenParity(const double angle[4], const int mark[4], int hydrogen) {
  double v[4][3] = {};
  for (int k = 0; k < 4; ++k) {
    if (k == hydrogen) continue;
    v[k][0] = std::cos(angle[k]);
    v[k][1] = std::sin(angle[k]);
    v[k][2] = mark[k];
    for (int i = 0; i < 3; ++i) v[hydrogen][i] -= v[k][i];
  }
  double e[3][3];
  for (int k = 1; k <= 3; ++k) {
    for (int i = 0; i < 3; ++i) e[k - 1][i] = v[k][i] - v[0][i];
  }
  double volume = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                  e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                  e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
  // Anticlockwise seen from m[0] gives a negative volume.
  if (volume < -0.05) return 2;
  if (volume > 0.05) return 1;
  return 0;
}

// The hand a drawn centre shows, as readers of drawings take it (y axis
// up, a wedge toward the viewer, a hash away; a mark belongs to the atom at
// its narrow end). Seen from a wedged neighbour the other three turn as
// they stand round the centre in the drawing, seen from a hashed one the
// other way. A centre drawn with its hydrogen is seen from the hydrogen,
// which stands behind a wedge and in front of a hash. The hand is 2 ("@",
// m[1], m[2], m[3] anticlockwise seen from m[0]) or 1 ("@@"); 0 when there
// is no mark or the marks of one kind disagree.
int DrawnParity(int16_t slot, int centre, const Members& r) {
  const AtomRec* c = QvxAtom(slot, centre);
  double angle[4] = {0, 0, 0, 0};
  int mark[4] = {0, 0, 0, 0};
  int hydrogen = -1;
  for (int k = 0; k < 4; ++k) {
    if (r.m[k] == centre) {
      hydrogen = k;
      continue;
    }
    const AtomRec* a = QvxAtom(slot, r.m[k]);
    double dx = static_cast<double>(a->x) - c->x, dy = static_cast<double>(a->y) - c->y;
    if (dx == 0 && dy == 0) return 0;
    angle[k] = std::atan2(dy, dx);
    const BondRec* b = QvxBond(slot, QvxFindBond(slot, centre, r.m[k]));
    if (b && b->atom1 == centre) {
      if (b->bond_stereo == 3 || b->bond_stereo == 7) mark[k] = 1;
      if (b->bond_stereo == 4 || b->bond_stereo == 1) mark[k] = -1;
    }
  }
  if (hydrogen >= 0) return HydrogenParity(angle, mark, hydrogen);
  // Hands by kind of mark: [0] of the hashes, [1] of the wedges; -1 when
  // marks of one kind disagree.
  int hands[2] = {0, 0};
  for (int j = 0; j < 4; ++j) {
    if (!mark[j]) continue;
    int eye = hydrogen >= 0 ? hydrogen : j;
    // From the front the drawing's anticlockwise is anticlockwise: a wedged
    // neighbour looks from the front, the hydrogen behind a wedge from the
    // back, and so on.
    bool front = hydrogen >= 0 ? mark[j] < 0 : mark[j] > 0;
    int seq[4] = {eye, 0, 0, 0}, n = 1;
    for (int k = 0; k < 4; ++k) {
      if (k != eye) seq[n++] = k;
    }
    // The other three in anticlockwise order of the drawing.
    auto ahead = [&](int a, int b) {
      double base = angle[seq[1]];
      auto turn = [&](int k) {
        double t = angle[k] - base;
        while (t < 0) t += 2 * M_PI;
        return t;
      };
      return turn(a) < turn(b);
    };
    if (ahead(seq[3], seq[2])) std::swap(seq[2], seq[3]);
    if (!front) std::swap(seq[2], seq[3]);
    // seq lists positions of m turning anticlockwise seen from seq[0]: the
    // hand is "@" when m is an even rearrangement of it.
    int inversions = 0;
    for (int a = 0; a < 4; ++a) {
      for (int b = a + 1; b < 4; ++b) inversions += seq[a] > seq[b];
    }
    int hand = inversions % 2 == 0 ? 2 : 1;
    int& kind = hands[mark[j] > 0 ? 1 : 0];
    kind = kind == 0 || kind == hand ? hand : -1;
  }
  // A wedge and a hash that stand opposite each other tell two hands;
  // readers go by the wedge then.
  if (hands[1] < 0) return 0;
  if (hands[1] > 0) return hands[1];
  return hands[0] > 0 ? hands[0] : 0;
}
}  // namespace

int QvxPermutationIsEven(int code) {
  static const int kOdd[] = {132, 213, 321, 1023, 1230, 1302, 2031, 2103, 2310, 3012, 3120, 3201};
  for (int odd : kOdd) {
    if (code == odd) return 0;
  }
  return 1;
}

int QvxIsStereoCandidate(int16_t slot, int atom) {
  AtomRec* a = QvxAtom(slot, atom);
  if (!a || atom > QvxAtomCount(slot) || a->atom_code != kCodeC) return 0;
  int bonds[8];
  int n = QvxAtomBonds(slot, atom, bonds, 8);
  if (n < 3 || n > 4) return 0;
  bool marked = false;
  for (int k = 0; k < n; ++k) {
    if (!QvxBondIsValid(slot, bonds[k])) return 0;
    BondRec* b = QvxBond(slot, bonds[k]);
    if (b->bond_type != kBondSingle) return 0;
    uint16_t s = b->bond_stereo;
    if (s == 3 || s == 7 || s == 4 || s == 1) marked = true;
  }
  return marked ? 1 : 0;
}

int QvxClockOrder(int16_t slot, int atom) {
  if (!QvxIsStereoCandidate(slot, atom)) return 0;
  Members r;
  int count;
  if (!Order(slot, atom, &r, &count)) return 0;
  // The hand comes from the geometry of the marks; a pattern of marks that
  // leaves it open gives no order rather than a guessed one.
  int clock = DrawnParity(slot, atom, r);
  if (!clock) return 0;
  int raw = QvxPermutationIsEven(r.code) ? clock : clock ^ 3;
  return clock + 4 * raw;
}

int QvxCalcRefno(int16_t slot, int atom) {
  HmTrace("QvxCalcRefno: called %d", atom);
  int order = QvxClockOrder(slot, atom);
  if (!order) return 0;
  int c = order & 3;
  HmTrace("QvxCalcRefno: clkOrder %d", c);
  Members r;
  int count;
  if (!Order(slot, atom, &r, &count)) return 0;
  HmTrace("QvxCalcRefno: connections %d", count);
  bool taken[4] = {};
  int code = 0;
  int place = 1;
  for (int k = 0; k < 4; ++k) {
    int best = -1;
    for (int i = 0; i < 4; ++i) {
      if (taken[i]) continue;
      if (best < 0 || QvxAtom(slot, r.m[i])->atom_key > QvxAtom(slot, r.m[best])->atom_key) best = i;
    }
    taken[best] = true;
    code += best * place;
    place *= 10;
  }
  if (!QvxPermutationIsEven(code)) c ^= 3;
  HmTrace("QvxCalcRefno: returns %d", c);
  return c;
}

int QvxAddStereoMarks(int16_t slot, int atom) {
  HmTrace("QvxAddStereoMarks: %d", atom);
  AtomRec* a = QvxAtom(slot, atom);
  if (!a || a->parity == 0 || a->atom_code != kCodeC) return 0;
  int p = a->parity & 3;
  if (p != 1 && p != 2) return 0;
  Members r;
  int count;
  if (!Order(slot, atom, &r, &count)) return 0;
  HmTrace("QvxAddStereoMarks past initial check.");
  HmTrace("QvxAddStereoMarks: %d connections", count);
  // Parity 1 turns the later members clockwise seen from the first (as
  // "@@" does), on a drawing whose y axis points up as in molfiles.
  int rot = QvxPermutationIsEven(r.code) ? p : p ^ 3;
  HmTrace("clkOrder, clkRotate, invert: %d %d %d", p, rot, r.code);
  // The bonds that may take a mark, in angular order: single bonds no
  // other centre has marked, those outside rings first. A centre drawn
  // with its hydrogen takes one mark (a wedge and a hash on two of three
  // bonds spread evenly leave the hand open); one of four takes two, up
  // and down alternating round it. The hand the marks give is checked on
  // the drawing and the marks turned over when it is the other one.
  struct Candidate {
    int bond, k;
  };
  std::vector<Candidate> open, ring;
  for (int k = 0; k < 4; ++k) {
    if (r.o[k] == atom) continue;
    int bond = QvxFindBond(slot, atom, r.o[k]);
    BondRec* b = QvxBond(slot, bond);
    if (!b || b->bond_type != kBondSingle || b->bond_stereo != 0) continue;
    (b->bond_ring & 1 ? ring : open).push_back({bond, k});
  }
  std::vector<Candidate> order = open;
  order.insert(order.end(), ring.begin(), ring.end());
  auto mark = [&](const Candidate& c, bool up) {
    BondRec* b = QvxBond(slot, c.bond);
    if (b->atom1 != atom) {
      b->atom2 = b->atom1;
      b->atom1 = static_cast<uint16_t>(atom);
    }
    b->bond_stereo = up ? 3 : 4;
    HmTrace("QvxAddStereoMarks: added pic %d", c.k);
  };
  auto clear = [&](const std::vector<Candidate>& marked) {
    for (const Candidate& c : marked) QvxBond(slot, c.bond)->bond_stereo = 0;
  };
  auto settle = [&](const std::vector<Candidate>& marked) {
    int drawn = DrawnParity(slot, atom, r);
    if (drawn == p) return true;
    if (drawn == 0) {
      clear(marked);
      return false;
    }
    for (const Candidate& c : marked) {
      BondRec* b = QvxBond(slot, c.bond);
      b->bond_stereo = b->bond_stereo == 3 ? 4 : 3;
    }
    return true;
  };
  std::vector<Candidate> marked;
  size_t wanted = count == 4 ? 2 : 1;
  for (const Candidate& c : open) {
    if (marked.size() >= wanted) break;
    marked.push_back(c);
  }
  for (const Candidate& c : marked) {
    bool even_k = c.k == 0 || c.k == 2;
    mark(c, even_k ? rot == 1 : rot != 1);
  }
  if (marked.empty() || !settle(marked)) {
    // One mark alone, on the first bond that decides the hand.
    bool done = false;
    for (const Candidate& c : order) {
      mark(c, true);
      if (settle({c})) {
        done = true;
        break;
      }
    }
    if (!done) HmTrace("QvxAddStereoMarks: no mark decides centre %d", atom);
  }
  a = QvxAtom(slot, atom);
  a->parity = static_cast<uint16_t>(p + 4 * rot);
  return a->parity;
}

int QvxStereoSet(int16_t slot) {
  int na = QvxAtomCount(slot);
  for (int i = 1; i <= na; ++i) {
    if (QvxAtom(slot, i)->parity) {
      HmTrace("QvxStereoSet: calling QvxAddStereoMarks: %d", i);
      QvxAddStereoMarks(slot, i);
    }
  }
  return 1;
}
