// Stereo perception. Points are (x, -y, z): the sketch's y grows
// downwards, so it is negated to give a right-handed frame with z toward
// the viewer; a wedge that starts at the centre lifts (up) or lowers
// (down) its far atom by the bond's length.
#include "sketch/chem/perception/stereo_perception.h"

#include "core/geometry/plane_geometry.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/stereo_ranking.h"
#include "sketch/chem/records/atom_hydrogens.h"
#include "sketch/chem/perception/query_features.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Size of the neighbour arrays in ComputeAtomStereoConfig and also the limit handed to
// RankAtomNeighbours, which refuses a centre with more bonds. The two uses must stay equal.
constexpr int32_t kMaxRanked = 5;

StereoPoint AtomPoint(Sketch* s, int32_t atom, double z) {
  const SkAtom* a = LiveAtom(s, atom);
  if (!a) return {0, 0, 0};
  return {static_cast<double>(a->xInt), -static_cast<double>(a->yInt), z};
}

bool StartsWedge(Sketch* s, int32_t atom) {
  const SkAtom* a = LiveAtom(s, atom);
  const int32_t* list = SkAtomBondList(a);
  for (int32_t k = 0; k < AtomBondTotal(a); ++k) {
    const SkBond* b = LiveBond(s, list[k]);
    // Only a bond that starts at the atom counts, as in WedgeHeight; a wedge drawn from the
    // neighbour says nothing about this centre.
    if (b && b->atom1 == atom && (SkBondStereo(b) == 1 || SkBondStereo(b) == 6)) return true;
  }
  return false;
}

// The neighbours other than lone pairs, and the orders of the bonds to
// them (single 1, double 2, triple 3, other types 0).
void NeighboursBesidesLonePairs(Sketch* s, int32_t atom, int32_t* count, int32_t* orders) {
  const SkAtom* a = LiveAtom(s, atom);
  *count = *orders = 0;
  const int32_t* list = SkAtomBondList(a);
  for (int32_t k = 0; k < AtomBondTotal(a); ++k) {
    const SkBond* b = LiveBond(s, list[k]);
    const SkAtom* o = b ? LiveAtom(s, BondOtherAtom(b, atom)) : nullptr;
    if (!o || o->element == kElemLonePair) continue;
    int32_t t = SkBondType(b);
    ++*count;
    *orders += (t >= 1 && t <= 3) ? t : 0;
  }
}

// Measured in the drawing plane; z is ignored.
double Distance(const StereoPoint& a, const StereoPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

int32_t WedgeHeight(Sketch* s, int32_t centre, int32_t bond) {
  const SkBond* b = LiveBond(s, bond);
  if (!b || b->atom1 != centre) return 0;
  const SkAtom* c = LiveAtom(s, centre);
  const SkAtom* n = LiveAtom(s, b->atom2);
  int32_t st = SkBondStereo(b);
  if (!c || !n || (st != 1 && st != 6)) return 0;
  int32_t l = XYDistance(c->xInt, c->yInt, n->xInt, n->yInt);
  return st == 1 ? l : -l;
}

int32_t StereoElementElectrons(int32_t z, int32_t q) {
  if (!((z >= 6 && z <= 8) || (z >= 14 && z <= 16))) return -1;
  // Valence electrons less the charge: carbon gives (6 - 2) % 8 = 4, sulfur (16 - 2) % 8 = 6, and
  // N+ gives 5 - 1 = 4, so it is tested like carbon. O- would give 7 and is refused.
  int32_t e = ((z - 2) % 8) - q;
  return (e >= 4 && e <= 6) ? e : -1;
}

int IsStereoCentreCandidate(Sketch* s, int32_t atom) {
  const SkAtom* at = LiveAtom(s, atom);
  if (!at) return 0;
  int32_t e = StereoElementElectrons(at->element, at->chg);
  if (e < 0) return 0;
  int32_t a = SkCountHydrogenNeighbors(s, atom);
  int32_t h = SkGetAtomTotalHydrogens(s, atom);
  int32_t sum = at->orderSum, b = at->bondCount;
  // Two hydrogens are two equal neighbours, so no handedness is possible.
  if (h >= 2) return 0;
  if (e == 5 && b < 3 && h > 0) return 0;
  // f is the bond order sum and c the neighbour count, both with hydrogens included; a takes out
  // the drawn hydrogens, which would otherwise count twice. Carbon with three single bonds and one
  // implicit hydrogen gives f = 1 + 3 - 0 = 4 and c = 4; with that hydrogen drawn, f = 1 + 4 - 1 =
  // 4 and c = 4 again.
  int32_t f = h + sum - a, c = h + b - a;
  if (e == 4) return f == 4 && c == 4;
  // Five electrons: three single bonds, or four neighbours with order sum 5 as in a phosphine
  // oxide.
  if (e == 5) return f == 3 ? c == 3 : (c == 4 && f == 5);
  // Six electrons: three neighbours with order sum 4 as in a sulfoxide, or four with order sum 6.
  return f == 4 ? c == 3 : (f == 6 && c == 4);
}

int IsStereoDoubleBondCandidate(Sketch* s, int32_t bond) {
  const SkBond* b = LiveBond(s, bond);
  if (!b || SkBondType(b) != 2) return 0;
  for (int32_t end : {b->atom1, b->atom2}) {
    const SkAtom* a = LiveAtom(s, end);
    if (!a || StereoElementElectrons(a->element, a->chg) < 0) return 0;
    int32_t neighbours = 0, orders = 0;
    NeighboursBesidesLonePairs(s, end, &neighbours, &orders);
    int32_t implicit = GetImplicitHydrogens(a);
    if (implicit < 0) implicit = 0;
    // The partner atom is one of the neighbours, so fewer than two leaves no drawn substituent to
    // place. Two hydrogens at one end are alike and leave nothing to tell apart.
    if (neighbours < 2 || SkGetAtomTotalHydrogens(s, end) >= 2 || neighbours + implicit >= 4) return 0;
    // One double bond among single bonds gives bondCount + 1. The middle atom of an allene has
    // order sum 4 with two bonds and fails here.
    if (orders != a->bondCount && orders != a->bondCount + 1) return 0;
  }
  return !IsStereoCentreCandidate(s, b->atom1) && !IsStereoCentreCandidate(s, b->atom2);
}

int SignedVolumeSign(int32_t count, int32_t limit, const StereoPoint* p, int32_t* status) {
  (void)limit;
  if (status) *status = -1;
  if (count < 4 || !p) return 0;
  StereoPoint n[4];
  for (int i = 0; i < 3; ++i) n[i] = p[i + 1];
  // With three neighbours the fourth point is set so that the four average to the centre. That
  // puts it opposite the others, where an implicit hydrogen or a lone pair would be.
  if (count == 4) {
    n[3] = {4 * p[0].x - (n[0].x + n[1].x + n[2].x), 4 * p[0].y - (n[0].y + n[1].y + n[2].y),
            4 * p[0].z - (n[0].z + n[1].z + n[2].z)};
  } else {
    n[3] = p[4];
  }
  double ax = n[1].x - n[0].x, ay = n[1].y - n[0].y, az = n[1].z - n[0].z;
  double bx = n[2].x - n[0].x, by = n[2].y - n[0].y, bz = n[2].z - n[0].z;
  double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
  // Triple product of the edges from n[0]. Neighbours (0,1,0), (1,-1,0), (-1,-1,0) run clockwise
  // seen from +z; with n[3] at (0,0,-1), cz is -4 and the product 4, so the answer is 1.
  double dot = cx * (n[3].x - n[0].x) + cy * (n[3].y - n[0].y) + cz * (n[3].z - n[0].z);
  if (status) *status = 0;
  // A flat arrangement has volume 0 and answers 1, so both callers here test for a wedge first.
  return dot >= 0 ? 1 : 0;
}

namespace {

// The handedness of a centre from its wedges, neighbours in ascending
// ordinal and a hydrogen last: 1 or -1, 0 when the bonds or wedges leave it
// open.
int32_t ComputeWedgeParity(Sketch* s, int32_t atom) {
  const SkAtom* c = LiveAtom(s, atom);
  const int32_t* list = SkAtomBondList(c);
  bool wedge = false;
  struct Near {
    int32_t atom, bond, ordinal;
  };
  std::vector<Near> heavy;
  int32_t hydrogens = 0;
  Near hydrogen{-1, -1, 0};
  for (int32_t k = 0; k < AtomBondTotal(c); ++k) {
    const SkBond* b = LiveBond(s, list[k]);
    if (!b || SkBondType(b) != 1) return 0;
    if (b->atom1 == atom && (SkBondStereo(b) == 1 || SkBondStereo(b) == 6)) wedge = true;
    int32_t o = BondOtherAtom(b, atom);
    const SkAtom* oa = LiveAtom(s, o);
    if (!oa) return 0;
    if (oa->element == kElemHydrogen) {
      ++hydrogens;
      hydrogen = {o, list[k], oa->ordinal};
    } else {
      heavy.push_back({o, list[k], oa->ordinal});
    }
  }
  if (!wedge) return 0;
  // A drawn hydrogen is accepted only as the single hydrogen among four bonds.
  if (hydrogens > 0 && (c->bondCount != 4 || hydrogens > 1)) return 0;
  std::sort(heavy.begin(), heavy.end(), [](const Near& a, const Near& b) { return a.ordinal < b.ordinal; });
  // The hydrogen goes last whatever its ordinal. When it is not drawn, SignedVolumeSign makes up
  // the fourth point, which is also the last, so both drawings follow the same order.
  if (hydrogens) heavy.push_back(hydrogen);
  std::vector<StereoPoint> pts{AtomPoint(s, atom, 0)};
  for (const Near& n : heavy) pts.push_back(AtomPoint(s, n.atom, WedgeHeight(s, atom, n.bond)));
  int32_t status = 0;
  int sign = SignedVolumeSign(static_cast<int32_t>(pts.size()), 5, pts.data(), &status);
  if (status != 0) return 0;
  return sign ? 1 : -1;
}

}  // namespace

// A candidate whose wedges do not settle its handedness (none drawn from
// it, a multiple bond, two hydrogens) is written as "either" (3), not as no
// centre at all.
int32_t GetMolfileAtomParity(Sketch* s, int32_t atom) {
  const SkAtom* c = LiveAtom(s, atom);
  if (!c || !IsStereoCentreCandidate(s, atom)) return 0;
  if (c->bondCount != 3 && c->bondCount != 4) return 0;
  int32_t parity = ComputeWedgeParity(s, atom);
  return parity == 1 ? 1 : parity == -1 ? 2 : 3;
}

int32_t ComputeAtomStereoConfig(Sketch* s, int32_t atom) {
  if (!IsStereoCentreCandidate(s, atom) || CountAtomItemQueryFeatures(s, atom, 0, 0, 0) != 0) return 0;
  // The ranking reads the aromatic marks of the bonds, so they must be fresh. This rewrites the
  // ring and aromatic marks of the whole sketch.
  PerceiveRings(s, kPerceiveFull);
  BeginStereoRanking(s);
  bool wedge = StartsWedge(s, atom);
  int32_t count = 0, atoms[kMaxRanked], ranks[kMaxRanked];
  int32_t r = RankAtomNeighbours(atom, kMaxRanked, &count, atoms, ranks);
  int32_t result;
  if (r != kRankResolved) {
    // A tie means two equal neighbours and so no centre; the other codes are passed on to the
    // caller.
    result = r == kRankTie ? 0 : r;
  } else if (!wedge) {
    result = 3;
  } else {
    std::vector<StereoPoint> pts{AtomPoint(s, atom, 0)};
    const SkAtom* c = LiveAtom(s, atom);
    // The ranking answers atoms, highest priority first, but the height needs the bond, so each
    // neighbour's bond is looked up again.
    for (int32_t i = 0; i < count; ++i) {
      int32_t bond = -1;
      const int32_t* list = SkAtomBondList(c);
      for (int32_t k = 0; k < AtomBondTotal(c); ++k) {
        const SkBond* b = LiveBond(s, list[k]);
        if (b && BondOtherAtom(b, atom) == atoms[i]) bond = list[k];
      }
      pts.push_back(AtomPoint(s, atoms[i], WedgeHeight(s, atom, bond)));
    }
    int32_t status = 0;
    int sign = SignedVolumeSign(static_cast<int32_t>(pts.size()), 5, pts.data(), &status);
    result = status != 0 ? 0 : (sign ? 1 : -1);
  }
  EndStereoRanking();
  return result;
}

int32_t ComputeBondStereoConfig(Sketch* s, int32_t bond) {
  if (!IsStereoDoubleBondCandidate(s, bond)) return 0;
  PerceiveRings(s, kPerceiveFull);
  const SkBond* db = LiveBond(s, bond);
  // This return comes before the ranking begins, so there is no ranking state to end. After
  // BeginStereoRanking each path must run down to EndStereoRanking.
  if (BondAromState(db) == 1) return 0;
  BeginStereoRanking(s);
  int32_t found = 0, top[2] = {-1, -1};
  int32_t r = RankDoubleBondEnds(bond, 2, &found, top);
  int32_t result;
  if (r != kRankResolved) {
    result = r == kRankTie ? 0 : r;
  } else if (SkBondStereo(db) == 3 || top[0] < 0 || top[1] < 0) {
    result = 3;
  } else {
    int32_t ends[2] = {db->atom1, db->atom2};
    StereoPoint S[2], O[2];
    for (int e = 0; e < 2; ++e) {
      int32_t a = ends[e], partner = ends[1 - e];
      const SkAtom* at = LiveAtom(s, a);
      StereoPoint pa = AtomPoint(s, a, 0), pb = AtomPoint(s, partner, 0);
      S[e] = AtomPoint(s, top[e], 0);
      bool other = false;
      const int32_t* list = SkAtomBondList(at);
      for (int32_t k = 0; k < AtomBondTotal(at); ++k) {
        if (list[k] == bond) continue;
        const SkBond* b = LiveBond(s, list[k]);
        if (!b) continue;
        int32_t o = BondOtherAtom(b, a);
        if (o != top[e]) {
          O[e] = AtomPoint(s, o, 0);
          other = true;
        }
      }
      // Without a second drawn substituent, its place is chosen so that the three points around
      // the atom average to it. Atom (0,0), partner (10,0) and substituent (-5,8) give (-5,-8).
      if (at->bondCount == 2 || !other) O[e] = {3 * pa.x - pb.x - S[e].x, 3 * pa.y - pb.y - S[e].y, 0};
    }
    // S holds the top substituents and O the others. For ends (0,0) and (10,0) with S at (-5,8)
    // and (15,-8), and O at (-5,-8) and (15,8), apart is about 51.2 and across 40, so the top two
    // lie on opposite sides and the result is 2.
    double apart = Distance(S[0], S[1]) + Distance(O[0], O[1]);
    double across = Distance(S[0], O[1]) + Distance(O[0], S[1]);
    result = apart >= across ? 2 : -2;
  }
  EndStereoRanking();
  return result;
}
