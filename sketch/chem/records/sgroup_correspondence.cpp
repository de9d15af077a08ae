// Head-to-tail correspondence of the four crossing bonds of a polymer
// S-group: the pairs it names, the bonds each bracket crosses, and the
// mode the bracket dialogs show.
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/clock_positions.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"

#include <utility>

namespace {

// The crossing bond of entry k (0-3), or -1.
int32_t XBond(Sketch* s, int32_t g, int32_t k) {
  return k < SkGetSgroupXBondCount(s, g) ? SkGetSgroupEntryBond(s, g, k) : -1;
}

SkPoint AtomPoint(Sketch* s, int32_t atom) {
  SkAtom* a = SkAtomItem(s, atom);
  // An atom that cannot be read is placed at the origin.
  return a ? SkPoint{a->xInt, a->yInt} : SkPoint{0, 0};
}

double Distance2(SkPoint a, SkPoint b) {
  // The subtraction is done in double, so far apart integer coordinates cannot overflow. The
  // square root is left out because the results are only compared with each other.
  double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

int SkGetSgroupCorrespondencePairs(Sketch* sk, int32_t g, int32_t* p, int32_t* q, int32_t* r, int32_t* s,
                                   int32_t* h1, int32_t* h2, int32_t* t1, int32_t* t2) {
  int32_t b[4];
  if (!SkGetSgroupCorrespondence(sk, g, &b[0], &b[1], &b[2], &b[3])) return 0;
  int32_t heads[2] = {b[0], b[1]}, tails[2] = {b[2], b[3]};
  // When p comes back as r or s, the correspondence names only two bonds, and the other two
  // crossing bonds become the heads and the tails. With crossing bonds 10, 11, 12, 13 a stored 10,
  // 11, 10, 11 gives heads 12, 13 and tails 12, 13; a stored 10, 11, 11, 10 gives tails 13, 12. If
  // all four differ, the heads and tails repeat p, q and r, s.
  if (b[0] == b[2] || b[0] == b[3]) {
    int32_t n = 0;
    for (int32_t k = 0; k < 4 && n < 2; ++k) {
      int32_t x = XBond(sk, g, k);
      if (x != b[0] && x != b[1]) heads[n++] = x;
    }
    if (n < 2) return 0;
    if (b[0] == b[2]) {
      tails[0] = heads[0];
      tails[1] = heads[1];
    } else {
      tails[0] = heads[1];
      tails[1] = heads[0];
    }
  }
  // Callers may pass null for values they do not need. The outputs are written only on success.
  int32_t* outs[8] = {p, q, r, s, h1, h2, t1, t2};
  int32_t vals[8] = {b[0], b[1], b[2], b[3], heads[0], heads[1], tails[0], tails[1]};
  for (int k = 0; k < 8; ++k)
    if (outs[k]) *outs[k] = vals[k];
  return 1;
}

int SkGetSgroupBracketBonds(Sketch* sk, int32_t g, int32_t* a1, int32_t* a2, int32_t* b1, int32_t* b2) {
  // Brackets 0 and 1 and crossing entries 0-3 are read, so both counts
  // must be what they name.
  if (SkGetSgroupXBondCount(sk, g) != 4 || SkGetSgroupBracketCount(sk, g) != 2) return 0;
  int32_t bonds[2][2];
  for (int32_t br = 0; br < 2; ++br) {
    SkRect r;
    SkGetSgroupBracket(sk, g, br, &r);
    SkPoint e1 = {r.left, r.top}, e2 = {r.right, r.bottom};
    // The bonds of bracket 0 are ordered from its first corner and those of bracket 1 from its
    // second. With bracket 0 running from (0,0) to (0,100) and bracket 1 from (50,100) to (50,0),
    // both orders start at y = 0, so a1 and b1 lie opposite each other.
    SkPoint ref = br == 0 ? e1 : e2;
    int32_t hits = 0;
    SkPoint at[2];
    for (int32_t k = 0; k < 4; ++k) {
      if (SkGetSgroupXBondBracket(sk, g, k) != br) continue;
      int32_t bond = SkGetSgroupEntryBond(sk, g, k);
      if (!SkValidItem(sk, bond) || SkType(sk, bond) != kObjBond || !sk->items[bond].rec) continue;
      const SkBond* bd = SkRec<SkBond>(sk, bond);
      SkPoint x;
      if (!SegmentIntersection(e1, e2, AtomPoint(sk, bd->atom1), AtomPoint(sk, bd->atom2), &x)) continue;
      // A third crossing would overrun the two-element arrays, and the pairing would be ambiguous.
      if (hits == 2) return 0;
      bonds[br][hits] = bond;
      at[hits++] = x;
    }
    if (hits != 2) return 0;
    // Bonds met at y = 80 and then y = 20, measured from y = 0, have squared distances 6400 and
    // 400 and are swapped.
    if (Distance2(at[1], ref) < Distance2(at[0], ref)) std::swap(bonds[br][0], bonds[br][1]);
  }
  if (a1) *a1 = bonds[0][0];
  if (a2) *a2 = bonds[0][1];
  if (b1) *b1 = bonds[1][0];
  if (b2) *b2 = bonds[1][1];
  return 1;
}

int SkGetSgroupCorrespondenceBonds(Sketch* sk, int32_t g, int32_t mode, int32_t connectivity, int32_t* p,
                                   int32_t* q, int32_t* r, int32_t* s) {
  int32_t v[4];
  if (!SkGetSgroupBracketBonds(sk, g, &v[0], &v[1], &v[2], &v[3])) return 0;
  // Connectivity 1 pairs the bonds of bracket 0 with each other. For bracket bonds 10, 11 and 12,
  // 13, mode 2 gives 10, 11, 13, 12, and with connectivity 1 it gives 10, 11, 11, 10.
  if (connectivity == 1) {
    v[2] = v[0];
    v[3] = v[1];
  }
  if (mode == 2) std::swap(v[2], v[3]);
  int32_t* outs[4] = {p, q, r, s};
  for (int k = 0; k < 4; ++k)
    if (outs[k]) *outs[k] = v[k];
  return 1;
}

int32_t SkGetSgroupCorrespondenceMode(Sketch* sk, int32_t g) {
  int32_t p, q, r, s;
  if (!SkGetSgroupCorrespondence(sk, g, &p, &q, &r, &s)) return 0;
  // A bond paired with itself or with its neighbour on the same bracket shows the mode directly,
  // without bracket geometry.
  if (p == r) return 1;
  if (p == s) return 2;
  int32_t o[4];
  if (!SkGetSgroupBracketBonds(sk, g, &o[0], &o[1], &o[2], &o[3])) return 0;
  if (o[0] != p && o[0] == q) {
    std::swap(o[0], o[2]);
    std::swap(o[1], o[3]);
  }
  if (o[0] != p) {
    std::swap(o[0], o[1]);
    std::swap(o[2], o[3]);
  }
  return o[2] == s ? 2 : 1;
}

void SkSetSgroupCorrespondenceFromTriple(Sketch* sk, int32_t g, int32_t a, int32_t b, int32_t c) {
  if (SkGetSgroupXBondCount(sk, g) != 4 || SkGetSgroupEntryCount(sk, g) < 4) return;
  int32_t d = -1;
  // The fourth bond follows from the other three. With bonds 10 to 13, the triple 10, 11, 10 is
  // completed by 11, and 10, 11, 12 by 13.
  if (c == a) {
    d = b;
  } else if (c == b) {
    d = a;
  } else {
    for (int32_t k = 0; k < 4 && d < 0; ++k) {
      int32_t x = XBond(sk, g, k);
      if (x != a && x != b && x != c) d = x;
    }
  }
  SkSetSgroupCorrespondence(sk, g, a, b, c, d);
}
