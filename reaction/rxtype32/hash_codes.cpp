// Reaction-centre hash codes of the first and second generation.
#include "reaction/rxtype32/hash_codes.h"

#include "reaction/rxtype32/work_areas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace rxtype {

namespace {

// Last valid index of the 1-based atom and row arrays; the work arrays add two entries for index 0
// and one spare.
constexpr int kAtoms = 299;
constexpr int kRows = 599;
constexpr int kMaxRounds = 1000;  // the refinement settles far earlier in practice

// Scratch arrays of one hashCore run, indexed by atom or by bond row from 1.
struct HashWork {
  // Distance level: 0 outside, 1 in the centre, v + 1 for an atom reached in sphere v.
  int32_t L[kAtoms + 2];
  int32_t B[kRows + 2];
  int32_t u[kAtoms + 2];
  double x0[kAtoms + 2];
  double damped[kAtoms + 2];
  double w[kRows + 2];
  double x[kAtoms + 2];
  // Neighbour sums, which build up over all rounds instead of starting afresh.
  double s[kAtoms + 2];
  double S[kAtoms + 2];
  int32_t idx[kAtoms + 2];
};

// One instance serves all calls and is kept for the life of the process, so two hashCore runs must
// not overlap.
HashWork& work() {
  static HashWork* hw = new HashWork();
  return *hw;
}

// Values beyond the int32 range stop at its ends and NaN gives 0, since a plain cast of these is
// undefined.
int32_t truncToInt32(double v) {
  if (!(v > -2147483648.0 && v < 2147483648.0)) return v > 0 ? INT32_MAX : (v < 0 ? INT32_MIN : 0);
  return static_cast<int32_t>(v);
}

// Expects sorted neighbours with hi not below lo. The tolerance is relative, so rounding noise
// does not split a class of equal atoms.
bool distinct(double hi, double lo) { return hi - lo > 1e-15 * lo; }

// Heavier main-group elements share the number of one member: bromine (35) becomes 17. Boron,
// carbon, nitrogen, oxygen and fluorine stay themselves, while transition metals and everything
// above 88 become 21.
int32_t uniteGroup(int32_t z) {
  switch (z) {
    case 2: case 10: case 18: case 36: case 54: case 86: return 2;
    case 3: case 11: case 19: case 37: case 55: case 87: return 3;
    case 4: case 12: case 20: case 38: case 56: case 88: return 4;
    case 13: case 31: case 49: case 81: return 13;
    case 14: case 32: case 50: case 82: return 14;
    case 15: case 33: case 51: case 83: return 15;
    case 16: case 34: case 52: case 84: return 16;
    case 17: case 35: case 53: case 85: return 17;
    default: break;
  }
  if ((z >= 21 && z <= 30) || (z >= 39 && z <= 48) || (z >= 57 && z <= 80) || z > 88) return 21;
  return z;
}

// The first generation reads only spheres; alkyl, normalised and unite take effect when v2 is set.
struct HashParams {
  bool v2 = false;
  int32_t spheres = 0;
  int32_t alkyl = 0;
  int32_t normalised = 0;
  int32_t unite = 0;
};

// Marks the centre and its spheres, gives each marked atom a start value, refines the values
// through the neighbours until the number of distinct classes settles, then sums the sorted
// values. Atoms outside keep the value 0 throughout.
double hashCore(const RxMolRecord* m, const unsigned char* flags, const HashParams& p) {
  HashWork& h = work();
  int n = std::min<int>(m->natoms, kAtoms);
  if (n <= 0) return 0.0;
  int rows = std::clamp<int>(m->nbonds, 0, kRows);
  // Calls f with each row of atom a and the neighbour at its far end; rows whose neighbour lies
  // outside 1..n are passed over.
  auto forRows = [&](int a, auto f) {
    int first = m->bfirst[a], last = std::min<int>(m->blast[a], rows);
    if (first <= 0) return;
    for (int r = first; r <= last; ++r) {
      int t = m->blist[1][r];
      if (t >= 1 && t <= n) f(r, t);
    }
  };
  auto degree = [&](int a) {
    return (m->bfirst[a] > 0 && m->blast[a] > 0) ? m->blast[a] - m->bfirst[a] + 1 : 0;
  };
  auto loneH = [&](int t) { return m->attyp[t] == 1 && m->bfirst[t] == m->blast[t]; };
  for (int a = 1; a <= n; ++a) {
    // Radical value plus the surplus bond orders: a double bond adds 1, a triple bond 2.
    h.u[a] = m->radical[a];
    forRows(a, [&](int r, int) {
      int order = m->blist[2][r];
      if (order != 9 && order >= 2) h.u[a] += order - 1;
    });
    h.L[a] = flags[a] != 0 ? 1 : 0;
    // A flagged hydrogen with a single bond is taken out of the centre again, and its bonds then
    // fail the inside test below.
    if (m->attyp[a] == 1 && degree(a) > 0 && degree(a) < 2) h.L[a] = 0;
  }
  for (int r = 1; r <= rows; ++r) {
    int a = m->blist[0][r], b = m->blist[1][r];
    // The first generation counts only bonds flagged 1, the second any nonzero flag.
    bool flagged = p.v2 ? flags[300 + r] != 0 : flags[300 + r] == 1;
    bool inside = a >= 1 && a <= n && b >= 1 && b <= n && h.L[a] != 0 && h.L[b] != 0;
    h.B[r] = (flagged && inside && m->blist[2][r] != 9) ? 1 : 0;
  }
  if (!p.v2) {
    int level = std::min(p.spheres, 2);
    for (int v = 1; v <= level; ++v)
      for (int a = 1; a <= n; ++a) {
        if (h.L[a] != v) continue;
        forRows(a, [&](int r, int t) {
          if (h.L[t] != 0 || m->blist[2][r] == 9) return;
          // A plain saturated, uncharged carbon does not join, so a sphere stops at alkyl chains.
          // A new atom gets level v + 1 and is not extended itself before the next pass of v.
          if (h.u[t] != 0 || m->chrg[t] != 0 || (m->attyp[t] != 6 && !loneH(t))) h.L[t] = v + 1;
        });
      }
    if (level > 0)
      for (int r = 1; r <= rows; ++r) {
        int a = m->blist[0][r], b = m->blist[1][r];
        if (a < 1 || a > n || b < 1 || b > n || m->blist[2][r] == 9) continue;
        // Only bonds between different levels are added; a bond joining two atoms of the same
        // sphere keeps weight 0.
        if (h.L[a] != 0 && h.L[b] != 0 && h.L[a] != h.L[b]) h.B[r] = 1;
      }
  } else if (p.spheres > 0) {
    for (int v = 1; v <= p.spheres; ++v)
      for (int a = 1; a <= n; ++a) {
        if (h.L[a] != v) continue;
        forRows(a, [&](int r, int t) {
          if (h.L[t] != 0 || m->blist[2][r] == 9) return;
          // Plain carbons join as well while v is at most alkyl: with alkyl 1 they enter the first
          // sphere but not the second.
          bool joins = h.u[t] != 0 || m->chrg[t] != 0 || m->attyp[t] != 6 || v <= p.alkyl;
          if (joins && !loneH(t)) h.L[t] = v + 1;
        });
      }
    for (int r = 1; r <= rows; ++r) {
      int a = m->blist[0][r], b = m->blist[1][r];
      if (a < 1 || a > n || b < 1 || b > n || m->blist[2][r] == 9) continue;
      if (h.L[a] != 0 && h.L[b] != 0 && h.L[a] != h.L[b]) h.B[r] = 2;
    }
  }
  for (int a = 1; a <= n; ++a) {
    int k = 0;
    double t = 0.0;
    bool aroRow = false;
    forRows(a, [&](int r, int) {
      int order = m->blist[2][r];
      if (order >= 1 && order <= 3) {
        ++k;
        t += order;
      }
      if (m->aro_bond[r] != 0) aroRow = true;
    });
    t += m->nhydro[a];
    int aro = (k > 1 && aroRow) ? 1 : 0;
    if (h.L[a] != 0) {
      double z = p.v2 && p.unite ? uniteGroup(m->attyp[a]) : m->attyp[a];
      double b = (p.v2 && h.L[a] == 1) ? 0.00001 : 0.0;
      // Each property gets its own decimal place, and the + 3 keeps charges down to -3 from going
      // negative. A second-generation centre carbon with orders and hydrogens adding up to 4, no
      // unsaturation and no charge starts at 4 + 0.03 + 0.00001 + 0.00000006 = 4.03001006.
      h.x0[a] = b + 0.001 * aro + t + 0.1 * h.u[a] + 0.01 * (m->chrg[a] + 3) + 1e-8 * z;
    } else {
      h.x0[a] = 0.0;
    }
    h.damped[a] = 0.1 * h.x0[a];
    h.x[a] = h.x0[a];
    h.s[a] = 0.0;
  }
  for (int r = 1; r <= rows; ++r) {
    if (h.B[r] == 0)
      h.w[r] = 0.0;
    else if (!p.v2)
      h.w[r] = 1.0;
    else if (h.B[r] == 1)
      h.w[r] = flags[300 + r] == 1 ? 1.1 : 1.2;
    else
      h.w[r] = 1.0;
  }
  for (int a = 1; a <= n; ++a) h.S[a] = h.x[a];
  shellSort(h.S, h.idx, n);
  int m0 = 1;
  // Zeros sort to the front and do not count as a class of their own.
  for (int j = 2; j <= n; ++j)
    if (h.S[j - 1] != 0.0 && distinct(h.S[j], h.S[j - 1])) ++m0;
  double q = 1.0;
  int rounds = 0;
  bool settle = true;
  for (;;) {
    ++rounds;
    // The sums of all atoms are finished before any x changes, so the result does not depend on
    // the order in which atoms are visited.
    for (int a = 1; a <= n; ++a) {
      double sum = 0.0;
      bool any = false;
      forRows(a, [&](int r, int t) {
        sum += h.x[t] * h.w[r];
        any = true;
      });
      if (any) h.s[a] += q * sum;
    }
    for (int a = 1; a <= n; ++a) {
      // An atom without a weighted neighbour has no sum and simply grows by its start value.
      if (h.s[a] == 0.0)
        h.x[a] = h.x0[a] + h.x[a];
      else
        h.x[a] = h.damped[a] * h.s[a] + h.x0[a];
    }
    for (int a = 1; a <= n; ++a) h.S[a] = h.x[a];
    shellSort(h.S, h.idx, n);
    int k = 1;
    double f = 1.0;
    for (int j = 2; j <= n; ++j) {
      if (h.S[j - 1] == 0.0) continue;
      if (distinct(h.S[j], h.S[j - 1])) {
        f += 0.01;
        ++k;
      }
      // Each further class is stretched by another 0.01 (1.00, 1.01, 1.02) to drive the classes
      // apart. S keeps the unstretched values that the comparisons and the final sum use.
      h.x[h.idx[j]] *= f;
      h.s[h.idx[j]] *= f;
    }
    // Scaling x and s down together keeps long refinements from overflowing.
    if (h.x[h.idx[n]] > 1e35)
      for (int a = 1; a <= n; ++a)
        if (h.x[a] != 0.0) {
          h.x[a] *= 0.00001;
          h.s[a] *= 0.00001;
        }
    if (rounds >= kMaxRounds) break;
    // Two rounds in a row must reach the best class count, the first not before round 3. With a
    // start count of 5 and counts 5, 7, 7, 7, round 3 clears settle and round 4 ends the loop.
    if (k == m0 && rounds >= 3) {
      if (settle) {
        settle = false;
        continue;
      }
      break;
    }
    if (k > m0) m0 = k;
    q *= 0.95;
    settle = true;
  }
  double f = 1.0;
  double hash = h.S[1];
  for (int j = 2; j <= n; ++j) {
    // The first nonzero value after the leading zeros enters with factor 1.
    if (h.S[j - 1] == 0.0) {
      hash += h.S[j];
    } else if (p.v2 && p.normalised) {
      if (distinct(h.S[j], h.S[j - 1])) {
        f += 0.05;
        hash += f * h.S[j];
      }
    } else {
      if (distinct(h.S[j], h.S[j - 1])) f += 0.05;
      hash += h.S[j] * f;
    }
  }
  return hash;
}

const unsigned char* flagsOf(int32_t c) {
  return current().flags + static_cast<size_t>(c) * kFlagSlice;
}

}  // namespace

// Sorts v[1..n] upwards in place, with idx[j] naming the old position of the value now at j: 3, 1,
// 2 becomes 1, 2, 3 with idx 2, 3, 1.
int32_t shellSort(double* v, int32_t* idx, int32_t n) {
  for (int32_t i = 1; i <= n; ++i) idx[i] = i;
  for (int32_t g = n / 2; g >= 1; g /= 2) {
    for (int32_t i = 1; i <= n - g; ++i) {
      if (!(v[i] > v[i + g])) continue;
      double a = v[i + g];
      int32_t ai = idx[i + g];
      v[i + g] = v[i];
      idx[i + g] = idx[i];
      int32_t k = i;
      while (k - g > 0 && a < v[k - g]) {
        v[k] = v[k - g];
        idx[k] = idx[k - g];
        k -= g;
      }
      v[k] = a;
      idx[k] = ai;
    }
  }
  return 0;
}

// Puts the decimal magnitude in front of the mantissa: for 5, c is 1 and y is (0.5 + 1) * 1000000,
// so high is 1500000 and low 0. Values that are not positive or not finite give the zero code.
LevelCode codeFromValue(double v) {
  LevelCode code;
  if (!(v > 0.0) || !std::isfinite(v)) return code;
  int32_t c = truncToInt32(std::log10(v)) + 1;
  double y = (v / std::pow(10.0, c) + c) * 1000000.0;
  code.high = truncToInt32(y);
  code.low = truncToInt32((y - code.high) * 100000000.0);
  return code;
}

void formatCode(const LevelCode& code, char* buf, int size) {
  // From 1e9 on, c has two digits and high has eight, so the text can reach 16 characters plus the
  // terminator.
  std::snprintf(buf, static_cast<size_t>(size), "%07d%08d", code.high, code.low);
}

int32_t componentHash(const RxMolRecord* mol, const unsigned char* flags, double& hash,
                      int32_t level) {
  HashParams p;
  p.spheres = std::max(level, 0);
  hash = hashCore(mol, flags, p);
  return 0;
}

int32_t componentHashV2(const RxMolRecord* mol, const unsigned char* flags, double& hash,
                        int32_t spheres, int32_t alkyl, int32_t normalised, int32_t unite) {
  HashParams p;
  p.v2 = true;
  p.spheres = spheres;
  p.alkyl = alkyl;
  p.normalised = normalised;
  p.unite = unite;
  hash = hashCore(mol, flags, p);
  return 0;
}

int32_t levelCode(int32_t level, LevelCode& code) {
  code = LevelCode();
  CurrentReaction& cur = current();
  if (!cur.rxn || cur.rxn->neduct <= 0 || cur.mols[0].natoms <= 0) return 0;
  double h = 0.0;
  componentHash(&cur.mols[0], flagsOf(0), h, level);
  // The product weighs 1.1, so exchanging the sides changes the value: product 10 and educt 20
  // give 31, the reverse gives 32.
  double v = 1.1 * h;
  for (int32_t i = 1; i < componentCount(); ++i) {
    if (cur.mols[i].natoms <= 0) continue;
    componentHash(&cur.mols[i], flagsOf(i), h, level);
    v += h;
  }
  if (v >= 1.0) code = codeFromValue(v);
  return 0;
}

// Returns the raw sum; turning it into a code is left to the caller. Empty components add 0
// because hashCore returns 0 for them.
int32_t overallHashV2(double& value, int32_t spheres, int32_t alkyl, int32_t normalised,
                      int32_t unite) {
  CurrentReaction& cur = current();
  double h = 0.0;
  componentHashV2(&cur.mols[0], flagsOf(0), h, spheres, alkyl, normalised, unite);
  value = 1.1 * h;
  for (int32_t i = 1; i < componentCount(); ++i) {
    componentHashV2(&cur.mols[i], flagsOf(i), h, spheres, alkyl, normalised, unite);
    value += h;
  }
  return 0;
}

// Uses the current flags as scratch space for one cluster at a time and reads the real centre from
// savedFlags, which must be filled beforehand. The flags are not put back on return. values needs
// capacity + 1 entries, as index 0 stays unused.
int32_t clusterHash(double* values, int32_t capacity, int32_t spheres, int32_t alkyl,
                    int32_t normalised, int32_t unite) {
  CurrentReaction& cur = current();
  int32_t comps = std::min(componentCount(), kComponents);
  static unsigned char used[kComponents][kAtoms + 1];
  std::memset(used, 0, sizeof used);
  const unsigned char* saved = savedFlags();
  auto flags = [&](int c) { return cur.flags + static_cast<size_t>(c) * kFlagSlice; };
  auto savedOf = [&](int c) { return saved + static_cast<size_t>(c) * kFlagSlice; };
  auto mapOf = [&](int c) { return cur.maps + static_cast<size_t>(c) * kMapSlice; };
  auto clearFlags = [&](int c) { std::memset(flags(c), 0, kFlagSlice); };
  // Spreads from the flagged atoms over saved centre bonds until a pass adds nothing. An unmapped
  // atom is flagged when reached but does not pass the cluster on.
  auto grow = [&](int c) {
    const RxMolRecord* m = &cur.mols[c];
    int n = std::clamp<int>(m->natoms, 0, kAtoms);
    int rows = std::clamp<int>(m->nbonds, 0, kRows);
    bool changed = true;
    while (changed) {
      changed = false;
      for (int a = 1; a <= n; ++a) {
        if (!flags(c)[a] || mapOf(c)[a] == 0 || m->bfirst[a] <= 0) continue;
        for (int r = m->bfirst[a]; r <= std::min<int>(m->blast[a], rows); ++r) {
          if (flags(c)[300 + r] != 0 || savedOf(c)[300 + r] == 0) continue;
          flags(c)[300 + r] = savedOf(c)[300 + r];
          changed = true;
          int t = m->blist[1][r];
          if (t < 1 || t > n) continue;
          // The same bond seen from its other end has a row of its own, which must carry the flag
          // too.
          if (m->bfirst[t] > 0)
            for (int s = m->bfirst[t]; s <= std::min<int>(m->blast[t], rows); ++s)
              if (m->blist[1][s] == a) flags(c)[300 + s] = savedOf(c)[300 + s];
          if (flags(c)[t] == 0) flags(c)[t] = savedOf(c)[t];
          if (mapOf(c)[t] != 0) used[c][t] = 1;
        }
      }
    }
  };
  int32_t count = 0;
  for (;;) {
    const RxMolRecord* p = &cur.mols[0];
    int n0 = std::clamp<int>(p->natoms, 0, kAtoms);
    int start = 0;
    for (int a = 1; a <= n0 && start == 0; ++a)
      if (savedOf(0)[a] && !used[0][a] && mapOf(0)[a] != 0) start = a;
    if (start == 0 || count >= capacity) break;
    clearFlags(0);
    used[0][start] = 1;
    flags(0)[start] = savedOf(0)[start];
    grow(0);
    for (int i = 1; i < comps; ++i) {
      // Cleared for each product cluster, so that every educt cluster can pair with the next one
      // again.
      std::memset(used[i], 0, sizeof used[i]);
      for (;;) {
        clearFlags(i);
        const RxMolRecord* e = &cur.mols[i];
        int ni = std::clamp<int>(e->natoms, 0, kAtoms);
        int b = 0;
        for (int a = 1; a <= ni && b == 0; ++a) {
          if (!savedOf(i)[a] || used[i][a] || mapOf(i)[a] == 0) continue;
          // An educt cluster may start only at an atom that shares its map number with the current
          // product cluster.
          for (int q = 1; q <= n0; ++q)
            if (flags(0)[q] && used[0][q] && mapOf(0)[q] == mapOf(i)[a]) {
              b = a;
              break;
            }
        }
        if (b == 0 || count >= capacity) break;
        used[i][b] = 1;
        flags(i)[b] = savedOf(i)[b];
        grow(i);
        double h0 = 0.0, hi = 0.0;
        componentHashV2(p, flags(0), h0, spheres, alkyl, normalised, unite);
        componentHashV2(e, flags(i), hi, spheres, alkyl, normalised, unite);
        values[++count] = 1.1 * h0 + hi;
      }
    }
  }
  std::vector<int32_t> idx(static_cast<size_t>(count) + 1);
  // Sorting makes the list independent of the order in which the clusters were found.
  shellSort(values, idx.data(), count);
  return count;
}

}  // namespace rxtype
