// SMILES writer: the text of the shared walk's token list, aromatic atoms in
// lower case, ring closures as digits 1 to 9 and 0.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/line_walk.h"
#include "converter/formats/out_file.h"
#include "converter/formats/smiles.h"
#include "converter/perception/stereo.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace {

constexpr int kRingEntries = 10;

bool x_start = true;

using fyfmt::LineWalk;

class Writer {
 public:
  explicit Writer(int16_t slot) : slot_(slot), walk_(slot) {}

  // 0 written; -1 when the molecule cannot be written as this dialect's
  // SMILES without becoming another molecule.
  int Text(std::string* out) {
    for (int components = 0;; ++components) {
      int start = walk_.StartAtom(x_start);
      if (!start) break;
      walk_.ChooseClosures(start);
      std::vector<int> tokens = walk_.Order(start, false);
      if (components) out->push_back('.');
      if (!Render(tokens, out)) return -1;
    }
    for (int a = 1; a <= walk_.atoms(); ++a) {
      if (walk_.Written(a)) continue;
      // Every atom of a component has five or more bonds: no start atom.
      if (walk_.Degree(a)) return -1;
      out->push_back('.');
      if (!AtomText(a, out)) return -1;
    }
    return 0;
  }

 private:
  AtomRec* Atom(int a) const { return QvxAtom(slot_, a); }
  BondRec* Bond(int b) const { return QvxBond(slot_, b); }

  bool Render(const std::vector<int>& tokens, std::string* out) {
    for (auto& e : ring_) e = {0, 0};
    for (int t : tokens) {
      switch (t) {
        case fyfmt::kWalkBranchOpen: out->push_back('('); break;
        case fyfmt::kWalkBranchClose: out->push_back(')'); break;
        case fyfmt::kWalkDouble: out->push_back('='); break;
        case fyfmt::kWalkTriple: out->push_back('#'); break;
        case fyfmt::kWalkBackslash: out->push_back('\\'); break;
        case fyfmt::kWalkSlash: out->push_back('/'); break;
        default:
          if (!AtomText(t, out)) return false;
      }
    }
    return true;
  }

  bool Aromatic(int a) const {
    for (int b : walk_.BondsAt(a)) {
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
    for (int b : walk_.BondsAt(n)) {
      if (!walk_.IsClosure(b)) continue;
      int other = walk_.Other(b, n);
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
  LineWalk walk_;
  RingEntry ring_[kRingEntries] = {};
};

}  // namespace

void QvxSmilesSetXStart(int on) { x_start = on != 0; }

int QvxWriteSmiles(int16_t slot, const char* path, int multi) {
  std::string text;
  int rc = QvxHeader(slot) ? Writer(slot).Text(&text) : 0;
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
