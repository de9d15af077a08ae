// Sphere descriptors: an atom value from element, isotope, hydrogens and
// heavy neighbours, refined over spheres of neighbours with a decaying
// weight and kept inside one decade so values of different molecules stay
// comparable. Two integer descriptors are equal when they differ by at most 1.
#include "reaction/rxmap32/sphere_descriptors.h"

#include "reaction/rxmap32/element_values.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rxmap {

namespace {
// Turns atoms and rings into numeric descriptors and matches atoms of two molecules through them.
// iniVal seeds one value per atom, sphStep mixes in the neighbours once per sphere, sphDesc runs
// both and sums chosen atoms, and valInt converts the values to integers. grpDesc then gathers
// atoms of equal descriptor and pairGrp matches the groups of both sides. The value buffers are
// shared statics, so each computation overwrites the last and its values must be read before the
// next starts.
double* g_current = nullptr;
// The capacity is the highest usable atom number; the arrays hold one element more because atoms
// count from 1.
int32_t g_currentCap = 0;
double* g_next = nullptr;
int32_t g_nextCap = 0;
double g_weight = 1.0;
// Holds the ring atoms first and then their substituents; ringDesc stops adding at 60.
int16_t g_atomList[60];

void ensureValues(int32_t natoms) {
  if (natoms > g_currentCap || !g_current) {
    int32_t cap = std::max(natoms, 70);
    g_current = rxGrowArray<double>(g_current, g_current ? g_currentCap + 1 : 0, cap + 1);
    g_currentCap = cap;
  }
  if (natoms > g_nextCap || !g_next) {
    int32_t cap = std::max(natoms, 100);
    g_next = rxGrowArray<double>(g_next, g_next ? g_nextCap + 1 : 0, cap + 1);
    g_nextCap = cap;
  }
}

// The masked arrays of a work record stand in for the molecule's element
// types and hydrogens while a descriptor is computed.
struct MaskedView {
  RxMolRecord* mol;
  int16_t* attyp;
  int16_t* nhydro;
  // Swaps the pointers, not the contents, so the masks must outlive the view. While it exists,
  // reads of mol->attyp and mol->nhydro see the masks, which is why masks are filled from the
  // molecule before a view is made.
  MaskedView(RxMolRecord* m, int16_t* types, int16_t* hydro)
      : mol(m), attyp(m->attyp), nhydro(m->nhydro) {
    m->attyp = types;
    m->nhydro = hydro;
  }
  // Puts the molecule's own arrays back at the end of the scope; ringDesc relies on this when it
  // reads the real types afterwards.
  ~MaskedView() {
    mol->attyp = attyp;
    mol->nhydro = nhydro;
  }
};

int natomsOf(const RxMolRecord* mol) { return std::max<int>(mol->natoms, 0); }

// Calls f with row and neighbour for each bond of atom a. An atom whose first or last row is not
// positive has no bonds, and neighbours outside 1..natoms are skipped.
template <typename F>
void forRows(const RxMolRecord* mol, int a, F f) {
  int first = mol->bfirst[a], last = mol->blast[a];
  if (first <= 0 || last <= 0) return;
  for (int r = first; r <= last && r <= mol->nbonds; ++r) {
    int u = mol->blist[1][r];
    if (u >= 1 && u <= mol->natoms) f(r, u);
  }
}

double elementFactor(int z, int mass) {
  if (mass == nominalMass(z)) return highValue(z);
  return highValue(z) / mass;
}
}  // namespace

RxGroupTable& groupTable(int side) {
  static RxGroupTable* tables = static_cast<RxGroupTable*>(rxAlloc(2 * sizeof(RxGroupTable)));
  return tables[side ? 1 : 0];
}

RxPairTable& pairTable(int side) {
  static RxPairTable* tables = static_cast<RxPairTable*>(rxAlloc(2 * sizeof(RxPairTable)));
  return tables[side ? 1 : 0];
}

// ensureValues may replace the buffer when it grows, so fetch this pointer again after computing
// on a larger molecule.
double* sphereValues() { return g_current; }

// Truncates toward zero. The negated test also catches NaN, so anything that does not fit 32 bits
// becomes 0, which grpDesc treats as no descriptor.
int32_t descriptorOf(double normalised) {
  double v = normalised * static_cast<double>(kDescriptorScale);
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<int32_t>(v);
}

void iniVal(const RxMolRecord* mol) {
  int n = natomsOf(mol);
  ensureValues(n);
  for (int i = 1; i <= n; ++i) {
    g_current[i] = 0.0;
    int z = mol->attyp[i];
    if (z <= 0) continue;
    double lo = lowValue(z), hi = highValue(z);
    int m = mol->mass[i];
    // The nominal mass takes the middle of the element's range; another mass m takes lo + (hi -
    // lo) / m, so isotopes start from different values.
    double base = (m == nominalMass(z)) ? lo + (hi - lo) * 0.5 : lo + (hi - lo) / m;
    double x = base * 10.0 + mol->nhydro[i] * 0.1;
    int heavy = 0;
    forRows(mol, i, [&](int, int u) {
      if (mol->attyp[u] > 1) {
        ++heavy;
        x += 8.0 * elementFactor(mol->attyp[u], mol->mass[u]);
      }
    });
    // Dividing by heavy + 1 averages the atom with its heavy neighbours. If x is 20.3 before the
    // neighbours and one of them adds 24, the result is 44.3 / 2 = 22.15.
    g_current[i] = x / (heavy + 1);
  }
}

int32_t normVal(double& value) {
  if (value <= 0.0) return 0;
  int32_t steps = 0;
  while (steps < 10) {
    if (value >= 1.2)
      value *= 0.1;
    else if (value < 0.08)
      value *= 10.0;
    else
      break;
    ++steps;
  }
  return steps;
}

void sphStep(int32_t s, const RxMolRecord* mol) {
  int n = natomsOf(mol);
  ensureValues(n);
  double w = 1.0;
  // The weight is 0.7 to the power s - 1 but not below 0.3: spheres 1 to 5 get 1, 0.7, 0.49, 0.343
  // and 0.3.
  for (int32_t k = 1; k < s; ++k) w *= 0.7;
  if (w < 0.3) w = 0.3;
  g_weight = w;
  for (int i = 1; i <= n; ++i) {
    if (mol->attyp[i] <= 0) continue;
    double sum = 0.0;
    int c = 0;
    forRows(mol, i, [&](int, int u) {
      if (mol->attyp[u] > 0) {
        sum += g_current[u];
        ++c;
      }
    });
    // Results go to g_next first, so each atom sees its neighbours' values from the previous
    // sphere and the atom order has no influence. Neighbours of 0.3 and 0.6 add 0.9 / 3 = 0.3
    // times the weight.
    g_next[i] = sum / (c + 1) * w + g_current[i];
  }
  for (int i = 1; i <= n; ++i)
    if (mol->attyp[i] > 0) g_current[i] = g_next[i];
  for (int i = 1; i <= n; ++i)
    if (mol->attyp[i] > 0) {
      // normVal leaves negative values alone, so the sign is dropped first.
      double v = std::fabs(g_current[i]);
      normVal(v);
      g_current[i] = v;
    }
}

// Returns the normalised sum over the listed atoms; an atom listed twice counts twice. With count
// 0 the atoms pointer may be null and the result is 0, but the per-atom values are still computed,
// which is what subDesc and atmGrp use.
double sphDesc(int32_t spheres, bool correction, const RxMolRecord* mol, int32_t count,
               const int16_t* atoms) {
  int n = natomsOf(mol);
  ensureValues(n);
  iniVal(mol);
  // The correction shifts the start values before any sphere is run, so it spreads to neighbours.
  // mbexcess is read as a signed byte: 255 counts as -1 and raises the value.
  if (correction)
    for (int i = 1; i <= n; ++i)
      if (mol->attyp[i] > 0) g_current[i] -= 0.000213 * static_cast<int8_t>(mol->mbexcess[i]);
  for (int32_t s = 1; s <= spheres; ++s) sphStep(s, mol);
  double sum = 0.0;
  for (int32_t k = 0; k < count; ++k) {
    int a = atoms[k];
    if (a >= 1 && a <= n) sum += g_current[a];
  }
  if (count == 0) return 0.0;
  normVal(sum);
  return sum;
}

// Normalises the values in place as well as writing the descriptors. Index 0 is not touched, so
// callers clear it themselves.
void valInt(const RxMolRecord* mol, double* values, int32_t* descriptors) {
  int n = natomsOf(mol);
  for (int i = 1; i <= n; ++i) {
    if (mol->attyp[i] <= 0) {
      descriptors[i] = 0;
      continue;
    }
    normVal(values[i]);
    descriptors[i] = descriptorOf(values[i]);
  }
}

// Runs three passes over all rings, each with a freshly built mask: pass 1 takes the ring with its
// hydrogens and direct substituents, pass 2 the ring with every atom as type 6, pass 3 the ring
// with its own elements but no hydrogens.
void ringDesc(RxSide& side) {
  for (int pass = 1; pass <= 3; ++pass) {
    for (int slot = 0; slot < side.inUse; ++slot) {
      RxMolRecord* mol = &side.mols[slot];
      RxWorkRecord& w = side.work[slot];
      RxRingRecord& rec = side.rings[slot];
      int n = natomsOf(mol);
      for (int k = 1; k <= rec.nRings && k <= kMaxRings; ++k) {
        int size = rec.size[k];
        // Rings of more than 10 atoms get descriptor 0 in all three fields, which also keeps the
        // ring part of g_atomList short.
        bool large = size > 10 || size < 0;
        if (large) {
          rec.subDesc[k] = rec.skelDesc[k] = rec.atomDesc[k] = 0.0;
        } else {
          for (int a = 0; a <= n; ++a) w.maskedType[a] = w.maskedHydro[a] = 0;
          int listed = 0;
          for (int j = 0; j < size; ++j) {
            int a = rec.atoms[k][j];
            if (a < 1 || a > n) continue;
            g_atomList[listed++] = static_cast<int16_t>(a);
            w.maskedType[a] = mol->attyp[a];
            if (pass == 1) w.maskedHydro[a] = mol->nhydro[a];
          }
          if (pass == 1) {
            rec.substCount[k] = 0;
            int d = listed;
            bool full = false;
            for (int j = 0; j < listed && !full; ++j) {
              int a = g_atomList[j];
              bool first = true;
              forRows(mol, a, [&](int, int u) {
                // A non-zero mask marks a ring atom or a substituent already listed, so a
                // neighbour shared by two ring atoms is added once.
                if (full || w.maskedType[u] != 0 || mol->attyp[u] <= 0) return;
                if (d == 60) {
                  full = true;
                  return;
                }
                // substCount counts ring atoms that bring in a new neighbour, not the neighbours:
                // a ring atom with two of them adds 1 here but 2 to the list.
                if (first) {
                  ++rec.substCount[k];
                  first = false;
                }
                g_atomList[d++] = static_cast<int16_t>(u);
                w.maskedType[u] = mol->attyp[u];
              });
            }
            // An overfull list gives descriptor 0 rather than one based on part of the
            // substituents.
            if (full) {
              rec.subDesc[k] = 0.0;
            } else {
              MaskedView view(mol, w.maskedType, w.maskedHydro);
              // The sphere count follows the list: six ring atoms and two substituents make d = 8
              // and so 4 spheres.
              rec.subDesc[k] = sphDesc(d / 2, false, mol, d, g_atomList);
            }
          } else if (pass == 2) {
            for (int a = 0; a <= n; ++a)
              if (w.maskedType[a] > 0) w.maskedType[a] = 6;
            MaskedView view(mol, w.maskedType, w.maskedHydro);
            rec.skelDesc[k] = sphDesc(size, true, mol, listed, g_atomList);
          } else {
            MaskedView view(mol, w.maskedType, w.maskedHydro);
            rec.atomDesc[k] = sphDesc(size, false, mol, listed, g_atomList);
          }
        }
        rec.aroClass[k] = 0;
        if (rec.aroFlag[k]) {
          bool benzenoid = size == 6;
          for (int j = 0; j < size && j < kRingAtomList && benzenoid; ++j) {
            int a = rec.atoms[k][j];
            if (a < 1 || a > n || mol->attyp[a] != 6) benzenoid = false;
          }
          // Class 3 needs a flagged six-membered ring of carbons only; other flagged rings get 1.
          // Only carbons receive aroAtom, and a carbon in several flagged rings keeps the value of
          // the last one handled.
          rec.aroClass[k] = benzenoid ? 3 : 1;
          for (int j = 0; j < size && j < kRingAtomList; ++j) {
            int a = rec.atoms[k][j];
            if (a >= 1 && a <= n && mol->attyp[a] == 6) rec.aroAtom[a] = benzenoid ? 3 : 2;
          }
        }
      }
    }
  }
}

// The caller must fill maskedType first; atoms masked with 0 do not contribute. Hydrogens are left
// out by clearing maskedHydro.
void subDesc(int32_t spheres, RxWorkRecord* w, RxMolRecord* mol) {
  int n = natomsOf(mol);
  for (int a = 0; a <= n; ++a) {
    w->maskedHydro[a] = 0;
    w->descriptor[a] = 0;
  }
  {
    MaskedView view(mol, w->maskedType, w->maskedHydro);
    sphDesc(spheres, false, mol, 0, nullptr);
  }
  // The view is gone, so valInt tests the real types. Atoms that were masked out still get
  // descriptor 0, because their value stayed 0.
  valInt(mol, g_current, w->descriptor);
}

// Works on the molecule's own types and hydrogens, then groups atoms 1 to n; the end passed to
// grpDesc is exclusive.
void atmGrp(int32_t spheres, RxWorkRecord* w, const RxMolRecord* mol, RxGroupTable* groups) {
  int n = natomsOf(mol);
  ensureValues(n);
  for (int a = 0; a <= n; ++a) w->descriptor[a] = 0;
  sphDesc(spheres, false, mol, 0, nullptr);
  valInt(mol, g_current, w->descriptor);
  grpDesc(groups, w, 1, n + 1);
}

// Members are compared with the group's first atom, not with each other, so the order matters:
// 100, 99, 101 form one group, but 99, 100, 101 give 99 with 100 and leave 101 alone.
void grpDesc(RxGroupTable* g, RxWorkRecord* w, int32_t first, int32_t end) {
  int32_t* desc = w->descriptor;
  g->groupCount = 0;
  int32_t p = 0;
  for (int32_t j = first; j < end; ++j) {
    if (desc[j] <= 0 || p >= 300 || g->groupCount >= 300) continue;
    int32_t gi = g->groupCount;
    int32_t seed = desc[j];
    g->groupStart[gi] = p;
    g->groupSize[gi] = 1;
    g->members[p++] = j;
    for (int32_t k = j + 1; k < end && p < 300; ++k) {
      if (desc[k] <= 0) continue;
      int64_t diff = static_cast<int64_t>(desc[k]) - seed;
      if (diff >= -1 && diff <= 1) {
        g->members[p++] = k;
        ++g->groupSize[gi];
        // A negative sign marks an atom as taken, so later seeds and scans pass over it.
        desc[k] = -desc[k];
      }
    }
    ++g->groupCount;
    desc[j] = -desc[j];
  }
  // The signs must be restored because pairGrp compares these descriptors.
  for (int32_t j = first; j < end; ++j)
    if (desc[j] < 0) desc[j] = -desc[j];
}

// Matches each group of one side with the first free group of the other whose leading descriptor
// differs by at most 1. Returns true if some matched pair has different sizes.
bool pairGrp(RxWorkRecord* wR, RxWorkRecord* wP, const RxMolRecord* molR, const RxMolRecord* molP,
             RxGroupTable* gR, RxGroupTable* gP, RxPairTable* pR, RxPairTable* pP) {
  for (int32_t j = 0; j < gR->groupCount; ++j) wR->groupUsed[j] = 0;
  for (int32_t k = 0; k < gP->groupCount; ++k) wP->groupUsed[k] = 0;
  for (RxPairTable* t : {pR, pP}) {
    for (int i = 0; i < 300; ++i) t->memberCount[i] = t->memberStart[i] = 0;
    t->pairCount = 0;
    t->unpairedCount = 0;
  }
  int32_t pairs = 0;
  int32_t pairR[300], pairP[300];
  for (int32_t j = 0; j < gR->groupCount; ++j) {
    for (int32_t k = 0; k < gP->groupCount; ++k) {
      if (wR->groupUsed[j] || wP->groupUsed[k]) continue;
      int64_t dj = wR->descriptor[gR->members[gR->groupStart[j]]];
      int64_t dk = wP->descriptor[gP->members[gP->groupStart[k]]];
      if (dj - dk < -1 || dj - dk > 1) continue;
      wR->groupSlot[pairs] = static_cast<int16_t>(j);
      wP->groupSlot[pairs] = static_cast<int16_t>(k);
      wR->groupUsed[j] = wP->groupUsed[k] = 1;
      pairR[pairs] = j;
      pairP[pairs] = k;
      ++pairs;
      break;
    }
  }
  auto unpaired = [](RxGroupTable* g, RxWorkRecord* w, RxPairTable* t) {
    for (int32_t j = 0; j < g->groupCount; ++j) {
      if (w->groupUsed[j]) continue;
      for (int32_t m = 0; m < g->groupSize[j] && t->unpairedCount < 300; ++m)
        t->unpaired[t->unpairedCount++] = g->members[g->groupStart[j] + m];
    }
  };
  unpaired(gR, wR, pR);
  unpaired(gP, wP, pP);
  bool sizesDiffer = false;
  // Must be called with n rising from 0, since each start is derived from the entry before. Both
  // sides use the same n for a pair, so partner is n itself, and sizeDiff has opposite signs:
  // sizes 3 and 2 give 1 and -1.
  auto fill = [](RxPairTable* t, int32_t n, RxGroupTable* own, int32_t g, RxGroupTable* other,
                 int32_t og, RxWorkRecord* w, const RxMolRecord* mol) {
    int32_t firstMember = own->members[own->groupStart[g]];
    t->sizeDiff[n] = own->groupSize[g] - other->groupSize[og];
    t->partner[n] = n;
    t->descriptor[n] = w->descriptor[firstMember];
    t->firstType[n] = (firstMember >= 1 && firstMember <= mol->natoms) ? mol->attyp[firstMember] : 0;
    t->memberStart[n] = n == 0 ? 0 : t->memberStart[n - 1] + t->memberCount[n - 1];
    t->memberCount[n] = 0;
    for (int32_t m = 0; m < own->groupSize[g]; ++m) {
      int32_t pos = t->memberStart[n] + t->memberCount[n];
      if (pos >= 300) break;
      t->members[pos] = own->members[own->groupStart[g] + m];
      ++t->memberCount[n];
    }
    ++t->pairCount;
  };
  for (int32_t n = 0; n < pairs; ++n) {
    fill(pR, n, gR, pairR[n], gP, pairP[n], wR, molR);
    fill(pP, n, gP, pairP[n], gR, pairR[n], wP, molP);
    if (gR->groupSize[pairR[n]] != gP->groupSize[pairP[n]]) sizesDiffer = true;
  }
  return sizesDiffer;
}

// The ranges exclude their end. Results are left in pairTable(0) and pairTable(1), overwriting the
// previous pairing; the return value is 0 in every case, so unequal group sizes must be read from
// sizeDiff.
int32_t grpPair(RxWorkRecord* wR, RxWorkRecord* wP, const RxMolRecord* molR,
                const RxMolRecord* molP, RxGroupTable* gR, RxGroupTable* gP, int32_t firstR,
                int32_t endR, int32_t firstP, int32_t endP) {
  grpDesc(gR, wR, firstR, endR);
  grpDesc(gP, wP, firstP, endP);
  pairGrp(wR, wP, molR, molP, gR, gP, &pairTable(0), &pairTable(1));
  return 0;
}

}  // namespace rxmap
