// HIN reader. Tokens are split at blanks only. Serial numbers restart in
// every molecule, so an atom's key is its serial plus the atoms read up to
// the previous "endmol". A bond is made once, when the second of its two
// atoms is read.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "converter/formats/aromatic_kekule.h"
#include "converter/formats/charge_from_bonds.h"
#include "converter/formats/hin.h"
#include "converter/formats/post_read.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/text_columns.h"
#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/messages.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_fields.h"

namespace {

constexpr int kLineChars = 119;
constexpr size_t kTokens = 32;

std::vector<std::string> BlankTokens(const char* line) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = line;; ++p) {
    if (*p == ' ' || !*p) {
      if (!cur.empty() && out.size() < kTokens) out.push_back(cur);
      cur.clear();
      if (!*p) break;
    } else {
      cur.push_back(*p);
    }
  }
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Lines up to the first empty one, without comments; *number counts
// every line read.
bool NextLine(FileBuffer* b, char* line, int* number = nullptr) {
  for (;;) {
    if (HbReadLine(b, line, kLineChars) <= 0) return false;
    if (number) ++*number;
    if (line[0] != ';') return true;
  }
}

bool WholeInt(const std::string& t) {
  size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
  if (i >= t.size()) return false;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

bool WholeReal(const std::string& t) {
  size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
  int digits = 0, points = 0, exponent = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !exponent) {
      ++points;
    } else if ((c == 'e' || c == 'E') && digits && !exponent && i + 1 < t.size()) {
      exponent = 1;
      if (t[i + 1] == '-' || t[i + 1] == '+') ++i;
    } else {
      return false;
    }
  }
  return digits > 0 && points <= 1;
}

// An atom line as HIN gives it: "atom", serial, name, element, type,
// flags, charge, x, y, z, the count of partners, then serial and bond
// letter of each. A changed byte that shifts the fields (a blank in a
// name or a number) or leaves a field that is no number is damage: read
// on, it gives a blank element and coordinates out of other fields.
bool IsAtomLine(const std::vector<std::string>& t) {
  if (t.size() < 11 || !WholeInt(t[1]) || !QvxSymbolCode(t[3].c_str())) return false;
  for (size_t i = 6; i <= 9; ++i) {
    if (!WholeReal(t[i])) return false;
  }
  if (!WholeInt(t[10])) return false;
  long partners = fyfmt::LeadingInt(t[10].c_str());
  if (partners < 0 || t.size() != static_cast<size_t>(11 + 2 * partners)) return false;
  for (long i = 0; i < partners; ++i) {
    const std::string& letter = t[12 + 2 * i];
    if (!WholeInt(t[11 + 2 * i]) || letter.size() != 1 || !std::strchr("sdtaSDTA", letter[0])) return false;
  }
  return true;
}

uint16_t BondType(const std::string& letter) {
  switch (letter.empty() ? 's' : Lower(letter)[0]) {
    case 'a': return kBondAromSingle;
    case 'd': return kBondDouble;
    case 't': return kBondTriple;
    default: return kBondSingle;
  }
}

struct Reader {
  int16_t slot = 0;
  std::vector<long> keys{0};  // by atom number
  std::set<std::pair<int, int>> bonded;
  // Each partner listing of the molecule being read: (own key, partner
  // key) -> bond letter. Both atoms of a bond list it, with one letter.
  std::map<std::pair<long, long>, char> listed;
  long offset = 0;

  // Every bond of the molecule listed by both its atoms alike, to atoms
  // the molecule has.
  bool ListingsAgree() const {
    for (const auto& [pair, letter] : listed) {
      auto back = listed.find({pair.second, pair.first});
      if (back == listed.end() || (back->second | 0x20) != (letter | 0x20)) return false;
    }
    return true;
  }

  int FindKey(long key) const {
    for (size_t i = 1; i < keys.size(); ++i) {
      if (keys[i] == key) return static_cast<int>(i);
    }
    return 0;
  }

  bool Atom(const std::vector<std::string>& t) {
    MolHeader* h = QvxHeader(slot);
    if (h->atom_count >= QvxSlot(slot)->atom_capacity) return false;
    int n = ++h->atom_count;
    AtomRec* a = QvxAtom(slot, n);
    *a = AtomRec{};
    auto token = [&t](size_t i) { return i < t.size() ? t[i].c_str() : ""; };
    keys.push_back(fyfmt::LeadingInt(token(1)) + offset);
    if (uint16_t code = QvxSymbolCode(token(3))) {
      a->atom_code = code;
      a->hydrogens = static_cast<uint8_t>(QvxElementValence(a) & 0x0F);
    }
    double charge = fyfmt::LeadingReal(token(6));
    a->partial_charge = static_cast<float>(charge);
    QvxSetCharge(a, static_cast<int>(charge));
    a->x = fyfmt::StoreCoord(fyfmt::LeadingReal(token(7)), 10000);
    a->y = fyfmt::StoreCoord(fyfmt::LeadingReal(token(8)), 10000);
    a->z = fyfmt::StoreCoord(fyfmt::LeadingReal(token(9)), 10000);
    // Partners beyond the line's tokens are not guessed at.
    long partners = fyfmt::LeadingInt(token(10));
    int own = FindKey(keys.back());
    for (long i = 0; i < partners && 12 + 2 * i < static_cast<long>(t.size()); ++i) {
      listed[{keys.back(), fyfmt::LeadingInt(t[11 + 2 * i].c_str()) + offset}] = t[12 + 2 * i][0];
      int p = FindKey(fyfmt::LeadingInt(t[11 + 2 * i].c_str()) + offset);
      if (!own || !p || own == p) continue;
      if (!bonded.insert({std::min(own, p), std::max(own, p)}).second) continue;
      if (h->bond_count >= QvxSlot(slot)->bond_capacity && !QvxMemGrow(slot, 0, 32)) return false;
      h = QvxHeader(slot);
      BondRec* r = QvxBond(slot, ++h->bond_count);
      *r = BondRec{};
      r->atom1 = static_cast<uint16_t>(own);
      r->atom2 = static_cast<uint16_t>(p);
      r->bond_type = BondType(t[12 + 2 * i]);
    }
    return true;
  }
};

// Aromatic bonds still of type 8 at the atom.
bool OnAromaticBond(int16_t slot, int atom) {
  for (int i = 1; i <= QvxBondCount(slot); ++i) {
    const BondRec* b = QvxBond(slot, i);
    if (b->bond_type == kBondAromSingle && (b->atom1 == atom || b->atom2 == atom)) return true;
  }
  return false;
}

int BondCount(int16_t slot, int atom) {
  int n = 0;
  for (int i = 1; i <= QvxBondCount(slot); ++i) {
    const BondRec* b = QvxBond(slot, i);
    n += b->atom1 == atom || b->atom2 == atom;
  }
  return n;
}

// The aromatic bonds in their Kekule form. An uncharged aromatic N with
// three bonds is taken for a pyrrole N, which holds no double bond; where
// the ring then has no Kekule form, that N is the N+ of a pyridinium or
// quinolinium (an N-alkyl or N-aryl one; the file gives partial charges
// only), which holds one: as the ammonium rule gives four bond orders +1.
// Likewise an aromatic O or S of two bonds is taken for a furan's; where
// its ring has no Kekule form so, it is the O+ of a pyrylium (S+ of a
// thiopyrylium), which holds a double bond.
void KekulizeChargingRingAtoms(int16_t slot) {
  fyfmt::KekulizeAromaticBonds(slot);
  const int na = QvxAtomCount(slot);
  for (int a = 1; a <= na; ++a) {
    AtomRec* r = QvxAtom(slot, a);
    const bool ring_n = r->atom_code == kCodeN && BondCount(slot, a) == 3;
    const bool ring_o = (r->atom_code == kCodeO || r->atom_code == kCodeS) && BondCount(slot, a) == 2;
    if (!(ring_n || ring_o) || QvxGetCharge(r) != 0 || !OnAromaticBond(slot, a)) continue;
    QvxSetCharge(r, 1);
    fyfmt::KekulizeAromaticBonds(slot);
    if (OnAromaticBond(slot, a)) QvxSetCharge(QvxAtom(slot, a), 0);
  }
}

}  // namespace

int QvxBufferIsHIN(FileBuffer* b) {
  if (!QvxBufferIsText(b)) return 0;
  HbSeek(b, 0, 0);
  char line[kLineChars + 1];
  bool mol = false, atom = false;
  while (!(mol && atom) && HbReadLine(b, line, kLineChars) > 0) {
    std::string l = Lower(line);
    if (fyfmt::StartsWith(l, "mol ")) mol = true;
    if (fyfmt::StartsWith(l, "atom ")) atom = true;
  }
  HbSeek(b, 0, 0);
  return mol && atom;
}

int QvxReadHIN(FileBuffer* b, int16_t slot) {
  fyfmt::ClearReadFailure();
  HbSeek(b, 0, 0);
  char line[kLineChars + 1];
  long atoms = 0, listings = 2;
  while (NextLine(b, line)) {
    std::vector<std::string> t = BlankTokens(line);
    if (t.empty() || Lower(t[0]) != "atom") continue;
    ++atoms;
    if (t.size() > 10) {
      long n = fyfmt::LeadingInt(t[10].c_str());
      if (n > 0) listings += n;
    }
  }
  if (atoms == 0 || atoms > QvxMaxAtoms(1)) return 0;
  long bonds = listings / 2;
  if (bonds > QvxMaxBonds(1)) bonds = QvxMaxBonds(1);
  if (!QvxMem(slot, 1, atoms, bonds)) return 0;
  HmTrace("QVXRDHIN allocated A:%4ld B:%4ld", atoms, listings);
  MolHeader* h = QvxHeader(slot);
  h->atom_count = 0;
  h->bond_count = 0;
  HbSeek(b, 0, 0);
  Reader r;
  r.slot = slot;
  // A molecule opened by "mol" and never closed by "endmol" is a file cut
  // short: refused, not read as the atoms it got to.
  bool open = false;
  int number = 0;
  while (NextLine(b, line, &number)) {
    std::vector<std::string> t = BlankTokens(line);
    if (t.empty()) continue;
    std::string first = Lower(t[0]);
    if (first == "mol") open = true;
    if (first == "endmol") {
      if (!r.ListingsAgree()) return fyfmt::FailDamaged();
      r.listed.clear();
      r.offset = QvxAtomCount(slot);
      open = false;
    }
    if (first == "atom") {
      if (!IsAtomLine(t)) {
        fyfmt::NoteDamagedLine(number);
        return 0;
      }
      if (!r.Atom(t)) return 0;
    }
  }
  if (open) {
    fyfmt::NoteReadFailure(fyfmt::ReadFailure::kCutShort);
    return 0;
  }
  if (fyfmt::TooLarge(slot)) return 0;
  // Aromatic bonds are given as such, without a Kekule pattern.
  KekulizeChargingRingAtoms(slot);
  // The charge field is a partial charge, so its truncation gives no
  // formal charge: those that the bonds leave no doubt about are set while
  // the hydrogens are still there, and the log names the atoms in doubt.
  fyfmt::SettleCharges(slot);
  QvxRemoveHydrogens(slot);
  QvxBuildConnections(slot);
  HmTrace("QVXRDHIN after MakeLinks() A:%4d B:%4d", QvxAtomCount(slot), QvxBondCount(slot));
  Findring(slot);
  HmTrace("QVXRDHIN after FindAllRings() A:%4d B:%4d", QvxAtomCount(slot), QvxBondCount(slot));
  QvxPerceiveAromatic(slot);
  HmTrace("QVXRDHIN after ResolveAromaticity() A:%4d B:%4d", QvxAtomCount(slot), QvxBondCount(slot));
  return fyfmt::PerceptionTooLarge(slot) ? 0 : 1;
}
