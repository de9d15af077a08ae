// SMILES writer. The atom order is not canonical: a start-atom rule, then a
// depth-first walk that prefers aromatic, triple and double bonds and, among
// bonds of one type, the far atom that closes more rings. A first walk picks
// the ring-closure bonds, a second one gives the order of atoms, branches and
// bond symbols, and the text is made from that list.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/out_file.h"
#include "converter/formats/smiles.h"
#include "converter/perception/stereo.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace {

constexpr int16_t kWritten = 0x4000;
constexpr uint16_t kTraversed = 0x4000;
constexpr uint16_t kClosure = 0x2000;
constexpr uint8_t kVisited = 0x40;
constexpr uint16_t kCodeX = 0x8000 | 203;
constexpr int kRingEntries = 10;

enum Token : int { kBranchOpen = -1, kBranchClose = -2, kDouble = -12, kTriple = -13,
                   kBackslash = -21, kSlash = -22 };

bool x_start = true;

class Walk {
 public:
  explicit Walk(int16_t slot) : slot_(slot) {
    na_ = QvxAtomCount(slot);
    int nb = QvxBondCount(slot);
    at_.resize(na_ + 1);
    for (int i = 1; i <= nb; ++i) {
      const BondRec* b = QvxBond(slot, i);
      if (b->atom1 < 1 || b->atom1 > na_ || b->atom2 < 1 || b->atom2 > na_) continue;
      if (b->atom1 == b->atom2) continue;
      at_[b->atom1].push_back(i);
      at_[b->atom2].push_back(i);
      bonds_.push_back(i);
    }
  }

  // 0 written; -1 when the molecule cannot be written as this dialect's
  // SMILES without becoming another molecule.
  int Text(std::string* out) {
    QvxClearAtomMarks(slot_);
    QvxClearBondMarks(slot_);
    QvxMaskAtomRingFlags(slot_, kVisited);
    for (int components = 0;; ++components) {
      int start = StartAtom();
      if (!start) break;
      ChooseClosures(start);
      std::vector<int> tokens = Order(start);
      if (components) out->push_back('.');
      if (!Render(tokens, out)) return -1;
    }
    for (int a = 1; a <= na_; ++a) {
      if (Atom(a)->mark & kWritten) continue;
      // Every atom of a component has five or more bonds: no start atom.
      if (Degree(a)) return -1;
      out->push_back('.');
      if (!AtomText(a, out)) return -1;
    }
    return 0;
  }

 private:
  AtomRec* Atom(int a) const { return QvxAtom(slot_, a); }
  BondRec* Bond(int b) const { return QvxBond(slot_, b); }
  int Other(int b, int a) const {
    const BondRec* r = Bond(b);
    return r->atom1 == a ? r->atom2 : r->atom1;
  }
  int Degree(int a) const {
    int n = 0;
    for (int b : at_[a]) n += Bond(b)->mark == 0;
    return n;
  }
  bool AnyUntraversed() const {
    for (int b : bonds_) {
      if (Bond(b)->mark == 0) return true;
    }
    return false;
  }
  bool Visited(int a) const { return Atom(a)->ring_flags & kVisited; }
  void Visit(int a) {
    Atom(a)->ring_flags |= kVisited;
    Atom(a)->mark = static_cast<int16_t>(Atom(a)->mark | kWritten);
  }

  int StartAtom() const {
    if (x_start) {
      for (int a = 1; a <= na_; ++a) {
        if (!(Atom(a)->mark & kWritten) && Atom(a)->atom_code == kCodeX) return a;
      }
    }
    for (int k = 1; k <= 4; ++k) {
      for (int a = 1; a <= na_; ++a) {
        if (!(Atom(a)->mark & kWritten) && Degree(a) == k) return a;
      }
    }
    return 0;
  }

  void MarkClosures(int a) {
    for (int b : at_[a]) {
      if (Bond(b)->mark == 0 && Visited(Other(b, a))) Bond(b)->mark = kClosure;
    }
  }

  int NextBond(int a) {
    int best = 0, best_score = -1;
    for (int b : at_[a]) {
      if (Bond(b)->mark != 0) continue;
      int far = Other(b, a), c = 0;
      for (int f : at_[far]) {
        if (f == b || Bond(f)->mark == kTraversed) continue;
        if (Bond(f)->mark == kClosure || Visited(Other(f, far))) ++c;
      }
      int score = (Bond(b)->bond_type * 8) | c;
      if (score > best_score) {
        best = b;
        best_score = score;
      }
    }
    if (best) Bond(best)->mark = kTraversed;
    return best;
  }

  void ChooseClosures(int start) {
    int current = start;
    uint16_t counter = 0;
    std::vector<int> stack;
    // Marked before the walk, so that a lone start atom counts as written.
    Visit(current);
    while (AnyUntraversed()) {
      Visit(current);
      MarkClosures(current);
      if (Degree(current) > 1) stack.push_back(current);
      int b = NextBond(current);
      if (!b) break;
      current = Other(b, current);
      Visit(current);
      Atom(current)->atom_key = ++counter;
      MarkClosures(current);
      bool done = false;
      while (Degree(current) == 0) {
        if (stack.empty()) {
          done = true;
          break;
        }
        current = stack.back();
        stack.pop_back();
      }
      if (done) break;
    }
    for (int b : bonds_) {
      if (Bond(b)->mark == kTraversed) Bond(b)->mark = 0;
    }
    QvxMaskAtomRingFlags(slot_, kVisited);
  }

  std::vector<int> Order(int start) {
    std::vector<int> tokens{start}, stack;
    int current = start;
    while (AnyUntraversed()) {
      if (Degree(current) > 1) {
        stack.push_back(current);
        tokens.push_back(kBranchOpen);
      }
      int b = NextBond(current);
      if (!b) break;
      current = Other(b, current);
      const BondRec* r = Bond(b);
      if (r->bond_type == kBondDouble) tokens.push_back(kDouble);
      if (r->bond_type == kBondTriple) tokens.push_back(kTriple);
      if (r->db_marks & 1) tokens.push_back(kBackslash);
      if (r->db_marks & 2) tokens.push_back(kSlash);
      tokens.push_back(current);
      bool done = false;
      while (Degree(current) == 0) {
        if (stack.empty()) {
          done = true;
          break;
        }
        current = stack.back();
        stack.pop_back();
        tokens.push_back(kBranchClose);
      }
      if (done) break;
    }
    return tokens;
  }

  bool Render(const std::vector<int>& tokens, std::string* out) {
    for (auto& e : ring_) e = {0, 0};
    for (int t : tokens) {
      switch (t) {
        case kBranchOpen: out->push_back('('); break;
        case kBranchClose: out->push_back(')'); break;
        case kDouble: out->push_back('='); break;
        case kTriple: out->push_back('#'); break;
        case kBackslash: out->push_back('\\'); break;
        case kSlash: out->push_back('/'); break;
        default:
          if (!AtomText(t, out)) return false;
      }
    }
    return true;
  }

  bool Aromatic(int a) const {
    for (int b : at_[a]) {
      if (Bond(b)->bond_type & (kBondAromSingle | kBondAromDouble)) return true;
    }
    return false;
  }

  bool AtomText(int n, std::string* out) {
    AtomRec copy = *Atom(n);
    if (copy.atom_code == kCodeD || copy.atom_code == kCodeT) {
      copy.mass = copy.atom_code == kCodeD ? 2 : 3;
      copy.atom_code = kCodeH;
    }
    char sym[4] = {0};
    QvxElementSymbol(&copy, sym);
    sym[2] = 0;
    bool aromatic = Aromatic(n);
    for (int k = 0; k < 2 && sym[k]; ++k) {
      char c = sym[k];
      if (aromatic || k == 1) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      } else if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
      }
      sym[k] = c;
    }
    // An atom without a symbol would leave a hole in the string.
    if (!sym[0]) std::strcpy(sym, "*");
    int charge = QvxGetCharge(&copy);
    int clock = QvxClockOrder(slot_, n);
    bool two = sym[1] != 0;
    bool bracket = std::strchr("HRXGMW*", sym[0]) != nullptr ||
                   (two && std::strcmp(sym, "Cl") != 0 && std::strcmp(sym, "Br") != 0) ||
                   charge != 0 || copy.mass != 0 || clock != 0;
    if (!bracket) {
      *out += sym;
    } else {
      char text[32];
      int k = 0;
      text[k++] = '[';
      if (copy.mass) k += std::snprintf(text + k, sizeof text - k, "%d", copy.mass);
      k += std::snprintf(text + k, sizeof text - k, "%s", sym);
      if (clock) {
        int ref = QvxCalcRefno(slot_, n);
        if (ref == 1) k += std::snprintf(text + k, sizeof text - k, "@@");
        if (ref == 2) k += std::snprintf(text + k, sizeof text - k, "@");
      }
      if (charge == 1) k += std::snprintf(text + k, sizeof text - k, "+");
      else if (charge > 1) k += std::snprintf(text + k, sizeof text - k, "+%d", charge);
      else if (charge == -1) k += std::snprintf(text + k, sizeof text - k, "-");
      else if (charge < -1) k += std::snprintf(text + k, sizeof text - k, "%d", charge);
      std::snprintf(text + k, sizeof text - k, "]");
      *out += text;
    }
    return RingDigits(n, out);
  }

  // A closing digit must pair with the bond's own far atom: another closure
  // waiting for this atom belongs to a different bond.
  bool RingDigits(int n, std::string* out) {
    for (int b : at_[n]) {
      if (Bond(b)->mark != kClosure) continue;
      int other = Other(b, n);
      int entry = 0;
      for (int k = 0; k < kRingEntries && !entry; ++k) {
        if (ring_[k].target == n && ring_[k].opener == other) entry = k + 1;
      }
      if (entry) {
        ring_[entry - 1] = {0, 0};
      } else {
        for (int k = 0; k < kRingEntries && !entry; ++k) {
          if (!ring_[k].target) entry = k + 1;
        }
        // An eleventh open closure has no digit: the ring would be lost.
        if (!entry) return false;
        ring_[entry - 1] = {n, other};
      }
      out->push_back(static_cast<char>('0' + entry % 10));
    }
    return true;
  }

  struct RingEntry {
    int opener, target;
  };

  int16_t slot_;
  int na_ = 0;
  std::vector<std::vector<int>> at_;
  std::vector<int> bonds_;
  RingEntry ring_[kRingEntries] = {};
};

}  // namespace

void QvxSmilesSetXStart(int on) { x_start = on != 0; }

int QvxWriteSmiles(int16_t slot, const char* path, int multi) {
  std::string text;
  int rc = QvxHeader(slot) ? Walk(slot).Text(&text) : 0;
  // Nothing is written for a molecule that would come out different.
  if (rc != 0) return -1;
  fyfmt::OutFile out;
  if (!out.Open(path, true, multi != 0)) return -1;
  out.Write(text.data(), text.size());
  if (multi) {
    char name[kMolNameSize + 1] = {0};
    QvxGetName(slot, name);
    if (static_cast<unsigned char>(name[0]) > ' ') out.Printf(" %s", name);
    out.Byte('\n');
  } else {
    out.Byte(0);
  }
  return out.Close();
}
