// The line notations write aromatic rings in lower case without saying
// where the double bonds stand; perception needs them, since a five-ring
// with a hetero atom is not aromatic by its bond count alone.
#include "converter/formats/aromatic_kekule.h"

#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace fyfmt {
namespace {

// Chooses double bonds for aromatic systems by pairing atoms: two paired atoms share a double bond
// and the system's other aromatic bonds become single. KekulizeAromaticBonds marks atoms and then
// calls KekulizeAromatic, which builds a Kekule object and runs it once. The constructor collects
// bonds and needs, Run splits the molecule into connected systems, and each is searched and
// written back on its own, so one without a solution does not affect the others.
// DemoteChainAromaticBonds is separate and relies on ring marks already set.
constexpr uint8_t kAromaticAtom = 0x10;
constexpr long kStepLimit = 200000;
// kNone must stay zero, since the search tests need_ as a plain truth value to accept both other
// kinds.
constexpr char kNone = 0, kMay = 1, kMust = 2;

class Kekule {
 public:
  explicit Kekule(int16_t slot) : slot_(slot) {
    na_ = QvxAtomCount(slot);
    int nb = QvxBondCount(slot);
    adj_.resize(na_ + 1);
    degree_.assign(na_ + 1, 0);
    has_double_.assign(na_ + 1, 0);
    for (int i = 1; i <= nb; ++i) {
      const BondRec* b = QvxBond(slot, i);
      if (b->atom1 < 1 || b->atom1 > na_ || b->atom2 < 1 || b->atom2 > na_ || b->atom1 == b->atom2) continue;
      ++degree_[b->atom1];
      ++degree_[b->atom2];
      if (b->bond_type == kBondDouble || b->bond_type == kBondTriple) {
        has_double_[b->atom1] = has_double_[b->atom2] = 1;
      }
      if (b->bond_type == kBondAromSingle && Aromatic(b->atom1) && Aromatic(b->atom2)) {
        adj_[b->atom1].push_back({b->atom2, i});
        adj_[b->atom2].push_back({b->atom1, i});
      }
    }
    // A hydrogen count that the notation gave (SLN's "NH") counts as a bond.
    for (int a = 1; a <= na_; ++a) degree_[a] += QvxAtom(slot, a)->hydrogens >> 4;
    // Needs are worked out last because they depend on the finished degrees, hydrogen counts
    // included, and on has_double_.
    need_.assign(na_ + 1, 0);
    for (int a = 1; a <= na_; ++a) need_[a] = Aromatic(a) ? Need(a) : kNone;
    match_.assign(na_ + 1, 0);
  }

  // Collects each connected system with an explicit stack; atoms without a usable aromatic bond
  // are skipped.
  void Run() {
    std::vector<int> seen(na_ + 1, 0);
    for (int a = 1; a <= na_; ++a) {
      if (seen[a] || adj_[a].empty()) continue;
      std::vector<int> system;
      std::vector<int> todo{a};
      seen[a] = 1;
      while (!todo.empty()) {
        int x = todo.back();
        todo.pop_back();
        system.push_back(x);
        for (auto& [y, b] : adj_[x]) {
          if (!seen[y]) {
            seen[y] = 1;
            todo.push_back(y);
          }
        }
      }
      System(system);
    }
  }

 private:
  bool Aromatic(int a) const { return QvxAtom(slot_, a)->ring_flags & kAromaticAtom; }

  // A terminal O or S on aromatic bonds (a carboxylate or carboxyl group as
  // MOL2 writers mark it) may take the double bond but need not.
  char Need(int a) const {
    if (NeedsDouble(a)) return kMust;
    const AtomRec* r = QvxAtom(slot_, a);
    if (!has_double_[a] && degree_[a] == 1 && (r->atom_code == kCodeO || r->atom_code == kCodeS) &&
        QvxGetCharge(r) <= 0) {
      return kMay;
    }
    return kNone;
  }

  // Decides by valence. A pyridine N (two bonds, neutral) needs a double bond; a pyrrole N with
  // its hydrogen counted has degree 3 and no charge, so it does not. A ring carbon that already
  // carries C=O is excluded by has_double_.
  bool NeedsDouble(int a) const {
    if (has_double_[a]) return false;
    const AtomRec* r = QvxAtom(slot_, a);
    int charge = QvxGetCharge(r);
    switch (r->atom_code) {
      case 0x8005:  // B
        return false;
      case kCodeC:
        return charge == 0;
      case kCodeN:
      case 0x800F:  // P
      case 0x8021:  // As
        return (degree_[a] == 2 && charge == 0) || (degree_[a] == 3 && charge == 1);
      case kCodeO:
      case kCodeS:
      case 0x8022:  // Se
      case 0x8034:  // Te
        return degree_[a] == 2 && charge == 1;
      default:
        return false;
    }
  }

  int FreePartners(int a) const {
    int n = 0;
    for (auto& [y, b] : adj_[a]) n += need_[y] && !match_[y];
    return n;
  }

  // Backtracking search that takes the unpaired kMust atom with the fewest free partners, so dead
  // ends show early. Success leaves the pairs in match_; failure undoes them, which lets the
  // caller try again from a clean state. In benzene three pairings suffice.
  bool Solve(const std::vector<int>& system) {
    int best = 0, fewest = INT_MAX;
    for (int a : system) {
      if (need_[a] != kMust || match_[a]) continue;
      int c = FreePartners(a);
      if (c < fewest) {
        best = a;
        fewest = c;
      }
    }
    if (!best) return true;
    // steps_ is shared by the whole recursion, which bounds the search on large fused systems.
    if (fewest == 0 || ++steps_ > kStepLimit) return false;
    for (auto& [y, b] : adj_[best]) {
      if (!need_[y] || match_[y]) continue;
      match_[best] = match_[y] = b;
      if (Solve(system)) return true;
      match_[best] = match_[y] = 0;
    }
    return false;
  }

  // A bare aromatic N with two bonds may be one whose hydrogen the notation
  // did not carry (pyrrole's N-H); it is tried without its double bond.
  bool SolveDroppingNitrogens(const std::vector<int>& system) {
    if (Solve(system)) return true;
    std::vector<int> candidates;
    for (int a : system) {
      if (need_[a] == kMust && QvxAtom(slot_, a)->atom_code == kCodeN && degree_[a] == 2) {
        candidates.push_back(a);
      }
    }
    for (int a : candidates) {
      need_[a] = kNone;
      steps_ = 0;
      if (Solve(system)) return true;
      need_[a] = kMust;
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      for (std::size_t j = i + 1; j < candidates.size(); ++j) {
        need_[candidates[i]] = need_[candidates[j]] = kNone;
        steps_ = 0;
        if (Solve(system)) return true;
        need_[candidates[i]] = need_[candidates[j]] = kMust;
      }
    }
    return false;
  }

  void System(const std::vector<int>& system) {
    steps_ = 0;
    if (!SolveDroppingNitrogens(system)) {
      for (int a : system) match_[a] = 0;
      return;
    }
    for (int a : system) {
      for (auto& [y, b] : adj_[a]) {
        // Each bond is visited from both ends with the same result, because both paired atoms hold
        // its index.
        QvxBond(slot_, b)->bond_type = match_[a] == b ? kBondDouble : kBondSingle;
      }
    }
  }

  int16_t slot_;
  int na_ = 0;
  long steps_ = 0;
  // For each atom, pairs of neighbour and bond index, aromatic bonds only.
  std::vector<std::vector<std::pair<int, int>>> adj_;
  std::vector<int> degree_;
  std::vector<char> has_double_, need_;
  // Index of the bond chosen as double, or 0 while unpaired; bond indices start at 1.
  std::vector<int> match_;
};

}  // namespace

void KekulizeAromatic(int16_t slot) { Kekule(slot).Run(); }

void KekulizeAromaticBonds(int16_t slot) {
  int na = QvxAtomCount(slot);
  for (int i = 1; i <= QvxBondCount(slot); ++i) {
    const BondRec* b = QvxBond(slot, i);
    if (b->bond_type != kBondAromSingle) continue;
    if (b->atom1 >= 1 && b->atom1 <= na) QvxAtom(slot, b->atom1)->ring_flags |= kAromaticAtom;
    if (b->atom2 >= 1 && b->atom2 <= na) QvxAtom(slot, b->atom2)->ring_flags |= kAromaticAtom;
  }
  // All marks must be set by now, since the constructor uses a bond only if both its atoms are
  // marked.
  KekulizeAromatic(slot);
}

void DemoteChainAromaticBonds(int16_t slot) {
  for (int i = 1; i <= QvxBondCount(slot); ++i) {
    BondRec* b = QvxBond(slot, i);
    // Bit 0 must already be set on ring bonds; without it a ring's aromatic bonds would be demoted
    // too.
    if (b->bond_ring & 1) continue;
    if (b->bond_type == kBondAromDouble) b->bond_type = kBondDouble;
    if (b->bond_type == kBondAromSingle) b->bond_type = kBondSingle;
  }
}

}  // namespace fyfmt
