// SLN writer: the shared walk's order, symbols in upper case, ":" for
// aromatic bonds, ring closures as SLN numbers ("C[1]...(@1)") and the
// coordinates in an attribute block.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/line_walk.h"
#include "converter/formats/out_file.h"
#include "converter/formats/sln.h"
#include "converter/formats/written_aromaticity.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace {

using fyfmt::LineWalk;

class Writer {
 public:
  explicit Writer(int16_t slot) : slot_(slot), walk_(slot), number_(walk_.atoms() + 1, 0) {
    for (int i = 1; i <= walk_.atoms(); ++i) three_d_ = three_d_ || QvxAtom(slot, i)->z != 0;
  }

  // 0 written; -1 when the molecule cannot be written without losing bonds.
  int Text(std::string* out) {
    for (int components = 0;; ++components) {
      int start = walk_.StartAtom(false);
      if (!start) break;
      walk_.ChooseClosures(start);
      std::vector<int> tokens = walk_.Order(start, true);
      if (components) out->push_back('.');
      for (int t : tokens) {
        switch (t) {
          case fyfmt::kWalkBranchOpen: out->push_back('('); break;
          case fyfmt::kWalkBranchClose: out->push_back(')'); break;
          case fyfmt::kWalkDouble: out->push_back('='); break;
          case fyfmt::kWalkTriple: out->push_back('#'); break;
          case fyfmt::kWalkAromatic: out->push_back(':'); break;
          case fyfmt::kWalkBackslash:
          case fyfmt::kWalkSlash: break;
          default: AtomText(t, out);
        }
      }
    }
    for (int a = 1; a <= walk_.atoms(); ++a) {
      if (walk_.Written(a)) continue;
      // Every atom of a component has five or more bonds: the walk found no
      // start atom, and writing its atoms alone would drop all its bonds.
      if (walk_.Degree(a)) return -1;
      out->push_back('.');
      AtomText(a, out);
    }
    *out += std::string("<type=small_molecule; ") + (three_d_ ? "coord3d=" : "coord2d=") + coords_ + ">";
    return 0;
  }

 private:
  void Tuple(const AtomRec* a) {
    char t[96];
    if (three_d_) {
      std::snprintf(t, sizeof t, "(%.4lf,%.4lf,%.4lf)", a->x / 10000.0, a->y / 10000.0, a->z / 10000.0);
    } else {
      std::snprintf(t, sizeof t, "(%.4lf,%.4lf)", a->x / 10000.0, a->y / 10000.0);
    }
    if (!coords_.empty()) coords_.push_back(',');
    coords_ += t;
  }

  static char BondChar(const BondRec* b) {
    switch (b->bond_type) {
      case kBondDouble: return '=';
      case kBondTriple: return '#';
      case kBondAromSingle:
      case kBondAromDouble: return ':';
      default: return '-';
    }
  }

  void AtomText(int n, std::string* out) {
    const AtomRec* atom = QvxAtom(slot_, n);
    int hydrogens = atom->hydrogens >> 4;
    // The reader matches tuples by a key that counts the atom and then its
    // hydrogens: each counted hydrogen gets a tuple too, at the atom's place.
    Tuple(atom);
    for (int h = 0; h < hydrogens; ++h) Tuple(atom);
    AtomRec copy = *atom;
    if (copy.atom_code == kCodeD || copy.atom_code == kCodeT) {
      copy.mass = copy.atom_code == kCodeD ? 2 : 3;
      copy.atom_code = kCodeH;
    }
    char sym[4] = {0};
    QvxElementSymbol(&copy, sym);
    sym[3] = 0;
    if (!sym[0]) std::strcpy(sym, "Any");
    for (int k = 0; sym[k]; ++k) {
      char& c = sym[k];
      if (k == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (k > 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (copy.atom_code == kCodeH) out->push_back('-');
    *out += sym;
    // Closures to atoms written before close here; one SLN number opens
    // all closures to atoms still to come.
    std::string closings;
    bool opens = false;
    for (int b : walk_.BondsAt(n)) {
      if (!walk_.IsClosure(b)) continue;
      int other = walk_.Other(b, n);
      if (number_[other]) {
        char c = BondChar(QvxBond(slot_, b));
        closings += c == '-' ? "(@" + std::to_string(number_[other]) + ")"
                             : std::string("(") + c + "@" + std::to_string(number_[other]) + ")";
      } else {
        opens = true;
      }
    }
    if (opens) number_[n] = ++counter_;
    int charge = QvxGetCharge(&copy);
    std::vector<std::string> items;
    char item[48];
    if (charge) {
      std::snprintf(item, sizeof item, charge > 0 ? "+%d" : "%d", charge);
      items.push_back(item);
    }
    if (copy.mass) {
      std::snprintf(item, sizeof item, "i=%d", copy.mass);
      items.push_back(item);
    }
    if (copy.partial_charge != 0) {
      std::snprintf(item, sizeof item, "fcharge=%.4lf", static_cast<double>(copy.partial_charge));
      items.push_back(item);
    }
    if (opens || !items.empty()) {
      out->push_back('[');
      if (opens) *out += std::to_string(number_[n]);
      for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out->push_back(';');
        else if (opens) out->push_back(':');
        *out += items[i];
      }
      out->push_back(']');
    }
    if (hydrogens == 1) out->push_back('H');
    if (hydrogens > 1) *out += "H" + std::to_string(hydrogens);
    *out += closings;
  }

  int16_t slot_;
  LineWalk walk_;
  std::vector<int> number_;  // SLN number of each written atom that opens closures
  int counter_ = 0;
  bool three_d_ = false;
  std::string coords_;
};

}  // namespace

int QvxWriteSln(int16_t slot, const char* path) {
  std::string text;
  {
    fyfmt::AromaticAsWritten aromatic(slot);
    // Nothing is written for a molecule that would come out different.
    if (QvxHeader(slot) && Writer(slot).Text(&text) != 0) return -1;
  }
  fyfmt::OutFile out;
  if (!out.Open(path, true)) return -1;
  out.Write(text.data(), text.size());
  return out.Close();
}
