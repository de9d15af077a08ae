// Reader of the extended ("V3000") connection table.
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/molfile.h"
#include "converter/formats/post_read.h"
#include "converter/formats/text_columns.h"
#include "converter/perception/alias_expansion.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mol_store.h"

namespace fyfmt {
// Fills a molecule slot from an extended table by going over the record twice, both times from the
// offset MolRecordStart gives. The first pass looks for the COUNTS row, so that QvxMem can size
// the slot; the second takes the name, then stores atom and bond rows according to the block they
// stand in. Bonds find their atoms by the numbers the file gave them, so the atom block must come
// first. MolPostRead finishes the molecule and gives the result.
int32_t MolRecordStart();
}

namespace {
constexpr int kKeptLine = 119;

// A line with its one continuation line joined when it ends with "-".
bool ReadJoinedLine(FileBuffer* b, bool first, std::string* line) {
  char text[kKeptLine + 1];
  if (HbReadLine(b, text, kKeptLine) < 0) return false;
  line->assign(text);
  // The record's first line is the molecule name, where a final "-" is plain text. Elsewhere the
  // dash stays in the joined text and the second line is appended whole.
  if (!first && !line->empty() && line->back() == '-') {
    if (HbReadLine(b, text, kKeptLine) >= 0) line->append(text);
  }
  return true;
}

bool Is(const std::vector<std::string>& t, size_t i, const char* word) {
  return t.size() > i && t[i] == word;
}

bool DigitToken(const std::vector<std::string>& t, size_t i) {
  return t.size() > i && t[i][0] >= '0' && t[i][0] <= '9';
}

// Value of an item such as CHG=-1 (the key's letters, one character, the
// integer).
bool Item(const std::string& token, const char* key, int* value) {
  size_t n = std::strlen(key);
  // At least one character must follow the separator: "CHG=-1" is read from offset 4, while "CHG="
  // is refused and leaves *value untouched.
  if (token.compare(0, n, key) != 0 || token.size() <= n + 1) return false;
  *value = fyfmt::LeadingInt(token.c_str() + n + 1);
  return true;
}

uint16_t SymbolCode(const std::string& token, char label[20]) {
  char sym[4] = {0, 0, 0, 0};
  for (size_t k = 0; k < 3 && k < token.size(); ++k) {
    char c = token[k];
    // Only letters after the first are lowered, so "CL" is looked up as "Cl". Without a code, the
    // text is kept in the label.
    if (k > 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    sym[k] = c;
  }
  uint16_t code = QvxSymbolCode(sym);
  if (!code) std::snprintf(label, 19, "%s", sym);
  return code;
}

uint16_t MapType(int t) {
  switch (t) {
    case 2: return kBondDouble;
    case 3: return kBondTriple;
    case 4: return kBondAromSingle;
    default: return kBondSingle;
  }
}

// Gives the same stored values as the fixed table's stereo codes 1, 4 and 6, so the writer's
// MapBond can turn either back.
uint16_t MapCfg(int v) {
  switch (v) {
    case 1: return 3;
    case 2: return 6;
    case 3: return 4;
    default: return 0;
  }
}
}  // namespace

int QvxReadMolfileV3000(FileBuffer* buffer, int16_t slot) {
  int expand = QvxGetExpandAliases();
  const char* seps = ",:";
  HbSeek(buffer, 0, fyfmt::MolRecordStart());
  std::string line;
  int atoms = -1, bonds = 0;
  for (bool first = true; ReadJoinedLine(buffer, first, &line); first = false) {
    auto t = fyfmt::Tokens(line, seps);
    if (Is(t, 2, "COUNTS")) {
      // An empty molecule says so: a COUNTS line without its atom count is
      // a broken record.
      if (!DigitToken(t, 3)) return 0;
      atoms = fyfmt::LeadingInt(t[3].c_str());
      bonds = t.size() > 4 ? fyfmt::LeadingInt(t[4].c_str()) : 0;
      break;
    }
  }
  // atoms is still -1 when no COUNTS row was found; zero atoms is accepted.
  if (atoms < 0 || bonds < 0) return 0;
  if (!QvxMem(slot, 1, atoms, bonds)) return 0;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = h->bond_count = h->group_count = 0;
  HbSeek(buffer, 0, fyfmt::MolRecordStart());
  enum { kNone, kAtoms, kBonds } block = kNone;
  for (bool first = true; ReadJoinedLine(buffer, first, &line); first = false) {
    if (first) {
      std::string name = line;
      while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.pop_back();
      QvxSetName(slot, name.c_str());
      continue;
    }
    auto t = fyfmt::Tokens(line, seps);
    if (Is(t, 2, "BEGIN") && Is(t, 3, "ATOM")) {
      block = kAtoms;
    } else if (Is(t, 2, "BEGIN") && Is(t, 3, "BOND")) {
      block = kBonds;
    } else if (Is(t, 2, "END") && Is(t, 3, "CTAB")) {
      break;
    } else if (block == kAtoms && DigitToken(t, 2) && t.size() > 3) {
      // Rows beyond the announced count are skipped, since QvxMem was asked for only that many.
      if (h->atom_count >= atoms) continue;
      AtomRec rec;
      std::memset(&rec, 0, sizeof rec);
      rec.atom_code = SymbolCode(t[3], rec.label);
      // The file's own atom number is kept as the key, because it may differ from the atom's
      // position in the slot; bond rows refer to it.
      rec.atom_key = static_cast<uint16_t>(fyfmt::LeadingInt(t[2].c_str()));
      h->atom_count = static_cast<uint16_t>(h->atom_count + 1);
      AtomRec* a = QvxAtom(slot, h->atom_count);
      *a = rec;
      int charge = 0, rad = 0, mass = 0;
      for (size_t i = 7; i < t.size(); ++i) {
        int v;
        // VAL=-1 is stored as 15, which the extended writer turns back into -1; 0 means no valence
        // given.
        if (Item(t[i], "VAL", &v)) QvxSetMolfileValence(a, v == -1 ? 15 : v);
        if (Item(t[i], "CHG", &v)) charge = v;
        if (Item(t[i], "RAD", &v)) rad = v;
        if (Item(t[i], "MASS", &v)) mass = v;
      }
      QvxSetCharge(a, charge);
      QvxSetRadical(a, rad);
      a->mass = static_cast<uint8_t>(mass);
      // Coordinates are kept in units of 1/10000, which the writers divide out again. A missing
      // one stays 0 from the memset.
      if (t.size() > 4) a->x = fyfmt::StoreCoord(fyfmt::LeadingReal(t[4].c_str()), 10000);
      if (t.size() > 5) a->y = fyfmt::StoreCoord(fyfmt::LeadingReal(t[5].c_str()), 10000);
      if (t.size() > 6) a->z = fyfmt::StoreCoord(fyfmt::LeadingReal(t[6].c_str()), 10000);
    } else if (block == kBonds && DigitToken(t, 2) && t.size() > 5) {
      if (h->bond_count >= bonds) continue;
      int a1 = QvxFindAtomKey(slot, static_cast<uint16_t>(fyfmt::LeadingInt(t[4].c_str())));
      int a2 = QvxFindAtomKey(slot, static_cast<uint16_t>(fyfmt::LeadingInt(t[5].c_str())));
      // A bond whose atoms are not there is dropped rather than joined to
      // a non-existent atom.
      if (!a1 || !a2 || a1 == a2) continue;
      h->bond_count = static_cast<uint16_t>(h->bond_count + 1);
      BondRec* b = QvxBond(slot, h->bond_count);
      std::memset(b, 0, sizeof *b);
      b->atom1 = static_cast<uint16_t>(a1);
      b->atom2 = static_cast<uint16_t>(a2);
      // Set before the items are read, because the CFG=2 test below depends on it: only a double
      // bond is then marked as either. An unlisted type becomes a single bond.
      b->bond_type = MapType(fyfmt::LeadingInt(t[3].c_str()));
      for (size_t i = 6; i < t.size(); ++i) {
        int v;
        if (Item(t[i], "CFG", &v)) {
          b->bond_stereo = MapCfg(v);
          if (b->bond_type == kBondDouble && v == 2) QvxSetBondEither(b, true);
        }
      }
    }
  }
  return fyfmt::MolPostRead(slot, expand);
}
