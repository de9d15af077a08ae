// A mark stands on a single bond as written from its first atom to its
// second: '/' puts the second atom above the first, '\' below. Seen from a
// double-bond atom outwards, two neighbours at the two ends with the same
// mark lie on the same side (Z), with different marks on opposite sides
// (E); the two neighbours of one end always differ.
#include "converter/formats/double_bond_config.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "converter/formats/molfile.h"
#include "converter/perception/connections.h"
#include "converter/perception/double_bond_marks.h"
#include "converter/perception/side_moves.h"
#include "converter/store/mol_store.h"

namespace fyfmt {
namespace {

// Within about six degrees of the double bond's line a neighbour is on the
// line: the drawing gives no configuration.
constexpr double kOnTheLine = 0.1;

std::vector<std::vector<int>> BondsAt(int16_t slot) { return SideBondsByAtom(slot); }

int Other(const BondRec* b, int a) { return b->atom1 == a ? b->atom2 : b->atom1; }

// Of two neighbours of one end on the same side, the one deciding must
// stand off the line by at least this much more (the sine of the angle;
// 0.3 is about 17 degrees at the line).
constexpr double kClearlyOffTheLine = 0.3;

// How far p stands off the line from a through b: the sine of the angle at
// a, 0 on the line, 1 square to it.
double SineOffLine(SidePt a, SidePt b, SidePt p) {
  const double turn = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  const double scale = std::hypot(b.x - a.x, b.y - a.y) * std::hypot(p.x - a.x, p.y - a.y);
  return scale > 0 ? std::fabs(turn) / scale : 0;
}

// Mixes a value into a 64-bit key (the finalizer of splitmix64); two
// different neighbourhoods meet in one key with a chance of about n^2 in
// 2^64, far below anything a molecule of 1,023 atoms reaches.
uint64_t Mix(uint64_t key, uint64_t value) {
  uint64_t z = key ^ (value + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Classes of atoms no walk over the graph tells apart (element, charge,
// hydrogens and the classes of the neighbours, refined until they settle).
// Each round's key is a number mixed from the atom's class and its sorted
// neighbourhood, so a round sorts numbers, not lists: a chain of a
// thousand atoms takes hundreds of rounds.
std::vector<int> SymmetryClasses(int16_t slot, const std::vector<std::vector<int>>& at) {
  const int na = QvxAtomCount(slot);
  std::vector<int> cls(static_cast<size_t>(na) + 1, 0);
  std::vector<uint64_t> keys(static_cast<size_t>(na) + 1, 0);
  std::vector<int> order(static_cast<size_t>(na));
  // Equal keys share a class, numbered in key order.
  auto rank = [&]() {
    for (int a = 1; a <= na; ++a) order[static_cast<size_t>(a - 1)] = a;
    std::sort(order.begin(), order.end(),
              [&](int x, int y) { return keys[static_cast<size_t>(x)] < keys[static_cast<size_t>(y)]; });
    int n = 0;
    for (size_t i = 0; i < order.size(); ++i) {
      if (i > 0 && keys[static_cast<size_t>(order[i - 1])] != keys[static_cast<size_t>(order[i])]) ++n;
      cls[static_cast<size_t>(order[i])] = n;
    }
    return na > 0 ? n + 1 : 0;
  };
  for (int a = 1; a <= na; ++a) {
    const AtomRec* r = QvxAtom(slot, a);
    uint64_t k = Mix(0, static_cast<uint64_t>(r->atom_code));
    k = Mix(k, static_cast<uint64_t>(static_cast<int64_t>(QvxGetCharge(r))));
    k = Mix(k, static_cast<uint64_t>(r->hydrogens >> 4));
    k = Mix(k, static_cast<uint64_t>(r->mass));
    keys[static_cast<size_t>(a)] = Mix(k, at[static_cast<size_t>(a)].size());
  }
  int classes = rank();
  std::vector<uint64_t> around;
  for (int round = 0; round < na; ++round) {
    for (int a = 1; a <= na; ++a) {
      around.clear();
      for (int bn : at[static_cast<size_t>(a)]) {
        const BondRec* b = QvxBond(slot, bn);
        around.push_back(static_cast<uint64_t>(b->bond_type) * 4096 + static_cast<uint64_t>(cls[static_cast<size_t>(Other(b, a))]));
      }
      std::sort(around.begin(), around.end());
      uint64_t k = Mix(0x5EED, static_cast<uint64_t>(cls[static_cast<size_t>(a)]));
      for (uint64_t v : around) k = Mix(k, v);
      keys[static_cast<size_t>(a)] = k;
    }
    int now = rank();
    if (now == classes) break;
    classes = now;
  }
  return cls;
}

// The neighbours of end e of double bond `bond` through single bonds; empty
// when the end cannot hold a configuration.
std::vector<int> EndBonds(int16_t slot, const std::vector<std::vector<int>>& at, int bond, int e) {
  std::vector<int> out;
  for (int bn : at[static_cast<size_t>(e)]) {
    if (bn == bond) continue;
    uint16_t t = QvxBond(slot, bn)->bond_type;
    if (t != kBondSingle && t != kBondAromSingle) return {};
    out.push_back(bn);
  }
  const int hydrogens = QvxAtom(slot, e)->hydrogens >> 4;
  if (out.empty() || out.size() > 2 || out.size() + static_cast<size_t>(hydrogens) > 2) return {};
  return out;
}

}  // namespace

std::vector<int> StereoDoubleBonds(int16_t slot) {
  std::vector<int> out;
  if (!QvxHeader(slot)) return out;
  const int nb = QvxBondCount(slot);
  std::vector<std::vector<int>> at;
  std::vector<int> cls;
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    const BondRec* b = QvxBond(slot, i);
    if (b->bond_type != kBondDouble) continue;
    // In a ring of fewer than eight atoms only Z fits.
    if ((b->bond_ring & 1) && (!b->rings[0] || QvxRingBondCount(slot, b->rings[0]) < 8)) continue;
    if (at.empty()) at = BondsAt(slot);
    bool stereo = true;
    for (int e : {static_cast<int>(b->atom1), static_cast<int>(b->atom2)}) {
      std::vector<int> ends = EndBonds(slot, at, i, e);
      if (ends.empty()) stereo = false;
      if (!stereo || ends.size() < 2) continue;
      if (cls.empty()) cls = SymmetryClasses(slot, at);
      int n1 = Other(QvxBond(slot, ends[0]), e), n2 = Other(QvxBond(slot, ends[1]), e);
      if (cls[static_cast<size_t>(n1)] == cls[static_cast<size_t>(n2)]) stereo = false;
    }
    if (stereo) out.push_back(i);
  }
  return out;
}

int FlagUnmarkedDoubleBonds(int16_t slot) {
  int flagged = 0;
  for (int i : StereoDoubleBonds(slot)) {
    if (QvxMarkedConfiguration(slot, i, nullptr, nullptr)) continue;
    QvxSetBondEither(QvxBond(slot, i), true);
    ++flagged;
  }
  return flagged;
}

std::vector<int> EitherDoubleBonds(int16_t slot) {
  std::vector<int> out;
  for (int i : StereoDoubleBonds(slot)) {
    if (QvxBondIsEither(QvxBond(slot, i))) out.push_back(i);
  }
  return out;
}

int MarksFromLayout(int16_t slot, const std::vector<char>& markable) {
  const int nb = QvxBondCount(slot);
  std::vector<int> bonds = StereoDoubleBonds(slot);
  if (bonds.empty()) return 0;
  std::vector<std::vector<int>> at = BondsAt(slot);
  // The mark each single bond gets, +1 '/' and -1 '\' from atom1 to atom2.
  std::vector<int> dir(static_cast<size_t>(nb) + 1, 0);
  auto may_mark = [&](int bn) {
    return static_cast<size_t>(bn) < markable.size() && markable[static_cast<size_t>(bn)] &&
           QvxBond(slot, bn)->bond_type == kBondSingle;
  };
  // Conjugated double bonds share a single bond, whose one mark serves
  // both: each double bond is taken after one it shares a bond with where
  // there is one (breadth first along the conjugation), so that it meets
  // the marks of its predecessor alone. In the order of the bond numbers
  // a middle bond could meet two neighbours marked each its own way, and
  // take a configuration from their marks that its drawing does not have.
  {
    std::vector<std::vector<int>> shared(bonds.size());
    std::vector<std::vector<int>> ends_of(bonds.size());
    for (size_t k = 0; k < bonds.size(); ++k) {
      const BondRec* b = QvxBond(slot, bonds[k]);
      for (int e : {static_cast<int>(b->atom1), static_cast<int>(b->atom2)}) {
        for (int bn : EndBonds(slot, at, bonds[k], e)) ends_of[k].push_back(bn);
      }
    }
    for (size_t k = 0; k < bonds.size(); ++k) {
      for (size_t j = k + 1; j < bonds.size(); ++j) {
        bool linked = false;
        for (int x : ends_of[k]) linked = linked || std::find(ends_of[j].begin(), ends_of[j].end(), x) != ends_of[j].end();
        if (!linked) continue;
        shared[k].push_back(static_cast<int>(j));
        shared[j].push_back(static_cast<int>(k));
      }
    }
    std::vector<int> order;
    std::vector<char> taken(bonds.size(), 0);
    for (size_t k = 0; k < bonds.size(); ++k) {
      if (taken[k]) continue;
      taken[k] = 1;
      size_t head = order.size();
      order.push_back(static_cast<int>(k));
      while (head < order.size()) {
        for (int j : shared[static_cast<size_t>(order[head++])]) {
          if (taken[static_cast<size_t>(j)]) continue;
          taken[static_cast<size_t>(j)] = 1;
          order.push_back(j);
        }
      }
    }
    std::vector<int> by_conjugation;
    for (int k : order) by_conjugation.push_back(bonds[static_cast<size_t>(k)]);
    bonds.swap(by_conjugation);
  }
  int marked = 0;
  for (int i : bonds) {
    const BondRec* b = QvxBond(slot, i);
    if (QvxBondIsEither(b)) continue;
    const int a1 = b->atom1, a2 = b->atom2;
    const SidePt p1 = SideAtomPoint(slot, a1), p2 = SideAtomPoint(slot, a2);
    // (bond, wanted mark) for the markable neighbours of both ends.
    std::vector<std::pair<int, int>> wanted;
    bool defined = true;
    for (int e : {a1, a2}) {
      std::vector<int> ends = EndBonds(slot, at, i, e);
      int sides[2] = {0, 0}, markable_here = 0;
      double off[2] = {0, 0};
      for (size_t k = 0; k < ends.size(); ++k) {
        const SidePt q = SideAtomPoint(slot, Other(QvxBond(slot, ends[k]), e));
        // Both ends measured against the line from atom1 to atom2.
        sides[k] = e == a1 ? SideOfLine(p1, p2, q, kOnTheLine) : -SideOfLine(p2, p1, q, kOnTheLine);
        off[k] = SineOffLine(e == a1 ? p1 : p2, e == a1 ? p2 : p1, q);
      }
      // Two neighbours of one end drawn on the same side (a bridged ring
      // squeezed by its layout): the one that stands clearly off the line
      // gives the configuration, as a reader of the drawing takes it, and
      // the other lies opposite. Where neither stands out, the drawing
      // says nothing.
      if (ends.size() == 2 && sides[0] && sides[0] == sides[1]) {
        const size_t near = off[0] < off[1] ? 0 : 1;
        if (off[1 - near] - off[near] >= kClearlyOffTheLine) {
          sides[near] = -sides[1 - near];
        } else {
          defined = false;
        }
      }
      for (size_t k = 0; k < ends.size(); ++k) {
        const BondRec* x = QvxBond(slot, ends[k]);
        const int side = sides[k];
        if (!side) defined = false;
        if (!may_mark(ends[k])) continue;
        ++markable_here;
        wanted.emplace_back(ends[k], x->atom1 == e ? side : -side);
      }
      if (ends.size() == 2 && sides[0] == sides[1]) defined = false;
      if (!markable_here) defined = false;
    }
    if (!defined) continue;
    // Turning every mark of one double bond over keeps its configuration:
    // a bond that a conjugated neighbour marked already decides which way.
    int flip = 0;
    bool agree = true;
    for (const auto& w : wanted) {
      int d = dir[static_cast<size_t>(w.first)];
      if (!d) continue;
      int f = d * w.second;
      if (flip && f != flip) agree = false;
      flip = f;
    }
    if (!agree) continue;
    if (!flip) flip = 1;
    for (const auto& w : wanted) dir[static_cast<size_t>(w.first)] = w.second * flip;
    ++marked;
  }
  for (int bn = 1; bn <= nb; ++bn) {
    if (!dir[static_cast<size_t>(bn)]) continue;
    BondRec* x = QvxBond(slot, bn);
    x->db_marks = static_cast<uint16_t>((x->db_marks & ~3) | (dir[static_cast<size_t>(bn)] > 0 ? 2 : 1));
  }
  return marked;
}

}  // namespace fyfmt
