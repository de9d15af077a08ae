// Skeleton of one side before the common-skeleton search: the free atoms
// renumbered from 1 with their rows among each other and a value per atom,
// every atom a root, and each root's neighbour combinations with their
// descriptors.
#include "reaction/rxmap32/skeleton_data.h"

#include "reaction/rxmap32/element_values.h"
#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/skeleton_trace.h"
#include "reaction/rxmap32/trace.h"

#include <algorithm>
#include <cmath>

namespace rxmap {

// Turns the free atoms of an educt slot and of the product into two small molecules, held in one
// static instance per side that is reused from call to call. PRPSKE builds both: each free atom
// gets a new number, its rows to other free atoms, a value and a root entry. gtbnds works on such
// a skeleton and condenses each choice of a root's bond rows into an integer descriptor made from
// the atom values. The same value rules apply to both sides, so that descriptors can be compared,
// and orgps leads from a skeleton atom back to its atom in the work molecule.
GGSAtomData& ggsEduct() {
  static GGSAtomData* g = [] {
    auto* d = new GGSAtomData;
    d->educt = true;
    return d;
  }();
  return *g;
}

GGSAtomData& ggsProduct() {
  static GGSAtomData* g = [] {
    auto* d = new GGSAtomData;
    d->educt = false;
    return d;
  }();
  return *g;
}

SkeletonSearchState& skeletonSearch() {
  static SkeletonSearchState s;
  return s;
}

int16_t treeParent(const GGSAtomData& g, const GGSTree& t, int a) {
  if (a < 1 || a > g.natoms) return 0;
  // Tree atoms other than the root carry their joining row; row 1 and the
  // root's mark coincide, so callers never ask for the root's parent.
  int r = t.mark[static_cast<size_t>(a - 1)];
  if (r < 1 || r > g.nbonds) return 0;
  return g.blist[0][static_cast<size_t>(r)];
}

// Works like an odometer on offsets from first. For k = 2 and rows 5..7 it appends 5 6, 5 7, 6 7
// and returns 3. Results are appended, so a caller that wants one set alone clears out beforehand;
// k below 1 or above the number of rows adds nothing.
int32_t kSubsets(int32_t k, int32_t first, int32_t last, std::vector<int16_t>& out) {
  int32_t n = last - first + 1;
  if (k < 1 || k > n) return 0;
  std::vector<int32_t> idx(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i) idx[static_cast<size_t>(i)] = i;
  int32_t count = 0;
  for (;;) {
    for (int32_t i = 0; i < k; ++i) out.push_back(static_cast<int16_t>(first + idx[static_cast<size_t>(i)]));
    ++count;
    // Finds the rightmost offset that has not reached its highest place, n - k + i. When there is
    // none, the last subset has been written.
    int32_t i = k - 1;
    while (i >= 0 && idx[static_cast<size_t>(i)] == n - k + i) --i;
    if (i < 0) break;
    ++idx[static_cast<size_t>(i)];
    for (int32_t j = i + 1; j < k; ++j) idx[static_cast<size_t>(j)] = idx[static_cast<size_t>(j - 1)] + 1;
  }
  return count;
}

// Value of an atom of element z and absolute mass m: between the first and
// the sixth prime value of the element, nearer the sixth for heavier isotopes.
double skeletonAtomValue(int z, int m) {
  double r1 = elementValue(z - 1, 0), r6 = elementValue(z - 1, 5);
  // Without a mass there is nothing to divide by. Otherwise z / m sets the distance from r6: z = 6
  // with m = 12 lies halfway between the two values, and m = 13 lies a little nearer to r6.
  if (m == 0) return r6;
  return r6 - (static_cast<double>(z) / static_cast<double>(m)) * (r6 - r1);
}

namespace {

// Sizing is not a reset: trees kept from an earlier skeleton hold their old contents, and the fill
// values reach new elements only. buildSkeleton sets lastTree to 0 for each root in use. The four
// arrays of a tree grow together, so testing mark is enough.
void sizeTrees(GGSAtomData& g) {
  size_t n = static_cast<size_t>(g.natoms) + 2;
  g.roots.resize(static_cast<size_t>(g.natoms) + 1);
  for (GGSRoot& r : g.roots) {
    r.trees.resize(kTreesPerRoot);
    for (GGSTree& t : r.trees) {
      if (t.mark.size() < n) {
        t.LVFSTP.resize(n, -1);
        t.LVLSTP.resize(n, -1);
        t.atoms.resize(n, 0);
        t.mark.resize(n, 0);
      }
    }
  }
}

// Bytes the tree sets of all roots hold.
size_t treeBytes(const GGSAtomData& g) {
  size_t bytes = 0;
  for (const GGSRoot& r : g.roots) {
    bytes += r.trees.capacity() * sizeof(GGSTree);
    for (const GGSTree& t : r.trees)
      bytes += (t.LVFSTP.capacity() + t.LVLSTP.capacity() + t.atoms.capacity() + t.mark.capacity()) *
               sizeof(int16_t);
  }
  return bytes;
}

// The connect-tree tables of a side are held from its first skeleton on:
// their size is reported once per side.
void connectTreeMemoryLine(const GGSAtomData& g) {
  TraceScope scope(21, "CmbTreeAlloc()");
  if (traceLevel(21) == 0) return;
  size_t bytes = sizeof g.comb + sizeof g.trePos + sizeof g.levComb + sizeof g.adjStr +
                 sizeof g.cmbDescr + sizeof g.cmbSvInd;
  tracePrintf("Connect Tree Data for one Side: requ. Memory:%ld\n", static_cast<long>(bytes));
}

// Builds the skeleton of `slot` of one side: 0, or 1 when it cannot be held.
int32_t buildSkeleton(GGSAtomData& g, RxSide& side, int32_t slot) {
  const RxMolRecord& m = side.mols[slot];
  const RxWorkRecord& w = side.work[slot];
  const RxRingRecord& ring = side.rings[slot];
  int32_t na = m.natoms;
  // Maps a work atom to its skeleton number; 0 means the atom was left out.
  std::vector<int16_t> renum(static_cast<size_t>(std::max(na, 1)) + 1, 0);
  size_t cap = static_cast<size_t>(std::max<int32_t>(na, 1)) + 2;
  size_t rowCap = static_cast<size_t>(std::max<int32_t>(m.nbonds, 1)) + 2;
  for (auto* v : {&g.attyp, &g.nhydro, &g.npiel, &g.bfirst, &g.blast, &g.val, &g.VLDAT, &g.orgps,
                  &g.rootWork, &g.atomWork, &g.solCount, &g.MASZA, &g.MISZA, &g.MISZAold})
    v->assign(cap, 0);
  for (auto& b : g.blist) b.assign(rowCap, 0);
  g.value.assign(cap, 0.0);
  int16_t n = 0, rows = 0;
  for (int a = 1; a <= na; ++a) {
    if (m.attyp[a] <= 0 || w.atomMark[a] != 0) continue;
    ++n;
    g.orgps[static_cast<size_t>(n)] = static_cast<int16_t>(a);
    g.VLDAT[static_cast<size_t>(n - 1)] = n;
    renum[static_cast<size_t>(a)] = n;
    // Set as if a row will follow. When none does, blast ends up one below bfirst, for example 5
    // and 4, and both are then set to 0, the sign for an atom without rows.
    g.bfirst[static_cast<size_t>(n)] = static_cast<int16_t>(rows + 1);
    if (m.bfirst[a] > 0) {
      for (int k = m.bfirst[a]; k <= m.blast[a]; ++k) {
        int b = m.blist[1][k];
        if (b < 1 || b > na || w.atomMark[b] != 0) continue;
        ++rows;
        // Rows take the work molecule's numbers for now, because a neighbour with a higher number
        // has no skeleton number yet. The loop after this one translates both ends.
        g.blist[0][static_cast<size_t>(rows)] = static_cast<int16_t>(a);
        g.blist[1][static_cast<size_t>(rows)] = static_cast<int16_t>(b);
        int16_t order = m.blist[2][k];
        // An aromatic row gets order 4 in place of its stored order only when both of its atoms
        // pass the aroAtom test as well.
        if (ring.aroBond && ring.aroAtom && ring.aroBond[k] != 0 && ring.aroAtom[a] >= 2 &&
            ring.aroAtom[b] >= 2)
          order = 4;
        g.blist[2][static_cast<size_t>(rows)] = order;
      }
    }
    g.blast[static_cast<size_t>(n)] = rows;
    if (g.blast[static_cast<size_t>(n)] < g.bfirst[static_cast<size_t>(n)]) g.bfirst[static_cast<size_t>(n)] = g.blast[static_cast<size_t>(n)] = 0;
    g.attyp[static_cast<size_t>(n)] = m.attyp[a];
    g.nhydro[static_cast<size_t>(n)] = m.nhydro[a];
    g.npiel[static_cast<size_t>(n)] = m.npiel[a];
    g.val[static_cast<size_t>(n)] = m.val ? m.val[a] : 0;
    g.value[static_cast<size_t>(n)] = skeletonAtomValue(m.attyp[a], m.mass[a]);
  }
  for (int r = 1; r <= rows; ++r) {
    g.blist[0][static_cast<size_t>(r)] = renum[static_cast<size_t>(g.blist[0][static_cast<size_t>(r)])];
    g.blist[1][static_cast<size_t>(r)] = renum[static_cast<size_t>(g.blist[1][static_cast<size_t>(r)])];
  }
  // Replaces the value an atom got from its element. A mass that is neither zero nor the nominal
  // one divides the value, so a labelled atom differs from an unlabelled one with the same listed
  // value: 0.65 becomes 0.05 at mass 13.
  auto setListed = [&](int a, double v) {
    if (a < 1 || a > na || renum[static_cast<size_t>(a)] == 0) return;
    if (m.mass[a] != nominalMass(m.attyp[a]) && m.mass[a] != 0) v /= m.mass[a];
    g.value[static_cast<size_t>(renum[static_cast<size_t>(a)])] = v;
  };
  // Runs before the ring values are applied, so an atom in both lists ends with its ring value.
  for (int i = 0; i < side.priorityCount && i <= na; ++i) setListed(w.word3[i], w.word4[i]);
  // An atom of two matched rings (a fusion atom) is listed once per ring;
  // it takes the larger of its values, so that its value does not depend on
  // which ring the atom numbering lists last, on either side.
  {
    std::vector<double> value(static_cast<size_t>(na) + 1, 0.0);
    std::vector<char> listed(static_cast<size_t>(na) + 1, 0);
    for (int i = 0; i < ring.matchCount && i < 300 && ring.matchAtoms; ++i) {
      int a = ring.matchAtoms[i];
      if (a < 1 || a > na) continue;
      size_t k = static_cast<size_t>(a);
      // The separate listed flag lets the first value count as it is, instead of being compared
      // with the initial 0.0.
      value[k] = listed[k] ? std::max(value[k], ring.matchValues[i]) : ring.matchValues[i];
      listed[k] = 1;
    }
    for (int a = 1; a <= na; ++a)
      if (listed[static_cast<size_t>(a)]) setListed(a, value[static_cast<size_t>(a)]);
  }
  // The counts are stored before the size check, so after a return of 1 they do not match the
  // roots and views, and the skeleton must not be searched.
  g.natoms = n;
  g.nbonds = rows;
  // Trees hold 16-bit positions: a skeleton of 800 atoms or more cannot be searched.
  if (n >= 800) return 1;
  // treesPerRoot is 0 only until the first skeleton of this side gets here, so it doubles as the
  // first-time flag and must be tested before it is set.
  if (g.treesPerRoot == 0) connectTreeMemoryLine(g);
  g.treesPerRoot = kTreesPerRoot;
  // Trees are reused, so the trace reports the change made by this call, which is zero when the
  // previous skeleton had the same number of atoms.
  size_t before = treeBytes(g);
  sizeTrees(g);
  if (n > 0 && traceLevel(21) != 0)
    tracePrintf("Mass Tree Data for one Side: nAtoms:%d, Trees/atom:%d, requ. Memory:%ld\n", n,
                kTreesPerRoot, static_cast<long>(treeBytes(g) - before));
  g.members.clear();
  g.VLCNT = n;
  for (int r = 0; r < n; ++r) {
    // Roots are indexed from 0 while skeleton atoms count from 1, so root r stands for atom r + 1.
    GGSRoot& root = g.roots[static_cast<size_t>(r)];
    root.atom = static_cast<int16_t>(r + 1);
    root.weight = 1;
    root.adjCount = 0;
    root.lastTree = 0;
  }
  // Has to follow the assign calls above, which can move the vectors' storage.
  setViews(g);
  return 0;
}

// The two skeletons as built: headers, root lists and numbering; at the
// higher level also each side's atoms and rows.
void traceSkeletons(bool detail) {
  const GGSAtomData& E = ggsEduct();
  const GGSAtomData& P = ggsProduct();
  traceSkeleton(E, "EDUCT", "----");
  traceSkeleton(P, "PRODUCT", "----");
  traceVector(E.VLDAT.data(), E.VLCNT, "VLDATE", 0);
  traceVector(P.VLDAT.data(), P.VLCNT, "VLDATP", 0);
  traceVector(E.orgps.data() + 1, E.natoms, "orgpse", 0);
  traceVector(P.orgps.data() + 1, P.natoms, "orgpsp", 0);
  if (!detail) return;
  const struct {
    const GGSAtomData& g;
    const char* names[6];
  } sides[] = {{E, {"ggsOrde", "ggsHyde", "ggsPieled", "ggsBfied", "ggsBlaed", "edGGSblist"}},
               {P, {"ggsOrdp", "ggsHydp", "ggsPielpr", "ggsBfipr", "ggsBlapr", "prGGSblist"}}};
  for (const auto& side : sides) {
    const GGSAtomData& g = side.g;
    // The per-atom arrays are traced from their unused element 0, hence one entry more than there
    // are atoms; the rows below are handled the same way.
    int32_t atoms = g.natoms + 1;
    traceVector(g.attyp.data(), atoms, side.names[0], 0);
    traceVector(g.nhydro.data(), atoms, side.names[1], 0);
    traceVector(g.npiel.data(), atoms, side.names[2], 0);
    traceVector(g.bfirst.data(), atoms, side.names[3], 0);
    traceVector(g.blast.data(), atoms, side.names[4], 0);
    const int16_t* rows[3] = {g.blist[0].data(), g.blist[1].data(), g.blist[2].data()};
    traceMatrix(rows, g.nbonds + 1, 3, side.names[5], 0);
  }
}

}  // namespace

int32_t PRPSKE(int32_t eductSlot) {
  traceStart(6, "PRPSKE()");
  int32_t code = 0;
  if (buildSkeleton(ggsEduct(), eductSide(), eductSlot) != 0)
    code = 1;
  else if (buildSkeleton(ggsProduct(), productSide(), 0) != 0)
    code = 2;
  if (code == 0 && traceOn(6)) traceSkeletons(traceLevel(6) > 1);
  if (code != 0) traceError("PRPSKE()", code);
  traceEnd(6, "PRPSKE()");
  return code;
}

int32_t gtbnds(GGSAtomData& g, const int16_t* assigned, int16_t* highDegreeMark, int32_t pass,
               int16_t& highDegreeFlag) {
  traceStart(20, "gtbnds()");
  g.members.clear();
  std::vector<int16_t> subsets;
  for (int r = 0; r < g.VLCNT; ++r) {
    GGSRoot& root = g.roots[static_cast<size_t>(r)];
    int x = root.atom;
    int first = g.bfirst[static_cast<size_t>(x)], last = g.blast[static_cast<size_t>(x)];
    int i = first > 0 ? last - first + 1 : 0;
    // A root with five or more rows gets no combinations. Its mark is set under the work
    // molecule's atom number, and only for an unassigned atom in a pass below 2. highDegreeFlag is
    // only raised here, so the caller has to clear it.
    if (i >= 5) {
      root.adjCount = 0;
      int wa = g.orgps[static_cast<size_t>(x)];
      if (pass < 2 && assigned[wa] == 0) {
        highDegreeFlag = 1;
        highDegreeMark[wa] = 1;
      }
      continue;
    }
    // With at most 4 rows a root has at most 15 subsets. As a skeleton has fewer than 800 atoms,
    // there are at most 799 * 15 = 11985 members, and their indices fit the 16-bit fields.
    root.adjCount = static_cast<int16_t>(i);
    // Block t holds the subsets of i - t rows, largest first, and frsAd and lstad are its first
    // and last member, both inclusive. If the first root has 3 rows, its blocks are members 0..0,
    // 1..3 and 4..6.
    for (int t = 0; t < i; ++t) {
      int k = i - t;
      root.frsAd[t] = static_cast<int16_t>(g.members.size());
      subsets.clear();
      int32_t count = kSubsets(k, first, last, subsets);
      if (count < 1) {
        traceError("gtbnds()", 2);
        traceEnd(20, "gtbnds()");
        return 2;
      }
      for (int32_t s = 0; s < count; ++s) {
        AdjMember mem;
        mem.k = static_cast<int16_t>(k);
        // The descriptor is the root's value plus three quarters of each chosen neighbour's value,
        // divided by k. With a root of 0.5 and neighbours of 0.4 and 0.8 the sum is 1.4 and d is
        // 0.7; with the 0.8 neighbour alone d is 1.1, which is cut to 0.1. The order of the rows
        // does not matter apart from rounding.
        double sum = g.value[static_cast<size_t>(x)];
        for (int j = 0; j < k; ++j) {
          int16_t row = subsets[static_cast<size_t>(s * k + j)];
          mem.rows[j] = row;
          sum += 0.75 * g.value[static_cast<size_t>(g.blist[1][static_cast<size_t>(row)])];
        }
        double d = sum / k;
        if (std::fabs(d) > 1.0) d -= std::trunc(d);
        // d lies within -1..1 here, so the product fits. The step through a signed 64-bit integer
        // gives a negative d a defined wrapped value, which a direct conversion to unsigned would
        // not.
        mem.descr = static_cast<uint32_t>(static_cast<int64_t>(d * kDescriptorScale));
        g.members.push_back(mem);
      }
      root.lstad[t] = static_cast<int16_t>(g.members.size() - 1);
    }
  }
  traceEnd(20, "gtbnds()");
  return 0;
}

// The record only borrows the vectors' storage, so it has to be set again after any of them is
// resized. Fields not assigned here, such as the charges and masses, stay null and must not be
// read through this record.
void setViews(GGSAtomData& g) {
  g.mol = RxMolRecord{};
  g.mol.natoms = g.natoms;
  g.mol.nbonds = g.nbonds;
  g.mol.attyp = g.attyp.data();
  g.mol.nhydro = g.nhydro.data();
  g.mol.npiel = g.npiel.data();
  g.mol.val = g.val.data();
  g.mol.bfirst = g.bfirst.data();
  g.mol.blast = g.blast.data();
  for (int i = 0; i < 3; ++i) g.mol.blist[i] = g.blist[i].data();
}

}  // namespace rxmap
