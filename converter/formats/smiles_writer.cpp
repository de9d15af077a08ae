// SMILES writer: the text of the shared walk's token list, aromatic atoms in
// lower case, ring closures as digits 1 to 9 and 0.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "converter/formats/double_bond_config.h"
#include "converter/formats/line_walk.h"
#include "converter/formats/molfile.h"
#include "converter/formats/organic_valences.h"
#include "converter/formats/out_file.h"
#include "converter/formats/smiles.h"
#include "converter/formats/written_aromaticity.h"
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
    const bool from_line_notation = HasLineMarks();
    for (int components = 0;; ++components) {
      int start = walk_.StartAtom(x_start);
      if (!start) break;
      walk_.ChooseClosures(start);
      // A molecule read from a line notation keeps the marks it was given;
      // any other gives its double bonds the configuration of its drawing.
      if (!from_line_notation) MarkFromLayout();
      std::vector<int> tokens = walk_.Order(start, false);
      if (components) out->push_back('.');
      if (!Render(tokens, out)) return -1;
    }
    for (int a = 1; a <= walk_.atoms(); ++a) {
      if (walk_.Written(a)) continue;
      // Every atom of a component has five or more bonds: no start atom.
      if (walk_.Degree(a)) return -1;
      // The dot parts components: a molecule of one atom starts with it.
      if (!out->empty()) out->push_back('.');
      if (!AtomText(a, out)) return -1;
    }
    return 0;
  }

 private:
  bool HasLineMarks() const {
    for (int b = 1; b <= QvxBondCount(slot_); ++b) {
      if (Bond(b)->db_marks & 3) return true;
    }
    return false;
  }

  // The untraversed bonds of the component are written as bond symbols;
  // its ring closures become digits, whose mark stands before the opening
  // digit (a ring double bond may have no other single bond to carry it).
  void MarkFromLayout() {
    std::vector<char> markable(static_cast<size_t>(QvxBondCount(slot_)) + 1, 0);
    for (int b = 1; b <= QvxBondCount(slot_); ++b) {
      markable[static_cast<size_t>(b)] = Bond(b)->mark == 0 || walk_.IsClosure(b);
    }
    fyfmt::MarksFromLayout(slot_, markable);
  }

  AtomRec* Atom(int a) const { return QvxAtom(slot_, a); }
  BondRec* Bond(int b) const { return QvxBond(slot_, b); }

  bool Render(const std::vector<int>& tokens, std::string* out) {
    for (auto& e : ring_) e = {0, 0};
    position_.assign(static_cast<size_t>(walk_.atoms()) + 1, -1);
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i] > 0) position_[static_cast<size_t>(tokens[i])] = static_cast<int>(i);
    }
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

  // Bond orders of the atom's Kekule form: the aromatic types keep the
  // single or double bond they were perceived from.
  int OrderSum(int a) const {
    int sum = 0;
    for (int b : walk_.BondsAt(a)) {
      uint16_t t = Bond(b)->bond_type;
      sum += t == kBondDouble || t == kBondAromDouble ? 2 : t == kBondTriple ? 3 : 1;
    }
    return sum;
  }

  static const int* Valences(const char* sym) { return fyfmt::OrganicValences(sym); }

  // Hydrogens the atom carries: those folded from explicit atoms or given
  // by a notation, or else what the first of its usual valences that its
  // bonds fit leaves free.
  int Hydrogens(int a, const AtomRec& atom, const char* sym) const {
    int given = atom.hydrogens >> 4;
    // A valence the atom was given (a molfile's valence field, a SMILES
    // bracket count) says how many hydrogens fill it.
    if (int field = QvxMolfileValence(&atom)) {
      int free = (field == 15 ? 0 : field) - OrderSum(a);
      if (free >= 0) return free > given ? free : given;
    }
    const int* valences = Valences(sym);
    // Metals and the rest get only the hydrogens they were given.
    if (!valences) return given;
    int charge = QvxGetCharge(&atom);
    // Carbon loses a hydrogen to either charge, boron gains one for a
    // negative charge; the others follow the charge (NH4+, OH-).
    int shift = atom.atom_code == kCodeC ? -(charge < 0 ? -charge : charge)
                : atom.atom_code == 0x8005 ? -charge
                                           : charge;
    int radical = QvxGetRadical(&atom);
    shift -= radical == 2 ? 1 : radical ? 2 : 0;
    int sum = OrderSum(a), free = 0;
    for (int k = 0; k < 4 && valences[k]; ++k) {
      if (valences[k] + shift >= sum) {
        free = valences[k] + shift - sum;
        break;
      }
    }
    return free > given ? free : given;
  }

  // The hydrogens a reader gives the atom written without brackets, -1
  // when it cannot be written so (not an element that stands bare, or more
  // bonds than its highest usual valence).
  int BareHydrogens(int a, const char* sym, bool aromatic) const {
    const int* valences = Valences(sym);
    if (!valences) return -1;
    int sum = OrderSum(a);
    for (int k = 0; k < 4 && valences[k]; ++k) {
      if (valences[k] < sum) continue;
      // An aromatic atom other than carbon takes no hydrogen unless told.
      if (aromatic && std::strcmp(sym, "C") != 0) return 0;
      return valences[k] - sum;
    }
    return -1;
  }

  bool AtomText(int n, std::string* out) {
    AtomRec copy = *Atom(n);
    if (copy.atom_code == kCodeD || copy.atom_code == kCodeT) {
      copy.mass = copy.atom_code == kCodeD ? 2 : 3;
      copy.atom_code = kCodeH;
    }
    char sym[4] = {0};
    QvxElementSymbol(&copy, sym);
    // Elements beyond the table (thorium, uranium) are kept by their label.
    char label[sizeof copy.label + 1] = {0};
    std::memcpy(label, copy.label, sizeof copy.label);
    if (!copy.atom_code && QvxIsHeavyElementSymbol(label)) {
      sym[0] = label[0];
      sym[1] = label[1];
    }
    sym[2] = 0;
    if (sym[1] >= 'A' && sym[1] <= 'Z') sym[1] = static_cast<char>(sym[1] - 'A' + 'a');
    bool aromatic = Aromatic(n);
    char plain[4] = {sym[0], sym[1], 0, 0};
    int hydrogens = Hydrogens(n, copy, plain);
    int bare = BareHydrogens(n, plain, aromatic);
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
    // Only B, C, N, O, P, S, F, Cl, Br and I stand bare, and only with the
    // hydrogens a reader would give them: anything else is bracketed with
    // its hydrogen count, so that other programs read the same molecule.
    bool bracket = bare < 0 || bare != hydrogens || std::strcmp(sym, "*") == 0 || charge != 0 ||
                   copy.mass != 0 || clock != 0;
    if (!bracket) {
      *out += sym;
    } else {
      char text[32];
      int k = 0;
      text[k++] = '[';
      if (copy.mass) k += std::snprintf(text + k, sizeof text - k, "%d", copy.mass);
      k += std::snprintf(text + k, sizeof text - k, "%s", sym);
      if (clock) {
        int ref = WrittenParity(n, clock & 3);
        if (ref == 1) k += std::snprintf(text + k, sizeof text - k, "@@");
        if (ref == 2) k += std::snprintf(text + k, sizeof text - k, "@");
      }
      if (hydrogens == 1) k += std::snprintf(text + k, sizeof text - k, "H");
      if (hydrogens > 1) k += std::snprintf(text + k, sizeof text - k, "H%d", hydrogens);
      if (charge == 1) k += std::snprintf(text + k, sizeof text - k, "+");
      else if (charge > 1) k += std::snprintf(text + k, sizeof text - k, "+%d", charge);
      else if (charge == -1) k += std::snprintf(text + k, sizeof text - k, "-");
      else if (charge < -1) k += std::snprintf(text + k, sizeof text - k, "%d", charge);
      std::snprintf(text + k, sizeof text - k, "]");
      *out += text;
    }
    return RingDigits(n, out);
  }

  // "@" and "@@" follow the bonds in the order written: the atom before,
  // the bracket's hydrogen, the closure digits (written in the order of the
  // atom's closure bonds), then the branches and the next atom. `clock` is
  // the hand in atom-number order with the centre for its hydrogen; an odd
  // rearrangement between the two orders turns it over.
  int WrittenParity(int n, int clock) const {
    std::vector<int> before, closures, after;
    for (int b : walk_.BondsAt(n)) {
      int other = walk_.Other(b, n);
      if (walk_.IsClosure(b)) {
        closures.push_back(other);
      } else if (other >= 1 && other < static_cast<int>(position_.size()) &&
                 position_[static_cast<size_t>(other)] >= 0 &&
                 position_[static_cast<size_t>(other)] < position_[static_cast<size_t>(n)]) {
        before.push_back(other);
      } else {
        after.push_back(other);
      }
    }
    auto written_first = [&](int a, int b) {
      return position_[static_cast<size_t>(a)] < position_[static_cast<size_t>(b)];
    };
    std::sort(after.begin(), after.end(), written_first);
    std::vector<int> order = before;
    if (before.size() + closures.size() + after.size() == 3) order.push_back(n);
    order.insert(order.end(), closures.begin(), closures.end());
    order.insert(order.end(), after.begin(), after.end());
    if (order.size() != 4) return 0;
    int inversions = 0;
    for (size_t i = 0; i < 4; ++i) {
      for (size_t j = i + 1; j < 4; ++j) inversions += order[i] > order[j];
    }
    return inversions % 2 ? clock ^ 3 : clock;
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
        // A double or triple bond closing a ring says so where it opens;
        // a bare digit would make it single.
        if (Bond(b)->bond_type == kBondDouble) out->push_back('=');
        if (Bond(b)->bond_type == kBondTriple) out->push_back('#');
        // A direction mark reads as if the closing atom came next: the
        // bond's mark as from this atom to the other.
        uint16_t marks = Bond(b)->db_marks & 3;
        if (Bond(b)->atom1 != n) marks = static_cast<uint16_t>(((marks & 1) << 1) | ((marks & 2) >> 1));
        if (marks & 1) out->push_back('\\');
        if (marks & 2) out->push_back('/');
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
  std::vector<int> position_;  // each atom's place among the tokens, -1 unwritten
};

}  // namespace

void QvxSmilesSetXStart(int on) { x_start = on != 0; }

namespace {
// Only b, c, n, o, p and s may be written aromatic. A molecule with
// another element on an aromatic bond (or, when odd is set on entry, any
// molecule) is written in its Kekule form: the aromatic bond types keep the
// single or double bond they came from.
std::vector<uint16_t> KekuleForOddAromatics(int16_t slot, bool odd) {
  std::vector<uint16_t> saved;
  for (int i = 1; i <= QvxBondCount(slot) && !odd; ++i) {
    const BondRec* b = QvxBond(slot, i);
    if (!(b->bond_type & (kBondAromSingle | kBondAromDouble))) continue;
    for (int end : {b->atom1, b->atom2}) {
      const AtomRec* a = QvxAtom(slot, end);
      uint16_t c = a->atom_code;
      if (c != 0x8005 && c != kCodeC && c != kCodeN && c != kCodeO && c != 0x800F && c != kCodeS) odd = true;
    }
  }
  if (!odd) return saved;
  for (int i = 1; i <= QvxBondCount(slot); ++i) {
    BondRec* b = QvxBond(slot, i);
    saved.push_back(b->bond_type);
    if (b->bond_type == kBondAromSingle) b->bond_type = kBondSingle;
    if (b->bond_type == kBondAromDouble) b->bond_type = kBondDouble;
  }
  return saved;
}
}  // namespace

int QvxWriteSmiles(int16_t slot, const char* path, int multi) {
  std::string text;
  if (QvxSmilesText(slot, multi, &text) != 0) return -1;
  fyfmt::OutFile out;
  if (!out.Open(path, true, multi != 0)) return -1;
  out.Write(text.data(), text.size());
  return out.Close();
}

int QvxSmilesText(int16_t slot, int multi, std::string* out) {
  std::string text;
  // A ring closed by a saturated carbon (fluorene's CH2) cannot be written
  // aromatic; the whole molecule then goes out in its Kekule form, since a
  // single bond written between two aromatic atoms would be read aromatic.
  // A ring N-H is written "[nH]", which says where its hydrogen stands.
  fyfmt::AromaticAsWritten aromatic(slot, fyfmt::RingHydrogens::kSaid);
  std::vector<uint16_t> saved =
      QvxHeader(slot) ? KekuleForOddAromatics(slot, aromatic.changed()) : std::vector<uint16_t>();
  // The marks the writer gives from the drawing are its own: the slot keeps
  // those it had.
  std::vector<uint16_t> marks;
  for (int i = 1; QvxHeader(slot) && i <= QvxBondCount(slot); ++i) marks.push_back(QvxBond(slot, i)->db_marks);
  int rc = QvxHeader(slot) ? Writer(slot).Text(&text) : 0;
  for (size_t i = 0; i < saved.size(); ++i) QvxBond(slot, static_cast<int>(i + 1))->bond_type = saved[i];
  for (size_t i = 0; i < marks.size(); ++i) QvxBond(slot, static_cast<int>(i + 1))->db_marks = marks[i];
  // Nothing is written for a molecule that would come out different.
  if (rc != 0) return -1;
  if (multi) {
    char name[kMolNameSize + 1] = {0};
    QvxGetName(slot, name);
    if (static_cast<unsigned char>(name[0]) > ' ') text += std::string(" ") + name;
    text.push_back('\n');
  } else {
    text.push_back('\0');
  }
  *out = std::move(text);
  return 0;
}
