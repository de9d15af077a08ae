// BioCAD TPL reader: the first line of three or more characters made only of
// digits and blanks holds the counts; atom and bond lines follow it.
#include <cstring>
#include <string>

#include "converter/formats/read_failure.h"
#include "converter/formats/aromatic_kekule.h"
#include "converter/formats/biocad.h"
#include "converter/formats/post_read.h"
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

struct Line {
  char text[kLineChars + 1];
  TextField f[8];
  int n = 0;
  std::string Field(int k) const { return k >= 1 && k <= n ? std::string(f[k - 1].begin, f[k - 1].length) : ""; }
};

bool ReadLine(FileBuffer* b, Line* l) {
  if (HbReadLine(b, l->text, kLineChars) < 0) return false;
  l->n = fyfmt::SplitFields(l->text, l->f, 8);
  return true;
}

bool EndsWithLineEnd(FileBuffer* b) {
  uint32_t length = HbLength(b);
  if (length == 0) return false;
  uint32_t at = HbTell(b);
  HbSeek(b, 0, static_cast<int32_t>(length - 1));
  int last = HbGetByte(b);
  HbSeek(b, 0, static_cast<int32_t>(at));
  return last == '\n' || last == '\r';
}

bool IsCounts(const char* line) {
  if (std::strlen(line) < 3) return false;
  bool digit = false;
  for (const char* p = line; *p; ++p) {
    if (*p >= '0' && *p <= '9') digit = true;
    else if (*p != ' ') return false;
  }
  return digit;
}

}  // namespace

int QvxBufferIsBioCAD(FileBuffer* b) {
  if (!QvxBufferIsText(b)) return 0;
  HbSeek(b, 0, 0);
  char line[80];
  int n = HbReadLine(b, line, 79);
  HbSeek(b, 0, 0);
  if (n < 6) return 0;
  for (int i = 0; i < 6; ++i) {
    if (line[i] >= 'A' && line[i] <= 'Z') line[i] = static_cast<char>(line[i] - 'A' + 'a');
  }
  return std::strncmp(line, "biocad", 6) == 0;
}

int QvxReadBioCAD(FileBuffer* b, int16_t slot) {
  HbSeek(b, 0, 0);
  Line l;
  long atoms = 0, bonds = 0;
  while (ReadLine(b, &l)) {
    if (!IsCounts(l.text)) continue;
    atoms = fyfmt::LeadingInt(l.Field(1).c_str());
    bonds = fyfmt::LeadingInt(l.Field(2).c_str());
    break;
  }
  if (atoms <= 0 || bonds < 0 || atoms > QvxMaxAtoms(1) || bonds > QvxMaxBonds(1)) return 0;
  if (!QvxMem(slot, 1, atoms, bonds)) return 0;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = 0;
  h->bond_count = 0;
  // A file cut short is refused rather than read with empty records.
  for (long i = 0; i < atoms; ++i) {
    if (!ReadLine(b, &l)) return fyfmt::FailCutShort();
    AtomRec* a = QvxAtom(slot, ++h->atom_count);
    *a = AtomRec{};
    std::string sym = l.Field(2);
    a->atom_code = sym.size() <= 3 ? QvxSymbolCode(sym.c_str()) : 0;
    if (!a->atom_code) a->atom_code = kCodeC;
    QvxSetCharge(a, fyfmt::LeadingInt(l.Field(3).c_str()));
    a->partial_charge = static_cast<float>(fyfmt::LeadingReal(l.Field(4).c_str()));
    a->x = fyfmt::StoreCoord(fyfmt::LeadingReal(l.Field(5).c_str()), 100);
    a->y = fyfmt::StoreCoord(fyfmt::LeadingReal(l.Field(6).c_str()), 100);
    a->z = fyfmt::StoreCoord(fyfmt::LeadingReal(l.Field(7).c_str()), 100);
  }
  for (long i = 0; i < bonds; ++i) {
    if (!ReadLine(b, &l)) return fyfmt::FailCutShort();
    double r = fyfmt::LeadingReal(l.Field(2).c_str());
    int a1 = fyfmt::LeadingInt(l.Field(3).c_str()), a2 = fyfmt::LeadingInt(l.Field(4).c_str());
    // A bad bond line is a file cut short only when the data ends inside
    // it: its atom fields missing, or no line end after them. A whole last
    // line that names a missing atom, or one atom twice, is damage.
    if (a1 < 1 || a1 > atoms || a2 < 1 || a2 > atoms || a1 == a2) {
      bool at_end = HbTell(b) >= HbLength(b);
      return at_end && (l.n < 4 || !EndsWithLineEnd(b)) ? fyfmt::FailCutShort() : fyfmt::FailDamaged();
    }
    BondRec* bond = QvxBond(slot, ++h->bond_count);
    *bond = BondRec{};
    bond->atom1 = static_cast<uint16_t>(a1);
    bond->atom2 = static_cast<uint16_t>(a2);
    bond->bond_type = kBondSingle;
    if (r > 1.2) bond->bond_type = kBondAromSingle;
    if (r > 1.7) bond->bond_type = kBondDouble;
    if (r > 2.5) bond->bond_type = kBondTriple;
  }
  return fyfmt::FinishRead(slot, fyfmt::kReadAromaticBonds | fyfmt::kReadMoveHidden);
}
