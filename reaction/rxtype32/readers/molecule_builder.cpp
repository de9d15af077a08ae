// Molecule record building.
#include "reaction/rxtype32/readers/molecule_builder.h"

#include "reaction/rxtype32/diagnostic_log.h"
#include "reaction/rxtype32/element_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace rxtype {

namespace {

// Turns the flat arrays of a MolWork into a molecule record. fillMolecule copies atoms and bonds,
// blSort doubles the bonds into directed rows sorted by atom, and setHydrogens sums bond orders
// over the row ranges that the sort leaves in bfirst and blast, so it must run after it.
// scaleCoord comes later still and takes its reference bond from row 1. Atoms and rows are
// one-based, and a first row of 0 means that the atom has no bonds.
int32_t clampAtoms(const RxMolRecord* m) { return std::clamp<int32_t>(m->natoms, 0, kMaxAtoms); }

// Relies on rows sorted by first atom: it notes just the first and last row of an atom, so in
// unsorted rows a range would take in rows of other atoms. Rows whose first atom lies outside
// 1..natoms get no range.
void rebuildRanges(RxMolRecord* m) {
  int32_t n = clampAtoms(m);
  for (int32_t a = 0; a <= n; ++a) m->bfirst[a] = m->blast[a] = 0;
  for (int32_t r = 1; r <= m->nbonds; ++r) {
    int32_t a = m->blist[0][r];
    if (a < 1 || a > n) continue;
    if (m->bfirst[a] == 0) m->bfirst[a] = static_cast<int16_t>(r);
    m->blast[a] = static_cast<int16_t>(r);
  }
}

// Orders rows by first atom, then second, moving the six columns together. With atom numbers up to
// 299 the key is unique for a pair of atoms: row 2-5 has 605 and row 3-1 has 901.
void shellSortRows(RxMolRecord* m) {
  int32_t n = m->nbonds;
  int16_t* cols[6] = {m->blist[0], m->blist[1], m->blist[2], m->bd_stereo, m->st_bond, m->aro_bond};
  auto key = [m](int32_t r) { return static_cast<int32_t>(m->blist[0][r]) * 300 + m->blist[1][r]; };
  for (int32_t gap = n / 2; gap >= 1; gap /= 2) {
    for (int32_t i = gap + 1; i <= n; ++i) {
      int16_t saved[6];
      for (int c = 0; c < 6; ++c) saved[c] = cols[c][i];
      int32_t k = static_cast<int32_t>(saved[0]) * 300 + saved[1];
      int32_t j = i;
      while (j - gap >= 1 && key(j - gap) > k) {
        for (int c = 0; c < 6; ++c) cols[c][j] = cols[c][j - gap];
        j -= gap;
      }
      for (int c = 0; c < 6; ++c) cols[c][j] = saved[c];
    }
  }
}

// Searches the ranges of the last rebuildRanges, so rows appended since then are not seen. The
// check of `a` comes first because it indexes bfirst.
bool hasRow(const RxMolRecord* m, int32_t a, int32_t b) {
  if (a < 1 || a > kMaxAtoms || m->bfirst[a] <= 0) return false;
  for (int32_t r = m->bfirst[a]; r <= m->blast[a]; ++r)
    if (m->blist[1][r] == b) return true;
  return false;
}

}  // namespace

// Leaves ncomp and the component ranges alone; fillMolecule sets them for its single component.
void clearMolecule(RxMolRecord* m) {
  std::memset(m->molname, 0, sizeof m->molname);
  std::memset(m->moltext, 0, sizeof m->moltext);
  m->natoms = m->nbonds = m->molspare = 0;
  m->xextent = m->yextent = 0.0f;
  for (int32_t a = 0; a < kRecordAtoms; ++a) {
    m->attyp[a] = m->chrg[a] = m->nhydro[a] = m->mass[a] = m->radical[a] = 0;
    m->npiel[a] = m->bfirst[a] = m->blast[a] = m->stereo[a] = m->stereo_rel[a] = 0;
    m->acoor[0][a] = m->acoor[1][a] = 0.0f;
    // fillMolecule overwrites this for the atoms in use, where 0 means that no valence was given.
    m->val[a] = -1;
  }
  for (int32_t r = 0; r < kRecordRows; ++r) {
    m->blist[0][r] = m->blist[1][r] = m->blist[2][r] = 0;
    m->bd_stereo[r] = m->st_bond[r] = m->aro_bond[r] = 0;
  }
}

int32_t massDiff(int32_t element, int32_t isotopeMass) { return isotopeMass - nominalMassOf(element); }

int32_t fillMolecule(RxMolRecord* m, int32_t atoms, int32_t bonds, const MolWork& w) {
  atoms = std::clamp<int32_t>(atoms, 0, kMaxAtoms);
  bonds = std::clamp<int32_t>(bonds, 0, kMaxBonds);
  m->ncomp = 1;
  m->natoms = static_cast<int16_t>(atoms);
  m->nbonds = static_cast<int16_t>(bonds);
  if (m->molname[0] == '\0') std::strncpy(m->molname, "external", sizeof m->molname);
  for (int32_t i = 1; i <= atoms; ++i) {
    m->attyp[i] = w.element[i];
    m->chrg[i] = w.charge[i];
    m->nhydro[i] = w.hydrogens[i];
    m->val[i] = w.valence[i];
    // A doublet (1) counts as one place taken in setHydrogens; a triplet (2) becomes 0 and takes
    // none.
    m->radical[i] = (w.radical[i] % 2 != 0) ? 1 : 0;
    // The record holds the difference from the nominal mass. Without the test a natural carbon
    // would get 0 - 12 = -12.
    if (w.isoMass[i] != 0) m->mass[i] = static_cast<int16_t>(massDiff(w.element[i], w.isoMass[i]));
    // Capital letters go to stereo, small ones to stereo_rel as capitals ('r' is stored there as
    // 'R'); other codes leave both at 0.
    int16_t s = w.stereo[i];
    if (s >= 'A' && s <= 'Z')
      m->stereo[i] = s;
    else if (s >= 'a' && s <= 'z')
      m->stereo_rel[i] = static_cast<int16_t>(s - 'a' + 'A');
    m->acoor[0][i] = w.x[i];
    m->acoor[1][i] = w.y[i];
  }
  for (int32_t j = 1; j <= bonds; ++j) {
    m->blist[0][j] = w.bondA[j];
    m->blist[1][j] = w.bondB[j];
    m->blist[2][j] = w.bondOrder[j];
    m->st_bond[j] = w.bondStereo[j];
  }
  // The whole molecule is one component, whether or not its atoms are connected.
  m->kafirst[1] = 1;
  m->kalast[1] = static_cast<int16_t>(atoms);
  if (blSort(m) != 0) {
    logMessage("    FILL_MOLECULE: BLSORT-ERROR \n");
    return 0;
  }
  // Must follow blSort, which renumbers the rows. As rows are sorted by atom, the first atom with
  // bonds gives the component's first row and the last such atom its last row.
  for (int32_t k = 1; k <= m->ncomp; ++k) {
    m->kbfirst[k] = m->kblast[k] = 0;
    for (int32_t a = m->kafirst[k]; a >= 1 && a <= m->kalast[k]; ++a) {
      if (m->kbfirst[k] == 0 && m->bfirst[a] > 0) m->kbfirst[k] = m->bfirst[a];
      if (m->blast[a] > 0) m->kblast[k] = m->blast[a];
    }
  }
  setHydrogens(m);
  return 1;
}

int32_t blSort(RxMolRecord* m) {
  shellSortRows(m);
  rebuildRanges(m);
  int32_t n = clampAtoms(m);
  // Counts the appended rows while nbonds keeps the old number, so the loop below walks the rows
  // as they were sorted and does not visit its own additions.
  int32_t rows = m->nbonds;
  for (int32_t a = 1; a <= n; ++a) {
    if (m->bfirst[a] <= 0) continue;
    for (int32_t r = m->bfirst[a]; r <= m->blast[a]; ++r) {
      int32_t b = m->blist[1][r];
      if (hasRow(m, b, a)) continue;
      // With one-way input, 299 bonds become 598 rows and fit, while 300 would need 600.
      if (rows + 1 > kMaxBonds) return 1;
      ++rows;
      m->blist[0][rows] = static_cast<int16_t>(b);
      m->blist[1][rows] = static_cast<int16_t>(a);
      m->blist[2][rows] = m->blist[2][r];
      m->bd_stereo[rows] = m->bd_stereo[r];
      m->aro_bond[rows] = m->aro_bond[r];
      // The stereo mark belongs to the bond as drawn from its first atom, so the reverse row
      // carries none.
      m->st_bond[rows] = 0;
    }
  }
  // The reverse rows stand at the end, out of order, so the rows are sorted and the ranges built
  // again.
  if (rows != m->nbonds) {
    m->nbonds = static_cast<int16_t>(rows);
    shellSortRows(m);
    rebuildRanges(m);
  }
  return 0;
}

// A given valence decides the hydrogens; otherwise element, charge, radical and bonds decide them,
// and the valence is filled in from the result.
int32_t setHydrogens(RxMolRecord* m) {
  int32_t n = clampAtoms(m);
  for (int32_t a = 1; a <= n; ++a) {
    // For a benzene CH two rows of order 4 give s = 8 and bonded = 8 - 6 + 1 = 3, so carbon's
    // valence of 4 leaves one hydrogen.
    int32_t s = 0, aromatic = 0;
    if (m->bfirst[a] > 0)
      for (int32_t r = m->bfirst[a]; r <= m->blast[a]; ++r) {
        s += m->blist[2][r];
        if (m->blist[2][r] == 4) ++aromatic;
      }
    // An aromatic bond (order 4) is not four bonds: the atom's aromatic
    // bonds hold one bond each and one more between them, and its lowest
    // valence applies (benzene's CH keeps its hydrogen, thiophene's S has
    // none). Counting 4 would leave every aromatic CH without hydrogens.
    int32_t bonded = aromatic ? s - 3 * aromatic + 1 : s;
    if (m->val[a] != 0) {
      // A molfile writes 15 for a valence of zero, since 0 there means not given. After this the
      // atom holds a plain 0, which a second call would take as not given.
      if (m->val[a] == 15) {
        m->val[a] = 0;
        m->nhydro[a] = 0;
      } else {
        m->nhydro[a] = static_cast<int16_t>(std::max<int32_t>(m->val[a] - bonded, 0));
      }
      continue;
    }
    int32_t h = m->nhydro[a];
    int32_t q = m->chrg[a];
    int32_t b = h + m->radical[a] + bonded;
    int32_t c = 0;
    switch (m->attyp[a]) {
      case 1: case 3: case 11: case 19: case 37: case 55: case 87:
        b += q; c = 1; break;
      case 4: case 12: case 20: case 38: case 56: case 88:
        b += q; c = 2; break;
      case 5: case 13: case 31: case 49:
        b += q; c = 3; break;
      case 6: case 14: case 32:
        b += std::abs(q); c = 4; break;
      // The charge is subtracted because a positive nitrogen binds one more: a bare N+ has b = -1
      // and c = 3, which gives the four hydrogens of ammonium.
      case 7: case 15: case 33: case 51: case 83:
        b -= q; c = b < 4 || aromatic ? 3 : 5; break;
      case 8:
        b -= q; c = 2; break;
      case 9:
        b -= q; c = 1; break;
      // The smallest valence that holds b is taken: a sulfur with bonds summing to 3 gets c = 4
      // and one hydrogen.
      case 16: case 34: case 52: case 84:
        b -= q; c = b <= 2 || aromatic ? 2 : (b <= 4 ? 4 : 6); break;
      case 17: case 35: case 53: case 85:
        b -= q; c = b <= 1 || aromatic ? 1 : (b <= 3 ? 3 : (b <= 5 ? 5 : 7)); break;
      case 50: case 82:
        b += std::abs(q); c = b < 3 || aromatic ? 2 : 4; break;
      case 81:
        b += q; c = b < 2 || aromatic ? 1 : 3; break;
      case kElementAny:
        c = 0; break;
      default:
        b += q; c = 0; break;
    }
    // A hydrogen count that was read is kept; the maximum stops overfilled atoms from getting a
    // negative one.
    if (h <= 0) m->nhydro[a] = static_cast<int16_t>(std::max<int32_t>(c - b, 0));
    m->val[a] = static_cast<int16_t>(bonded + m->nhydro[a]);
  }
  return 0;
}

// Centres the molecule on the origin and scales both axes alike, to at most 200 units across and a
// reference bond of at most 25. An extent of 10 by 5 gives f = 20 and g = 40, so scale is 20; a
// bond of 1.5 would then be 30 long, so scale drops to 25 / 1.5 = 16.7.
int32_t scaleCoord(RxMolRecord* m) {
  int32_t n = clampAtoms(m);
  if (n < 1) return n;
  if (n == 1) {
    m->acoor[0][1] = m->acoor[1][1] = 0.0f;
    m->xextent = m->yextent = 0.0f;
    return n;
  }
  float minX = m->acoor[0][1], maxX = minX, minY = m->acoor[1][1], maxY = minY;
  for (int32_t a = 2; a <= n; ++a) {
    minX = std::min(minX, m->acoor[0][a]);
    maxX = std::max(maxX, m->acoor[0][a]);
    minY = std::min(minY, m->acoor[1][a]);
    maxY = std::max(maxY, m->acoor[1][a]);
  }
  float w = maxX - minX, h = maxY - minY;
  float f = w != 0.0f ? 200.0f / w : 0.0f;
  float g = h != 0.0f ? 200.0f / h : 0.0f;
  // A flat drawing has no extent on one axis and takes the factor of the other. If all atoms
  // coincide, both stay 0 and so do the results.
  if (f == 0.0f) f = g;
  if (g == 0.0f) g = f;
  float scale = std::min(f, g);
  // Without bonds the distance between atoms 1 and 2 stands in for the bond length.
  int32_t p = 1, q = 2;
  if (m->nbonds >= 1) {
    p = m->blist[0][1];
    q = m->blist[1][1];
  }
  if (p >= 1 && p <= n && q >= 1 && q <= n) {
    float dx = m->acoor[0][p] - m->acoor[0][q], dy = m->acoor[1][p] - m->acoor[1][q];
    float d = std::sqrt(dx * dx + dy * dy);
    if (d * scale > 25.0f) scale = 25.0f / d;
  }
  m->xextent = w * scale;
  m->yextent = h * scale;
  float cx = minX + w / 2.0f, cy = minY + h / 2.0f;
  for (int32_t a = 1; a <= n; ++a) {
    m->acoor[0][a] = scale * (m->acoor[0][a] - cx);
    m->acoor[1][a] = scale * (m->acoor[1][a] - cy);
  }
  return n;
}

// Computes no positions: it checks the counts, completes the ranges of a single component and
// measures the extent of component 1 without moving an atom. Returns 0, 4 for an atom count
// outside 1..299 or 3 for too many rows.
int32_t genCoord(RxMolRecord* m) {
  if (m->natoms > kMaxAtoms || m->natoms < 1) {
    logMessage("    GENCOORD: NATOM > MAXAT \n");
    return 4;
  }
  if (m->nbonds > kMaxBonds) {
    logMessage("    GENCOORD: NBOND > MAXBD \n");
    return 3;
  }
  if (m->ncomp == 0 || m->ncomp == 1) {
    m->ncomp = 1;
    m->kafirst[1] = 1;
    m->kalast[1] = m->natoms;
    if (m->nbonds > 0) {
      m->kbfirst[1] = 1;
      m->kblast[1] = m->nbonds;
    }
  }
  // Records of this library have room for one component.
  int32_t k = 1;
  int32_t first = std::max<int32_t>(m->kafirst[k], 1), last = std::min<int32_t>(m->kalast[k], m->natoms);
  if (first <= last) {
    float minX = m->acoor[0][first], maxX = minX, minY = m->acoor[1][first], maxY = minY;
    for (int32_t a = first + 1; a <= last; ++a) {
      minX = std::min(minX, m->acoor[0][a]);
      maxX = std::max(maxX, m->acoor[0][a]);
      minY = std::min(minY, m->acoor[1][a]);
      maxY = std::max(maxY, m->acoor[1][a]);
    }
    m->xextent = maxX - minX;
    m->yextent = maxY - minY;
  }
  return 0;
}

int32_t layoutPause() { return 0; }

}  // namespace rxtype
