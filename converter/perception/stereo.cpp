// Stereo centres: the four members (neighbours, plus the centre standing
// for an implicit hydrogen) in atom-number order and in angular order; the
// parity of the rearrangement links the two.
#include "converter/perception/stereo.h"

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
  int w[4];
  for (int k = 0; k < 4; ++k) {
    w[k] = 1;
    if (r.o[k] == atom) continue;
    BondRec* b = QvxBond(slot, QvxFindBond(slot, atom, r.o[k]));
    if (!b) continue;
    if (b->bond_stereo == 3 || b->bond_stereo == 7) w[k] = 2;
    if (b->bond_stereo == 4 || b->bond_stereo == 1) w[k] = 0;
  }
  int raw;
  if (w[2] < w[1]) raw = 2;
  else if (w[1] < w[2]) raw = 1;
  else if (w[3] < w[2]) raw = 1;
  else if (w[2] < w[3]) raw = 2;
  else if (w[1] < w[0]) raw = 1;
  else raw = 2;
  int clock = QvxPermutationIsEven(r.code) ? raw : raw ^ 3;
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
  int marks = 0;
  for (int k = 0; k < 4 && marks < 2; ++k) {
    if (r.o[k] == atom) continue;
    BondRec* b = QvxBond(slot, QvxFindBond(slot, atom, r.o[k]));
    if (!b) continue;
    if (b->atom1 != atom) {
      b->atom2 = b->atom1;
      b->atom1 = static_cast<uint16_t>(atom);
    }
    if (b->bond_ring & 1) {
      if (marks) break;
      continue;
    }
    bool even_k = k == 0 || k == 2;
    b->bond_stereo = even_k ? (rot == 1 ? 3 : 4) : (rot == 1 ? 4 : 3);
    HmTrace("QvxAddStereoMarks: added pic %d", k);
    ++marks;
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
