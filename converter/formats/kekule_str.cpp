// Kekule STR reader and writer. File coordinates are 1/100 Angstrom; the
// writer adds 200 to each, which the reader does not take off. A bond is
// listed on its lower-numbered atom; its code carries the type or the
// wedge and the wedge's direction.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "converter/depiction/depiction.h"
#include "converter/formats/kekule.h"
#include "converter/formats/out_file.h"
#include "converter/formats/post_read.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/text_columns.h"
#include "converter/perception/alias_expansion.h"
#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_fields.h"

namespace {

constexpr int kLineChars = 119;
constexpr uint16_t kPlaceholder = 1;

struct Line {
  std::string text;
  std::vector<std::string> f;
  std::string Field(size_t k) const { return k >= 1 && k <= f.size() ? f[k - 1] : ""; }
  int Int(size_t k) const { return fyfmt::LeadingInt(Field(k).c_str()); }
};

bool ReadLine(FileBuffer* b, Line* l) {
  char line[kLineChars + 1];
  if (HbReadLine(b, line, kLineChars) < 0) return false;
  l->text = line;
  l->f = fyfmt::Tokens(l->text, ",:");
  return true;
}

// The version field and N; with N of 100 or more the two are written
// together ("V1.1N100"), which is read here too.
bool ReadHeader(FileBuffer* b, int* last) {
  HbSeek(b, 0, 0);
  Line l;
  if (!ReadLine(b, &l)) return false;
  std::string version = l.Field(2);
  *last = l.Int(3);
  size_t n = version.find('N');
  if (n != std::string::npos && n + 1 < version.size()) *last = fyfmt::LeadingInt(version.c_str() + n + 1);
  int headers = version.compare(0, 4, "V0.1") == 0 ? 1 : 3;
  for (int i = 0; i < headers; ++i) {
    if (!ReadLine(b, &l)) return false;
  }
  return true;
}

struct BondCode {
  uint16_t type, stereo;
  int direction;  // 1 from the higher-numbered atom, -1 from the lower, 0 as listed
};

BondCode Decode(int code) {
  switch (code) {
    case 2: case 14: case 52: case 80: case 81: return {kBondDouble, 0, 0};
    case 3: case 15: case 53: return {kBondTriple, 0, 0};
    case 9: return {kBondAromSingle, 0, 0};
    case 54: return {kBondSingle, 4, 1};
    case 55: return {kBondSingle, 4, -1};
    case 56: return {kBondSingle, 3, 1};
    case 57: return {kBondSingle, 3, -1};
    case 58: return {kBondSingle, 6, 0};
    case 82: return {kBondSingle, 7, 0};
    default: return {kBondSingle, 0, 0};
  }
}

// The bond count of an atom line, when the line holds that many (atom,
// code) pairs after it; -1 when it claims more than it holds.
int ListedBonds(const Line& l) {
  int m = l.Int(8);
  if (m <= 0) return 0;
  size_t pairs = l.f.size() > 8 ? (l.f.size() - 8) / 2 : 0;
  return static_cast<size_t>(m) <= pairs ? m : -1;
}

bool WholeInt(const std::string& t) {
  size_t i = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i >= t.size()) return false;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

bool KnownCode(int code) {
  static const int kCodes[] = {1, 2, 3, 9, 14, 15, 51, 52, 53, 54, 55, 56, 57, 58, 80, 81, 82};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

// Atom line `index` (from 0) as the format has it: the index, a symbol of
// letters, five numbers, the bond count and that many (atom, code) pairs,
// nothing more. A changed byte that leaves a number none, joins two lines
// or shifts the fields would otherwise read as another atom or bond.
bool WellFormed(const Line& l, long index) {
  if (!WholeInt(l.Field(1)) || l.Int(1) != index) return false;
  // An element's symbol, or "m" and the number of an alias placeholder.
  const std::string sym = l.Field(2);
  if (sym.empty()) return false;
  const bool placeholder = sym[0] == 'm' && sym.size() > 1 && WholeInt(sym.substr(1));
  for (char c : sym) {
    if (!placeholder && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  for (size_t k = 3; k <= 7; ++k) {
    if (!WholeInt(l.Field(k))) return false;
  }
  // A line of an atom without bonds may end before its bond count.
  if (l.f.size() == 7) return true;
  if (!WholeInt(l.Field(8))) return false;
  const int m = l.Int(8);
  if (m < 0 || l.f.size() != 8 + 2 * static_cast<size_t>(m)) return false;
  for (int k = 0; k < m; ++k) {
    if (!WholeInt(l.Field(9 + 2 * k)) || !WholeInt(l.Field(10 + 2 * k)) || !KnownCode(l.Int(10 + 2 * k))) {
      return false;
    }
  }
  return true;
}

}  // namespace

int QvxBufferIsKekule(FileBuffer* b) {
  if (!QvxBufferIsText(b)) return 0;
  HbSeek(b, 0, 0);
  char line[kLineChars + 1];
  int n = HbReadLine(b, line, kLineChars);
  HbSeek(b, 0, 0);
  return n >= 5 && std::strncmp(line, "KEK V", 5) == 0;
}

int QvxReadKekule(FileBuffer* b, int16_t slot) {
  fyfmt::ClearReadFailure();
  int last = 0;
  if (!ReadHeader(b, &last)) return fyfmt::FailCutShort();
  if (last < 0) return fyfmt::FailDamaged();
  Line l;
  long atoms = 0, bonds = 0;
  for (int i = 0; i <= last && ReadLine(b, &l); ++i) {
    ++atoms;
    // A count that the line does not bear out is not a Kekule file: the
    // last line of a file that ends there was cut.
    int m = ListedBonds(l);
    if (m < 0 || !WellFormed(l, atoms - 1)) {
      return atoms == last + 1 && HbTell(b) >= HbLength(b) ? fyfmt::FailCutShort() : fyfmt::FailDamaged();
    }
    bonds += m;
  }
  // Fewer atom lines than the header counts: the file ends early.
  if (atoms < static_cast<long>(last) + 1) return fyfmt::FailCutShort();
  MolHeader* h = fyfmt::OpenCountedSlot(slot, atoms, bonds);
  if (!h) return 0;
  ReadHeader(b, &last);
  for (long i = 0; i < atoms; ++i) {
    if (!ReadLine(b, &l)) return 0;
    AtomRec* a = QvxAtom(slot, ++h->atom_count);
    *a = AtomRec{};
    std::string sym = l.Field(2);
    if (!sym.empty() && sym[0] == 'm') {
      a->atom_code = kPlaceholder;
    } else {
      if (!sym.empty() && sym[0] >= 'a' && sym[0] <= 'z') sym[0] = static_cast<char>(sym[0] - 'a' + 'A');
      a->atom_code = sym.size() <= 3 ? QvxSymbolCode(sym.c_str()) : 0;
      if (!a->atom_code) a->atom_code = kCodeC;
    }
    a->x = fyfmt::StoreCoord(fyfmt::LeadingReal(l.Field(5).c_str()), 100);
    a->y = fyfmt::StoreCoord(fyfmt::LeadingReal(l.Field(6).c_str()), 100);
    QvxSetCharge(a, l.Int(3));
  }
  // Bonds once every atom is there: a listed index must name one of them.
  ReadHeader(b, &last);
  // A bond listed on both its atoms has one code.
  std::map<std::pair<long, long>, int> made;
  for (long i = 1; i <= atoms; ++i) {
    if (!ReadLine(b, &l)) return 0;
    int m = ListedBonds(l);
    if (m < 0) return 0;
    for (int k = 0; k < m; ++k) {
      int other = l.Int(9 + 2 * k) + 1;
      if (other < 1 || other > atoms || other == i) return fyfmt::FailDamaged();
      // A bond listed on both of its atoms is made once.
      auto listed = made.insert({{std::min<long>(i, other), std::max<long>(i, other)}, l.Int(10 + 2 * k)});
      if (!listed.second) {
        if (listed.first->second != l.Int(10 + 2 * k)) return fyfmt::FailDamaged();
        continue;
      }
      if (h->bond_count >= QvxSlot(slot)->bond_capacity) return 0;
      BondCode c = Decode(l.Int(10 + 2 * k));
      BondRec* r = QvxBond(slot, ++h->bond_count);
      *r = BondRec{};
      int lo = std::min<int>(static_cast<int>(i), other), hi = std::max<int>(static_cast<int>(i), other);
      r->atom1 = static_cast<uint16_t>(c.direction == 1 ? hi : c.direction == -1 ? lo : i);
      r->atom2 = static_cast<uint16_t>(c.direction == 1 ? lo : c.direction == -1 ? hi : other);
      r->bond_type = c.type;
      r->bond_stereo = c.stereo;
    }
  }
  if (!QvxGetExpandAliases()) {
    while (ReadLine(b, &l)) {
      if (!fyfmt::StartsWith(l.text, "GFORM ")) continue;
      int lines = l.Int(2);
      for (int k = 0; k < lines && ReadLine(b, &l); ++k) {
        int index = l.Int(4);
        if (index >= 0 && index < atoms && !l.Field(4).empty()) {
          AtomRec* a = QvxAtom(slot, index + 1);
          a->atom_flags |= kAtomAlias;
          std::snprintf(a->label, sizeof a->label, "%s", l.Field(3).c_str());
        }
        for (size_t f = 5; f <= l.f.size() && l.Int(f) >= 0; ++f) {
          if (l.Int(f) < atoms) QvxAtom(slot, l.Int(f) + 1)->atom_code = kPlaceholder;
        }
      }
    }
  }
  for (int i = 1; i <= QvxAtomCount(slot);) {
    if (QvxAtom(slot, i)->atom_code == kPlaceholder) QvxDeleteAtom(slot, i);
    else ++i;
  }
  QvxFlipVertical(slot);
  return fyfmt::FinishRead(slot, 0);
}

namespace {

int WriteCode(int16_t slot, int bond) {
  const BondRec* b = QvxBond(slot, bond);
  bool from_higher = b->atom1 > b->atom2;
  switch (b->bond_stereo) {
    case 1: case 4: case 10: return from_higher ? 54 : 55;
    case 3: case 9: return from_higher ? 56 : 57;
    case 6: return 58;
    case 7: return 82;
    default: break;
  }
  int type = b->bond_type;
  if (type == kBondDouble || type == kBondAromDouble) {
    if (!(b->bond_ring & 1)) return 52;
    int side = QvxDoubleBondSide(slot, bond);
    return (side > 0 && b->atom1 < b->atom2) || (side < 0 && b->atom2 < b->atom1) ? 81 : 80;
  }
  if (type == kBondTriple) return 53;
  return 51;
}

int32_t FileCoord(int32_t v) { return static_cast<int32_t>(v / 10000.0 * 100 + 200); }

// A number right-aligned in its column. The reader splits fields at
// blanks, so a number that fills its column (a coordinate past 98
// Angstrom, an atom index past 999) gets a blank in front of it instead
// of running into the field before.
void Column(fyfmt::OutFile& out, int width, long value) {
  char digits[24];
  int n = std::snprintf(digits, sizeof digits, "%ld", value);
  if (n >= width) out.Printf(" %s", digits);
  else out.Printf("%*s", width, digits);
}

}  // namespace

int QvxWriteKekule(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  QvxFlipVertical(slot);
  QvxMoveToOrigin(slot);
  int na = QvxAtomCount(slot);
  std::vector<int> aliases;
  for (int i = 1; i <= na; ++i) {
    if (QvxAtom(slot, i)->atom_flags & kAtomAlias) aliases.push_back(i);
  }
  out.Printf("KEK V1.1N%3d   100\n", na + static_cast<int>(aliases.size()) - 1);
  for (const char* t : {"Nuv", "n/a", "Fylgar"}) out.Printf("%3d %s\n", static_cast<int>(std::strlen(t)), t);
  for (int j = 1; j <= na; ++j) {
    const AtomRec* a = QvxAtom(slot, j);
    AtomRec copy = *a;
    int mass = a->mass;
    if (copy.atom_code == kCodeD || copy.atom_code == kCodeT) {
      mass = copy.atom_code == kCodeD ? 2 : 3;
      copy.atom_code = kCodeH;
    }
    char sym[4] = {0};
    if (copy.atom_code & 0x8000) QvxElementSymbol(&copy, sym);
    sym[2] = 0;
    if (!sym[0] || copy.atom_code == kCodeC) std::strcpy(sym, "c");
    out.Printf("%3d %-2s%3d%4d", j - 1, sym, QvxGetCharge(a), mass);
    Column(out, 5, FileCoord(a->x));
    Column(out, 5, FileCoord(a->y));
    out.Printf(" ");
    std::vector<int> bonds(QvxAtomBondCount(slot, j) + 1);
    bonds.resize(QvxAtomBonds(slot, j, bonds.data(), static_cast<int>(bonds.size())));
    std::vector<int> listed;
    for (int b : bonds) {
      const BondRec* r = QvxBond(slot, b);
      if ((r->atom1 == j ? r->atom2 : r->atom1) > j) listed.push_back(b);
    }
    if (bonds.empty()) {
      out.Printf("  0");
    } else {
      out.Printf("   0%3d", static_cast<int>(listed.size()));
      for (int b : listed) {
        const BondRec* r = QvxBond(slot, b);
        Column(out, 4, (r->atom1 == j ? r->atom2 : r->atom1) - 1);
        out.Printf("%3d", WriteCode(slot, b));
      }
    }
    out.Printf("\n");
  }
  for (size_t k = 0; k < aliases.size(); ++k) {
    const AtomRec* a = QvxAtom(slot, aliases[k]);
    out.Printf("%3d m%c  0   0", na + static_cast<int>(k), static_cast<char>('0' + k % 10));
    Column(out, 5, FileCoord(a->x));
    Column(out, 5, FileCoord(a->y));
    out.Printf("    0  0\n");
  }
  if (!aliases.empty()) {
    out.Printf("GFORM%4d\n", static_cast<int>(aliases.size()));
    for (int i : aliases) {
      const AtomRec* a = QvxAtom(slot, i);
      char label[sizeof a->label + 1] = {0};
      std::memcpy(label, a->label, sizeof a->label);
      out.Printf("%3d%2d %s", static_cast<int>(std::strlen(label)), QvxLabelLeftOfNeighbours(slot, i) ? 1 : 0,
                 label);
      Column(out, 4, i - 1);
      out.Printf("  -1\n");
    }
  }
  out.Printf("\n");
  return out.Close();
}
