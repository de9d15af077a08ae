// Molfile and SD file tests, the fixed-column reader and the SD record walk.
#include <cctype>
#include <cstring>
#include <string>

#include "converter/formats/molfile.h"
#include "converter/formats/post_read.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/text_columns.h"
#include "converter/perception/alias_expansion.h"
#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_fields.h"

using fyfmt::Column;
using fyfmt::ColumnInt;
using fyfmt::ColumnReal;
using fyfmt::StartsWith;

namespace {
int32_t g_record_start = 0;
// Where the last read of the record at `start` stopped, so that the step
// to the next record goes on from there instead of reading the record
// again: `after_end` when the read took the record's "$$$$" line too.
struct ReadStop {
  bool valid = false;
  int32_t start = 0, at = 0;
  bool after_end = false;
};
ReadStop g_stop;

constexpr int kKeptLine = 119;

// One line with at most 119 characters kept; false at the end of the data.
bool ReadLine(FileBuffer* b, std::string* line) {
  char text[kKeptLine + 1];
  int n = HbReadLine(b, text, kKeptLine);
  if (n < 0) return false;
  line->assign(text);
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Columns a..b hold one integer and nothing else, blanks around it; a
// blank field only where `blank_ok`. The tolerant column readers take the
// digits before any stray character, so a changed byte would read as
// another number: the fixed tables are checked field by field.
bool CleanInt(const std::string& line, size_t a, size_t b, bool blank_ok) {
  size_t col = a;
  while (col <= b && Column(line, col) == ' ') ++col;
  if (col > b) return blank_ok;
  if (Column(line, col) == '-' || Column(line, col) == '+') ++col;
  bool digits = false;
  while (col <= b && IsDigit(Column(line, col))) {
    ++col;
    digits = true;
  }
  while (col <= b && Column(line, col) == ' ') ++col;
  return digits && col > b;
}

bool CleanReal(const std::string& line, size_t a, size_t b) {
  size_t col = a;
  while (col <= b && Column(line, col) == ' ') ++col;
  if (col <= b && (Column(line, col) == '-' || Column(line, col) == '+')) ++col;
  int digits = 0, points = 0;
  for (; col <= b && Column(line, col) != ' '; ++col) {
    char c = Column(line, col);
    if (IsDigit(c)) ++digits;
    else if (c == '.') ++points;
    else return false;
  }
  while (col <= b && Column(line, col) == ' ') ++col;
  return digits > 0 && points <= 1 && col > b;
}

bool BlankFrom(const std::string& line, size_t col) {
  for (size_t i = col; i <= line.size(); ++i) {
    if (Column(line, i) != ' ' && Column(line, i) != '\t' && Column(line, i) != '\r') return false;
  }
  return true;
}

// Fields of three columns from `col` to the line's end, each a number or
// blank (some programs write more of them than the format has).
bool NumberFieldsFrom(const std::string& line, size_t col) {
  for (; col <= line.size(); col += 3) {
    if (!CleanInt(line, col, col + 2, true)) return false;
  }
  return true;
}

// An atom line: three coordinates, a symbol, then number fields of
// three columns; nothing past the last of them. Two lines joined by a
// changed line end, or a symbol blanked, is no atom.
bool IsAtomLine(const std::string& line) {
  if (!CleanReal(line, 1, 10) || !CleanReal(line, 11, 20) || !CleanReal(line, 21, 30)) return false;
  if (Column(line, 31) != ' ') return false;
  bool ended = false;
  for (size_t col = 32; col <= 34; ++col) {
    char c = Column(line, col);
    if (c == ' ') {
      ended = true;
    } else if (ended || !(std::isalnum(static_cast<unsigned char>(c)) || c == '*' || c == '#')) {
      return false;
    }
  }
  if (!CleanInt(line, 35, 36, true)) return false;
  return NumberFieldsFrom(line, 37);
}

// A bond line: two atom numbers and a bond type, then number fields of
// three columns.
bool IsBondLine(const std::string& line) {
  if (!CleanInt(line, 1, 3, false) || !CleanInt(line, 4, 6, false) || !CleanInt(line, 7, 9, false)) return false;
  return NumberFieldsFrom(line, 10);
}

// Steps shared by both tests: the plain-text check and the atom lines.
// `sd` asks for both counts digits and refuses extended tables.
int CheckCtab(FileBuffer* b, bool sd, bool* extended) {
  *extended = false;
  if (!QvxBufferIsText(b)) return 0;
  HbSeek(b, 0, 0);
  std::string line;
  int n = 0;
  for (int number = 1; ReadLine(b, &line); ++number) {
    if (number < 4) continue;
    if (number == 4) {
      if (!IsDigit(Column(line, 3))) return 0;
      if (sd && !IsDigit(Column(line, 6))) return 0;
      if (Column(line, 35) == 'V' && Column(line, 36) == '3') {
        *extended = true;
        return sd ? 0 : 1;
      }
      if (!IsDigit(Column(line, 6))) return 0;
      n = ColumnInt(line, 1, 3);
      if (n < 0) return 0;
      if (n > 10) n = 10;
      continue;
    }
    // A molecule of no atoms (other programs write them for empty records)
    // goes straight from its counts to its properties, or its end.
    if (n == 0) return StartsWith(line, "M  ") ? 1 : 0;
    if (number > n + 3) return 1;
    if (Column(line, 6) != '.' || Column(line, 16) != '.') {
      // A good counts line and atoms before it: a molfile with a broken
      // atom line (two joined by a changed line end), which the reader
      // names, not some other text.
      if (number > 5) fyfmt::NoteReadFailure(fyfmt::ReadFailure::kDamaged);
      return 0;
    }
  }
  // The text ended inside the atom lines that a good counts line
  // announced: a molfile cut short, not some other text.
  if (n > 0) fyfmt::NoteReadFailure(fyfmt::ReadFailure::kCutShort);
  return 0;
}

uint16_t SymbolCode(const std::string& line, size_t col, char label[20]) {
  char sym[4] = {0, 0, 0, 0};
  sym[0] = Column(line, col);
  if (sym[0] == ' ') sym[0] = 0;
  for (int k = 1; k < 3 && sym[k - 1]; ++k) {
    char c = Column(line, col + k);
    if (c == ' ') break;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    sym[k] = c;
  }
  uint16_t code = sym[0] ? QvxElementCode(sym) : 0;
  if (!code) std::snprintf(label, 19, "%s", sym);
  return code;
}

void ApplyChargeCode(AtomRec* a, int c) {
  if (c == 4) {
    QvxSetCharge(a, 0);
    QvxSetRadical(a, 2);
  } else if (c >= 1 && c <= 7) {
    QvxSetCharge(a, 4 - c);
  }
}

uint16_t MapBondType(int t) {
  switch (t) {
    case 2: return kBondDouble;
    case 3: return kBondTriple;
    case 4: return kBondAromSingle;
    default: return kBondSingle;
  }
}

uint16_t MapBondStereo(int s) {
  switch (s) {
    case 1: return 3;
    case 4: return 6;
    case 6: return 4;
    default: return 0;
  }
}

// "M  CHG", "M  RAD", "M  ISO": up to eight (atom, value) entries.
// False, applying nothing, when the line is not so: a count that is no
// number from 1 to 8, an entry that is not two numbers, an atom the
// record does not have, or more after the last entry.
template <typename F>
bool ForEachEntry(const std::string& line, int atoms, F apply) {
  if (!CleanInt(line, 7, 9, false)) return false;
  int n = ColumnInt(line, 7, 9);
  if (n < 1 || n > 8) return false;
  for (int k = 0; k < n; ++k) {
    size_t at = 11 + 8 * static_cast<size_t>(k);
    if (Column(line, at - 1) != ' ' || !CleanInt(line, at, at + 2, false) || Column(line, at + 3) != ' ' ||
        !CleanInt(line, at + 4, at + 6, false)) {
      return false;
    }
    int atom = ColumnInt(line, at, at + 2);
    if (atom < 1 || atom > atoms) return false;
  }
  if (!BlankFrom(line, 11 + 8 * static_cast<size_t>(n))) return false;
  for (int k = 0; k < n; ++k) {
    apply(ColumnInt(line, 11 + 8 * k, 13 + 8 * k), ColumnInt(line, 15 + 8 * k, 17 + 8 * k));
  }
  return true;
}
}  // namespace

namespace fyfmt {
int32_t MolRecordStart() { return g_record_start; }
}  // namespace fyfmt

int QvxBufferIsMolfile(FileBuffer* buffer) {
  bool extended;
  int r = CheckCtab(buffer, false, &extended);
  g_record_start = 0;
  return r;
}

int QvxBufferIsSDfile(FileBuffer* buffer) {
  bool extended;
  int r = CheckCtab(buffer, true, &extended);
  if (r) {
    r = 0;
    bool end = false, data = false;
    std::string line;
    while (ReadLine(buffer, &line)) {
      if (StartsWith(line, "$$$$")) {
        r = 1;
        break;
      }
      data = data || (end && StartsWith(line, ">"));
      end = end || StartsWith(line, "M  END");
    }
    // A molfile whole to its "M  END" is a molfile; without that line, or
    // with the data items only an SD record has, and no "$$$$", the first
    // record of an SD file was cut.
    if (!r && (!end || data)) fyfmt::NoteReadFailure(fyfmt::ReadFailure::kCutShort);
  } else if (fyfmt::LastReadFailure() == fyfmt::ReadFailure::kDamaged) {
    // A broken atom line in the first record of a file of records: the
    // record loop names it and goes on with the others.
    std::string line;
    bool end = false;
    while (!end && ReadLine(buffer, &line)) end = StartsWith(line, "$$$$");
    if (!end) fyfmt::ClearReadFailure();
  }
  g_record_start = 0;
  return r;
}

void QvxSDRewind() {
  g_record_start = 0;
  g_stop = ReadStop{};
}

int QvxSDNextRecord(FileBuffer* buffer) {
  std::string line;
  const bool resume = g_stop.valid && g_stop.start == g_record_start;
  g_stop.valid = false;
  if (resume && g_stop.after_end) {
    HbSeek(buffer, 0, g_stop.at);
  } else {
    HbSeek(buffer, 0, resume ? g_stop.at : g_record_start);
    for (;;) {
      if (!ReadLine(buffer, &line)) return 0;
      if (StartsWith(line, "$$$$")) break;
    }
  }
  g_record_start = static_cast<int32_t>(HbTell(buffer));
  // A further record follows when another "$$$$" closes it, or when the
  // last record lacks its closing line. Any text after the last "$$$$" is
  // such a record, even one cut off after its header: it is then read and
  // fails, instead of vanishing from the counts. The first line that says
  // which is enough: the record itself is read once, by the reader.
  while (ReadLine(buffer, &line)) {
    if (StartsWith(line, "$$$$")) return 1;
    for (char c : line) {
      if (static_cast<unsigned char>(c) > ' ') return 1;
    }
  }
  return 0;
}

int QvxReadMolfile(FileBuffer* buffer, int16_t slot) {
  fyfmt::ClearReadFailure();
  g_stop.valid = false;
  int expand = QvxGetExpandAliases();
  HbSeek(buffer, 0, g_record_start);
  std::string line;
  int lines = 0;
  std::string counts;
  while (lines < 4 && ReadLine(buffer, &line)) {
    ++lines;
    if (lines == 4) counts = line;
  }
  if (lines < 4) {
    fyfmt::NoteReadFailure(fyfmt::ReadFailure::kCutShort);
    return 0;
  }
  if (Column(counts, 35) == 'V' && Column(counts, 36) == '3') {
    return QvxReadMolfileV3000(buffer, slot);
  }
  int a = ColumnInt(counts, 1, 3);
  int b = ColumnInt(counts, 4, 6);
  int s = ColumnInt(counts, 16, 18);
  int p = Column(counts, 35) == 'V' ? 1000 : ColumnInt(counts, 31, 33);
  // No atoms must be written as such: a counts line that holds no number
  // is a broken record, not an empty molecule.
  if (a < 0 || b < 0 || s < 0 || (a == 0 && !IsDigit(Column(counts, 3)))) {
    fyfmt::NoteReadFailure(fyfmt::ReadFailure::kDamaged);
    return 0;
  }
  if (!QvxMem(slot, 1, a, b)) return 0;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = h->bond_count = h->group_count = 0;
  HbSeek(buffer, 0, g_record_start);

  enum { kHeader, kAtoms, kBonds, kTexts, kProps } state = kHeader;
  int number = 0;
  int texts_left = 2 * s;
  int props = 0;
  bool group_text = false, alias_text = false;
  int alias_atom = 0, skip = 0;
  auto after_bonds = [&]() { return s > 0 ? kTexts : kProps; };
  bool after_end = false;
  int damaged_line = 0;
  while (ReadLine(buffer, &line)) {
    ++number;
    if (number == 1) {
      std::string name = line;
      while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.pop_back();
      QvxSetName(slot, name.c_str());
    }
    if (StartsWith(line, "$$$$")) {
      after_end = true;
      break;
    }
    if (state == kHeader) {
      if (number == 4) state = a > 0 ? kAtoms : b > 0 ? kBonds : after_bonds();
      continue;
    }
    if (state == kAtoms) {
      if (!IsAtomLine(line)) {
        damaged_line = number;
        break;
      }
      AtomRec rec;
      std::memset(&rec, 0, sizeof rec);
      uint16_t code = SymbolCode(line, 32, rec.label);
      rec.atom_code = code;
      h->atom_count = static_cast<uint16_t>(h->atom_count + 1);
      AtomRec* atom = QvxAtom(slot, h->atom_count);
      *atom = rec;
      ApplyChargeCode(atom, ColumnInt(line, 37, 39));
      QvxSetMolfileValence(atom, ColumnInt(line, 49, 51));
      atom->x = fyfmt::StoreCoord(ColumnReal(line, 1, 10), 10000);
      atom->y = fyfmt::StoreCoord(ColumnReal(line, 11, 20), 10000);
      atom->z = fyfmt::StoreCoord(ColumnReal(line, 21, 30), 10000);
      if (h->atom_count >= a) state = b > 0 ? kBonds : after_bonds();
      continue;
    }
    if (state == kBonds) {
      int a1 = ColumnInt(line, 1, 3), a2 = ColumnInt(line, 4, 6);
      int type = ColumnInt(line, 7, 9);
      // A bond that names an atom the record does not have, or a type no
      // table gives, is a damaged line, not a bond to leave out.
      if (!IsBondLine(line) || a1 < 1 || a1 > h->atom_count || a2 < 1 || a2 > h->atom_count || a1 == a2 ||
          type < 1 || type > 8) {
        damaged_line = number;
        break;
      }
      {
        h->bond_count = static_cast<uint16_t>(h->bond_count + 1);
        BondRec* bond = QvxBond(slot, h->bond_count);
        std::memset(bond, 0, sizeof *bond);
        bond->atom1 = static_cast<uint16_t>(a1);
        bond->atom2 = static_cast<uint16_t>(a2);
        bond->bond_type = MapBondType(type);
        int stereo = ColumnInt(line, 10, 12);
        bond->bond_stereo = MapBondStereo(stereo);
        if (bond->bond_type == kBondDouble && stereo == 3) QvxSetBondEither(bond, true);
      }
      if (--b <= 0) state = after_bonds();
      continue;
    }
    if (state == kTexts) {
      if (--texts_left <= 0) state = kProps;
      continue;
    }
    // Properties.
    if (skip > 0) {
      --skip;
      continue;
    }
    if (group_text) {
      group_text = false;
      GroupRec* g = QvxGroup(slot, h->group_count);
      std::snprintf(g->label, 40, "%.39s", line.c_str());
      continue;
    }
    if (alias_text) {
      alias_text = false;
      if (alias_atom >= 1 && alias_atom <= h->atom_count) {
        AtomRec* atom = QvxAtom(slot, alias_atom);
        std::snprintf(atom->label, 19, "%.18s", line.c_str());
        atom->atom_flags |= kAtomAlias;
      }
      continue;
    }
    if (StartsWith(line, "M  END")) break;
    if (StartsWith(line, "G  ")) {
      int g_atom = ColumnInt(line, 4, 6), other = ColumnInt(line, 7, 9);
      int bond = QvxFindBond(slot, g_atom, other);
      if (bond && QvxGroupGrow(slot, 1)) {
        h->group_count = static_cast<uint16_t>(h->group_count + 1);
        GroupRec* g = QvxGroup(slot, h->group_count);
        std::memset(g, 0, sizeof *g);
        g->atom = static_cast<uint16_t>(g_atom);
        g->bond = static_cast<uint16_t>(bond);
        QvxAtom(slot, g_atom)->group = static_cast<uint8_t>(h->group_count);
        QvxMarkGroupSide(slot, g_atom, bond);
        group_text = true;
        props += 2;
      } else {
        props += 1;
      }
    } else if (StartsWith(line, "S  SKP")) {
      skip = ColumnInt(line, 7, 9);
      props += 1;
    } else if (StartsWith(line, "A  ")) {
      alias_atom = ColumnInt(line, 4, 6);
      alias_text = true;
      props += 2;
    } else {
      int atoms = h->atom_count;
      bool read = true;
      if (StartsWith(line, "M  CHG")) {
        read = ForEachEntry(line, atoms, [&](int n, int v) { QvxSetCharge(QvxAtom(slot, n), v); });
      } else if (StartsWith(line, "M  RAD")) {
        read = ForEachEntry(line, atoms, [&](int n, int v) { QvxSetRadical(QvxAtom(slot, n), v); });
      } else if (StartsWith(line, "M  ISO")) {
        read = ForEachEntry(line, atoms,
                            [&](int n, int v) { QvxAtom(slot, n)->mass = static_cast<uint8_t>(v); });
      }
      if (!read) {
        damaged_line = number;
        break;
      }
      props += 1;
      if (StartsWith(line, "M  ") && props >= p) break;
    }
  }
  // A blank symbol is an atom that a group ("G") or alias ("A") block
  // names; without one it is a symbol a changed byte blanked.
  if (!damaged_line && state != kHeader && state != kAtoms && state != kBonds) {
    for (int i = 1; i <= h->atom_count; ++i) {
      const AtomRec* atom = QvxAtom(slot, i);
      if (atom->atom_code == 0 && !atom->label[0] && !atom->group && !(atom->atom_flags & kAtomAlias)) {
        fyfmt::NoteDamagedLine(4 + i);
        return 0;
      }
    }
  }
  if (damaged_line) {
    // A broken line with nothing after it is where the file was cut. The
    // walk to the next record starts again from this record's start.
    if (!ReadLine(buffer, &line)) {
      fyfmt::NoteReadFailure(fyfmt::ReadFailure::kCutShort);
    } else {
      fyfmt::NoteDamagedLine(damaged_line);
    }
    return 0;
  }
  g_stop = ReadStop{true, g_record_start, static_cast<int32_t>(HbTell(buffer)), after_end};
  // A record whose atom or bond block ends early is a broken record, not a
  // smaller molecule.
  if (state == kHeader || state == kAtoms || state == kBonds) {
    fyfmt::NoteReadFailure(fyfmt::ReadFailure::kCutShort);
    return 0;
  }
  return fyfmt::MolPostRead(slot, expand);
}

bool QvxBondIsEither(const BondRec* bond) { return bond->reserved1 & 0x01; }
void QvxSetBondEither(BondRec* bond, bool either) {
  bond->reserved1 = static_cast<uint8_t>(either ? bond->reserved1 | 0x01 : bond->reserved1 & ~0x01);
}
int QvxMolfileValence(const AtomRec* atom) { return atom->reserved1[0]; }
void QvxSetMolfileValence(AtomRec* atom, int field) {
  atom->reserved1[0] = static_cast<uint8_t>(field >= 1 && field <= 15 ? field : 0);
}
