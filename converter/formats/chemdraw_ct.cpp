// ChemDraw connection table reader and writer. A label that stands for
// several atoms (CO2H) becomes a group, expanded once every bond is there,
// on the side its neighbours leave free.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "converter/depiction/label_layout.h"
#include "converter/formats/chemdraw_ct.h"
#include "converter/formats/out_file.h"
#include "converter/formats/post_read.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/text_columns.h"
#include "converter/perception/alias_expansion.h"
#include "converter/perception/clean.h"
#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_fields.h"

namespace {

constexpr int kLineChars = 119;

bool ReadLine(FileBuffer* b, std::string* out) {
  char line[kLineChars + 1];
  if (HbReadLine(b, line, kLineChars) < 0) return false;
  *out = line;
  return true;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Bytes 1 and 2 in a label switch subscript and superscript runs; the
// marked text carries the run's state before each kept character.
std::string MarkedLabel(const std::string& line) {
  std::string out;
  int state = 0;
  for (size_t i = 31; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == 2) state = state == 2 ? 0 : 1;
    else if (c == 1) state = state == 1 ? 0 : 2;
    else if (c > ' ') {
      if (state) out.push_back(static_cast<char>(state));
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// The writer's charge marks ("N+", "O--") close the label; they are taken
// off before the label is parsed and give the charge.
int TakeCharge(std::string* marked) {
  int charge = 0;
  while (!marked->empty() && (marked->back() == '+' || marked->back() == '-')) {
    charge += marked->back() == '+' ? 1 : -1;
    marked->pop_back();
    if (!marked->empty() && (marked->back() == 1 || marked->back() == 2)) marked->pop_back();
  }
  return charge;
}

int LabelAtoms(const std::string& marked) {
  QvxAliasParse(marked.c_str());
  QvxAliasOrder(0);
  return QvxAliasFlatten();
}

uint16_t StereoOf(int display) {
  switch (display) {
    case 2: return 1;
    case 3: return 10;
    case 4: return 4;
    case 6: return 7;
    case 7: return 3;
    case 9: return 6;
    default: return 0;
  }
}

int DisplayOf(int stereo) {
  switch (stereo) {
    case 1: return 2;
    case 10: return 3;
    case 4: return 4;
    case 7: return 6;
    case 3: return 7;
    case 6: return 9;
    default: return 1;
  }
}

// The counts line. This program writes "%3d%3d"; other writers put the two
// counts apart with blanks (" 6 6"), where the fixed columns would read a
// single-digit count as none. Two whole numbers apart are taken as they
// stand, anything else by its columns. False when there are no counts.
bool Counts(const std::string& line, int* atoms, int* bonds) {
  std::vector<std::string> words = fyfmt::Tokens(line, "");
  auto whole = [](const std::string& w) {
    return !w.empty() && w.size() <= 6 && w.find_first_not_of("0123456789") == std::string::npos;
  };
  if (words.size() == 2 && whole(words[0]) && whole(words[1])) {
    *atoms = std::atoi(words[0].c_str());
    *bonds = std::atoi(words[1].c_str());
    return true;
  }
  if (!Digit(fyfmt::Column(line, 3)) || !Digit(fyfmt::Column(line, 6))) return false;
  *atoms = fyfmt::ColumnInt(line, 1, 3);
  *bonds = fyfmt::ColumnInt(line, 4, 6);
  return true;
}

}  // namespace

int QvxBufferIsCDT(FileBuffer* b) {
  if (!QvxBufferIsText(b)) return 0;
  HbSeek(b, 0, 0);
  std::string line;
  int ok = ReadLine(b, &line) && ReadLine(b, &line);
  int atoms = 0, bonds = 0;
  if (ok) {
    ok = Counts(line, &atoms, &bonds);
    if (atoms <= 0) ok = 0;
  }
  // A table whose lines run out before its counts are met is no table,
  // but the caller that was told the format may say the file is cut short.
  bool ended = false;
  for (int i = 0; ok && i < atoms; ++i) {
    ended = !ReadLine(b, &line);
    ok = !ended && fyfmt::Column(line, 6) == '.' && fyfmt::Column(line, 16) == '.' &&
         fyfmt::Column(line, 26) == '.';
  }
  for (int i = 0; ok && i < bonds; ++i) {
    ended = !ReadLine(b, &line);
    ok = !ended && Digit(fyfmt::Column(line, 3)) && Digit(fyfmt::Column(line, 6)) &&
         Digit(fyfmt::Column(line, 9));
  }
  // A line broken off by the end of the data is cut short too.
  if (!ok && !ended) ended = !ReadLine(b, &line);
  if (ended) fyfmt::NoteReadFailure(fyfmt::ReadFailure::kCutShort);
  HbSeek(b, 0, 0);
  return ok;
}

int QvxReadCDT(FileBuffer* b, int16_t slot) {
  fyfmt::ClearReadFailure();
  HbSeek(b, 0, 0);
  std::string line;
  if (!ReadLine(b, &line) || !ReadLine(b, &line)) return 0;
  int atoms = 0, bonds = 0;
  if (!Counts(line, &atoms, &bonds) || atoms <= 0 || bonds < 0) return 0;
  int extra = 0;
  for (int i = 0; i < atoms; ++i) {
    if (!ReadLine(b, &line)) return fyfmt::FailCutShort();
    std::string marked = MarkedLabel(line);
    TakeCharge(&marked);
    int h = LabelAtoms(marked);
    if (h > 1) extra += h - 1;
  }
  if (atoms + extra > QvxMaxAtoms(1) || !QvxMem(slot, 1, atoms + extra, bonds + extra)) return 0;
  MolHeader* hd = QvxHeader(slot);
  hd->atom_count = 0;
  hd->bond_count = 0;
  hd->group_count = 0;
  HbSeek(b, 0, 0);
  ReadLine(b, &line);
  ReadLine(b, &line);
  for (int i = 0; i < atoms; ++i) {
    if (!ReadLine(b, &line)) return 0;
    int n = ++hd->atom_count;
    AtomRec* a = QvxAtom(slot, n);
    *a = AtomRec{};
    a->x = fyfmt::StoreCoord(fyfmt::ColumnReal(line, 1, 10), 10000);
    a->y = fyfmt::StoreCoord(fyfmt::ColumnReal(line, 11, 20), 10000);
    a->z = fyfmt::StoreCoord(fyfmt::ColumnReal(line, 21, 30), 10000);
    std::string marked = MarkedLabel(line);
    int charge = TakeCharge(&marked);
    int h = LabelAtoms(marked);
    if (h == 1) {
      QvxAliasInsert(slot, n);
      QvxSetCharge(QvxAtom(slot, n), charge);
    } else if (h > 1 && QvxGroupGrow(slot, 1)) {
      hd = QvxHeader(slot);
      GroupRec* g = QvxGroup(slot, ++hd->group_count);
      *g = GroupRec{};
      std::snprintf(g->label, sizeof g->label, "%.39s", marked.c_str());
      g->atom = static_cast<uint16_t>(n);
    }
    // An atom without a label is a carbon of the drawing's skeleton.
    if (!QvxAtom(slot, n)->atom_code) QvxAtom(slot, n)->atom_code = kCodeC;
  }
  for (int i = 0; i < bonds; ++i) {
    if (!ReadLine(b, &line)) return fyfmt::FailCutShort();
    int a1 = fyfmt::ColumnInt(line, 1, 3), a2 = fyfmt::ColumnInt(line, 4, 6);
    // A bond to an atom the table does not have is a broken file.
    if (a1 < 1 || a1 > atoms || a2 < 1 || a2 > atoms || a1 == a2) return fyfmt::FailDamaged();
    int order = fyfmt::ColumnInt(line, 7, 9);
    hd = QvxHeader(slot);
    BondRec* r = QvxBond(slot, ++hd->bond_count);
    *r = BondRec{};
    r->atom1 = static_cast<uint16_t>(a1);
    r->atom2 = static_cast<uint16_t>(a2);
    r->bond_type = order == 2 ? kBondDouble : order == 3 ? kBondTriple : kBondSingle;
    r->bond_stereo = StereoOf(fyfmt::ColumnInt(line, 10, 12));
  }
  hd = QvxHeader(slot);
  if (hd->group_count) {
    for (int g = 1; g <= hd->group_count; ++g) {
      GroupRec* rec = QvxGroup(slot, g);
      int first[1];
      if (QvxAtomBonds(slot, rec->atom, first, 1) > 0) rec->bond = static_cast<uint16_t>(first[0]);
      char label[sizeof rec->label + 1] = {0};
      std::memcpy(label, rec->label, sizeof rec->label);
      fyfmt::ExpandAliasText(slot, rec->atom, label);
    }
    fyfmt::CleanInsertedAtoms(slot);
  }
  // Labels carry charges only where the writer added the signs.
  return fyfmt::FinishRead(slot, fyfmt::kReadMoveHidden | fyfmt::kReadChargesFromBonds);
}

int QvxChemDrawLabel(int16_t slot, AtomRec* atom, int n, char* out) {
  char text[kLabelTextSize + 1] = {0};
  // A negative answer places the hydrogen above or below the symbol; the
  // symbol itself is still the label (a ring NH must not lose its N).
  QvxTextAtomLabel(slot, atom, n, text);
  std::string label = text;
  int charge = QvxGetCharge(atom);
  label += std::string(charge > 0 ? charge : -charge, charge > 0 ? '+' : '-');
  std::snprintf(out, 48, "%s", label.c_str());
  return 1;
}

int QvxWriteCDT(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  QvxBuildNeighbours(slot);
  int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  int visible_atoms = 0, visible_bonds = 0;
  for (int i = 1; i <= na; ++i) visible_atoms += !QvxAtom(slot, i)->hidden;
  for (int i = 1; i <= nb; ++i) visible_bonds += !QvxBond(slot, i)->hidden;
  out.Printf("??\n%3d%3d\n", visible_atoms, visible_bonds);
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (a->hidden) continue;
    char label[48];
    QvxChemDrawLabel(slot, a, i, label);
    out.Printf("%10.4lf%10.4lf%10.4lf %s\n", a->x / 10000.0, a->y / 10000.0, a->z / 10000.0, label);
  }
  for (int i = 1; i <= nb; ++i) {
    const BondRec* b = QvxBond(slot, i);
    if (b->hidden) continue;
    int type = b->bond_type & 0x1F;
    int order = type == kBondDouble || type == kBondAromDouble ? 2 : type == kBondTriple ? 3 : 1;
    out.Printf("%3d%3d%3d%3d\n", b->atom1, b->atom2, order, DisplayOf(b->bond_stereo));
  }
  return out.Close();
}
