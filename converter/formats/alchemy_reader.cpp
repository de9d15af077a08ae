// Alchemy III reader. Atom types lose their trailing digits; a few types
// name their element indirectly and are replaced by the element's symbol.
#include <cstring>
#include <string>

#include "converter/formats/alchemy.h"
#include "converter/formats/aromatic_kekule.h"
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

constexpr int kLineChars = 119;

std::string Upper(const std::string& s) {
  std::string u(s);
  for (char& c : u) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return u;
}

// Fields past the end of a short line read as nothing.
const char* At(const std::string& line, size_t offset) {
  return offset < line.size() ? line.c_str() + offset : "";
}

std::string WordAt(const std::string& line, size_t offset) {
  std::string w;
  for (const char* p = At(line, offset); static_cast<unsigned char>(*p) > ' '; ++p) w.push_back(*p);
  return w;
}

// The columns of the coordinates (from offset 11 to 38) hold numbers and
// blanks only: the fields may run together ("-150.5000-150.2500"), but a
// changed byte in one would otherwise read as the digits before it.
bool CoordinateColumns(const std::string& line) {
  for (size_t i = 11; i < 38 && i < line.size(); ++i) {
    if (!std::strchr("0123456789.-+ ", line[i])) return false;
  }
  return line.size() > 11;
}

bool ReadLine(FileBuffer* b, std::string* out) {
  char line[kLineChars + 1];
  if (HbReadLine(b, line, kLineChars) <= 0) return false;
  *out = line;
  return true;
}

// The charge sign that closes a type ("N3+", which the writer gives an
// ammonium nitrogen) is taken off with the digits; *charge gets it.
uint16_t ElementOfType(std::string type, int* charge) {
  *charge = 0;
  while (!type.empty() && (type.back() == '+' || type.back() == '-')) {
    *charge += type.back() == '+' ? 1 : -1;
    type.pop_back();
  }
  while (!type.empty() && type.back() >= '0' && type.back() <= '9') type.pop_back();
  type = Upper(type);
  static const char* const kReplace[][2] = {
      {"CAR", "C"},   {"CCAT", "C"}, {"COOH", "CO"}, {"CROH", "CR"}, {"CRTH", "CR"},
      {"NAM", "N"},   {"NAR", "N"},  {"NPL", "N"},   {"OCO", "O"},   {"RUOH", "RU"},
      // The writer types a furan's or an oxazole's ring O so.
      {"OAR", "O"},
      {"SO", "S"},    {"TIOH", "TI"}, {"TITH", "TI"}, {"ZROH", "ZR"},
  };
  for (auto& r : kReplace) {
    if (type == r[0]) type = r[1];
  }
  if (type.size() > 1 && type[1] >= 'A' && type[1] <= 'Z') type[1] = static_cast<char>(type[1] - 'A' + 'a');
  if (type.empty() || type.size() > 3) return 0;
  return QvxSymbolCode(type.c_str());
}

}  // namespace

int QvxBufferIsAlchemy(FileBuffer* b) {
  if (!QvxBufferIsText(b)) return 0;
  HbSeek(b, 0, 0);
  std::string line;
  bool ok = ReadLine(b, &line);
  HbSeek(b, 0, 0);
  if (!ok) return 0;
  std::string u = Upper(line);
  return u.compare(6 < u.size() ? 6 : u.size(), 5, "ATOMS") == 0 &&
         u.compare(19 < u.size() ? 19 : u.size(), 5, "BONDS") == 0 &&
         u.compare(32 < u.size() ? 32 : u.size(), 7, "CHARGES") == 0;
}

int QvxReadAlchemy(FileBuffer* b, int16_t slot) {
  fyfmt::ClearReadFailure();
  HbSeek(b, 0, 0);
  std::string line;
  if (!ReadLine(b, &line)) return 0;
  int atoms = fyfmt::LeadingInt(At(line, 0)), bonds = fyfmt::LeadingInt(At(line, 13));
  if (atoms <= 0 || bonds < 0 || atoms > QvxMaxAtoms(1) || bonds > QvxMaxBonds(1)) return 0;
  if (!QvxMem(slot, 1, atoms, bonds)) return 0;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = 0;
  h->bond_count = 0;
  for (int i = 0; i < atoms; ++i) {
    if (!ReadLine(b, &line)) return fyfmt::FailCutShort();
    AtomRec* a = QvxAtom(slot, ++h->atom_count);
    *a = AtomRec{};
    int type_charge = 0;
    a->atom_code = ElementOfType(WordAt(line, 6), &type_charge);
    // A type that names no element, or a coordinate that is no number, is
    // a damaged line, not an atom of no element or in another place.
    // Alchemy's dummy atom and lone pair are types of no element.
    const std::string type = Upper(WordAt(line, 6));
    const bool no_element = type == "DU" || type == "LP";
    if ((!a->atom_code && !no_element) || !CoordinateColumns(line)) {
      return fyfmt::FailDamaged();
    }
    int charge = static_cast<int>(fyfmt::LeadingReal(At(line, 41)));
    QvxSetCharge(a, charge ? charge : type_charge);
    a->partial_charge = static_cast<float>(fyfmt::LeadingReal(At(line, 52)));
    // The writer's nine-character fields begin one column before the
    // offsets 12, 21 and 30: a value that fills its field keeps its sign.
    a->x = fyfmt::StoreCoord(fyfmt::LeadingReal(At(line, 11)), 10000);
    a->y = fyfmt::StoreCoord(fyfmt::LeadingReal(At(line, 20)), 10000);
    a->z = fyfmt::StoreCoord(fyfmt::LeadingReal(At(line, 29)), 10000);
  }
  for (int i = 0; i < bonds; ++i) {
    if (!ReadLine(b, &line)) return fyfmt::FailCutShort();
    int a1 = fyfmt::LeadingInt(At(line, 7)), a2 = fyfmt::LeadingInt(At(line, 12));
    // A bond to an atom the file does not have is a broken file.
    if (a1 < 1 || a1 > atoms || a2 < 1 || a2 > atoms || a1 == a2) return fyfmt::FailDamaged();
    BondRec* r = QvxBond(slot, ++h->bond_count);
    *r = BondRec{};
    r->atom1 = static_cast<uint16_t>(a1);
    r->atom2 = static_cast<uint16_t>(a2);
    std::string type = Upper(WordAt(line, 19));
    if (type != "SINGLE" && type != "DOUBLE" && type != "TRIPLE" && type != "AROMATIC" && type != "AMIDE") {
      return fyfmt::FailDamaged();
    }
    r->bond_type = kBondSingle;
    if (type == "DOUBLE") r->bond_type = kBondDouble;
    if (type == "TRIPLE") r->bond_type = kBondTriple;
    if (type == "AROMATIC") r->bond_type = kBondAromSingle;
  }
  // Files that write no charges (the counts line says "0 CHARGES") still
  // mark an ammonium nitrogen by its type; the rest come from the bonds.
  return fyfmt::FinishRead(slot, fyfmt::kReadAromaticBonds | fyfmt::kReadChargesFromBonds);
}
