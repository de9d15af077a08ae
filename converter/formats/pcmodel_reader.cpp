// PCMODEL reader. Atoms are numbered by their "AT" lines; a bond to an atom
// whose line comes later is made at once and found again when that line
// lists it back.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "converter/formats/pcmodel.h"
#include "converter/formats/post_read.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/text_columns.h"
#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_fields.h"

namespace {

using fyfmt::TextField;

constexpr int kLineChars = 119;
constexpr int kFields = 64;

struct Line {
  char text[kLineChars + 1];
  TextField f[kFields];
  int n = 0;
  std::string Field(int k) const { return k >= 1 && k <= n ? std::string(f[k - 1].begin, f[k - 1].length) : ""; }
  bool Digit(int k) const { return k >= 1 && k <= n && f[k - 1].begin[0] >= '0' && f[k - 1].begin[0] <= '9'; }
  bool IsAtom() const { return Field(1) == "AT"; }
};

bool ReadLine(FileBuffer* b, Line* l) {
  if (HbReadLine(b, l->text, kLineChars) <= 0) return false;
  l->n = fyfmt::SplitFields(l->text, l->f, kFields);
  return true;
}

// Orders 1, 2 and 3 are the file's; anything else is taken as single
// rather than stored as bits that mean another bond type.
uint16_t BondType(int order) {
  if (order == 2) return kBondDouble;
  if (order == 3) return kBondTriple;
  return kBondSingle;
}

// The charged MMX types: S+ (16), C+ (30), ammonium N+ (41), O- (42) and
// C- (48). Every other type is uncharged.
int TypeCharge(int type) {
  switch (type) {
    case 16:
    case 30:
    case 41: return 1;
    case 42:
    case 48: return -1;
    default: return 0;
  }
}

bool WholeInt(const std::string& t) {
  size_t i = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i >= t.size()) return false;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

// A number, in the exponent form too ("5.28102e-06", as Open Babel writes
// small partial charges).
bool WholeReal(const std::string& t) {
  size_t i = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  int digits = 0, points = 0;
  bool exponent = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !exponent) {
      ++points;
    } else if ((c == 'e' || c == 'E') && digits && !exponent && i + 1 < t.size()) {
      exponent = true;
      if (t[i + 1] == '-' || t[i + 1] == '+') ++i;
      if (i + 1 >= t.size()) return false;
    } else {
      return false;
    }
  }
  return digits > 0 && points <= 1;
}

bool Letters(const std::string& t) {
  if (t.empty()) return false;
  for (char c : t) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

// An "AT" line as PCMODEL gives it: number, type (or an element symbol),
// three coordinates, then "B" and partner-order pairs, then keyword and
// value items ("C q"). A changed byte that leaves a field no number would
// otherwise read as the digits before it.
bool WellFormed(const Line& l) {
  if (!WholeInt(l.Field(2))) return false;
  if (!WholeInt(l.Field(3)) && !(Letters(l.Field(3)) && l.Field(3).size() <= 2)) return false;
  for (int k = 4; k <= 6; ++k) {
    if (!WholeReal(l.Field(k))) return false;
  }
  int k = 7;
  if (l.Field(7) == "B") {
    for (k = 8; l.Digit(k); k += 2) {
      if (!WholeInt(l.Field(k)) || !WholeInt(l.Field(k + 1))) return false;
    }
  }
  for (; k <= l.n; ++k) {
    if (!Letters(l.Field(k)) && !WholeReal(l.Field(k))) return false;
  }
  return true;
}

bool Bonded(int16_t slot, int a, int b) {
  for (int i = 1; i <= QvxBondCount(slot); ++i) {
    const BondRec* r = QvxBond(slot, i);
    if ((r->atom1 == a && r->atom2 == b) || (r->atom1 == b && r->atom2 == a)) return true;
  }
  return false;
}

bool AtomLine(const Line& l, int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  if (h->atom_count >= QvxSlot(slot)->atom_capacity) return false;
  int n = ++h->atom_count;
  AtomRec* a = QvxAtom(slot, n);
  *a = AtomRec{};
  int type = fyfmt::LeadingInt(l.Field(3).c_str());
  a->atom_code = QvxPcmTypeToElement(static_cast<int16_t>(type));
  // Elements without an MMX type are written by their symbol ("Si", "Cu").
  if (!l.Digit(3) && l.Field(3).size() <= 2) {
    if (uint16_t code = QvxElementCode(l.Field(3).c_str())) a->atom_code = code;
  }
  QvxSetCharge(a, TypeCharge(type));
  a->hydrogens = static_cast<uint8_t>(QvxElementValence(a) & 0x0F);
  a->x = fyfmt::StoreCoord(fyfmt::LeadingReal(l.Field(4).c_str()), 10000);
  a->y = fyfmt::StoreCoord(fyfmt::LeadingReal(l.Field(5).c_str()), 10000);
  a->z = fyfmt::StoreCoord(fyfmt::LeadingReal(l.Field(6).c_str()), 10000);
  int k = 7;
  if (!l.Field(7).empty() && l.Field(7)[0] == 'B') {
    for (k = 8; l.Digit(k); k += 2) {
      int p = fyfmt::LeadingInt(l.Field(k).c_str());
      if (p == n || Bonded(slot, n, p)) continue;
      if (h->bond_count >= QvxSlot(slot)->bond_capacity && !QvxMemGrow(slot, 0, 32)) return false;
      h = QvxHeader(slot);
      BondRec* r = QvxBond(slot, ++h->bond_count);
      *r = BondRec{};
      r->atom1 = static_cast<uint16_t>(n);
      r->atom2 = static_cast<uint16_t>(p < 0 || p > 0xFFFF ? 0 : p);
      r->bond_type = BondType(fyfmt::LeadingInt(l.Field(k + 1).c_str()));
    }
  }
  a = QvxAtom(slot, n);
  while (k <= l.n) {
    if (l.Field(k) == "C") {
      a->partial_charge = static_cast<float>(fyfmt::LeadingReal(l.Field(k + 1).c_str()));
      k += 2;
    } else {
      ++k;
    }
  }
  return true;
}

}  // namespace

int QvxBufferIsPCModel(FileBuffer* b) {
  if (!QvxBufferIsText(b)) return 0;
  HbSeek(b, 0, 0);
  char line[kLineChars + 1];
  int n = HbReadLine(b, line, kLineChars);
  HbSeek(b, 0, 0);
  return n >= 4 && std::strncmp(line, "{PCM", 4) == 0;
}

int QvxReadPCModel(FileBuffer* b, int16_t slot) {
  fyfmt::ClearReadFailure();
  HbSeek(b, 0, 0);
  Line l;
  long atoms = 0, t = 2, announced = -1;
  // A file that ends before its closing "}" was cut short.
  bool closed = false, broken = false, broken_last = false;
  // A bond listed by both its atoms is listed with one order.
  std::vector<std::vector<std::pair<long, long>>> partners;
  while (ReadLine(b, &l)) {
    broken_last = false;
    if (l.Field(1) == "NA") announced = fyfmt::LeadingInt(l.Field(2).c_str());
    if (l.text[0] == '}') closed = true;
    if (!l.IsAtom()) continue;
    ++atoms;
    if (!WellFormed(l)) broken = broken_last = true;
    for (int k = 8; k <= 14; k += 2) t += l.Digit(k) ? 2 : 0;
    partners.emplace_back();
    if (l.Field(7) == "B") {
      for (int k = 8; l.Digit(k); k += 2) {
        partners.back().emplace_back(fyfmt::LeadingInt(l.Field(k).c_str()), fyfmt::LeadingInt(l.Field(k + 1).c_str()));
      }
    }
  }
  // A broken line that ends the data is where the file was cut.
  if (!closed && (atoms < announced || atoms == 0 || broken_last)) return fyfmt::FailCutShort();
  if (atoms == 0 || broken) return fyfmt::FailDamaged();
  // An atom line lost to a joined line end, or an order changed, leaves
  // the count or the two listings of a bond disagreeing.
  if (announced >= 0 && atoms != announced) return fyfmt::FailDamaged();
  for (size_t a = 0; a < partners.size(); ++a) {
    for (auto [p, order] : partners[a]) {
      if (p < 1 || p > atoms || p == static_cast<long>(a) + 1) return fyfmt::FailDamaged();
      for (auto [q, other] : partners[p - 1]) {
        if (q == static_cast<long>(a) + 1 && other != order) return fyfmt::FailDamaged();
      }
    }
  }
  if (atoms > QvxMaxAtoms(1)) return 0;
  long bonds = t / 2 > QvxMaxBonds(1) ? QvxMaxBonds(1) : t / 2;
  if (!QvxMem(slot, 1, atoms, bonds)) return 0;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = 0;
  h->bond_count = 0;
  HbSeek(b, 0, 0);
  while (ReadLine(b, &l)) {
    if (l.IsAtom() && !AtomLine(l, slot)) return 0;
  }
  // A partner that names no atom of the file makes the file a broken one.
  for (int i = 1; i <= QvxBondCount(slot); ++i) {
    const BondRec* r = QvxBond(slot, i);
    if (r->atom2 < 1 || r->atom2 > QvxAtomCount(slot)) return closed ? fyfmt::FailDamaged() : fyfmt::FailCutShort();
  }
  return fyfmt::FinishRead(slot, fyfmt::kReadChargesFromBonds);
}
