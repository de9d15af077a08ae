// Molfile writer: the fixed-column table up to 999 atoms, the extended
// table beyond. Every molfile ends with "M  END", without which other
// programs refuse the file.
#include <cstring>
#include <string>

#include "converter/formats/molfile.h"
#include "converter/formats/out_file.h"
#include "converter/store/element_table.h"
#include "converter/store/file_utils.h"
#include "converter/store/mol_store.h"

namespace {
std::string NameLine(int16_t slot, const char* path) {
  char name[kMolNameSize + 1] = {0};
  QvxGetName(slot, name);
  if (static_cast<unsigned char>(name[0]) <= ' ') {
    char base[4096];
    FyBaseName(path, base, sizeof base);
    return base;
  }
  return name;
}

// Symbol of an atom; an atom known only by its label writes the label, so
// that query atoms such as R# or * keep their text.
void AtomSymbol(const AtomRec* a, char out[4]) {
  std::memset(out, 0, 4);
  if (a->atom_code) {
    QvxElementSymbol(a, out);
    out[3] = 0;
  }
  if (!out[0]) std::snprintf(out, 4, "%.3s", a->label);
}

struct BondOut {
  int type, stereo, cfg;
};

BondOut MapBond(const BondRec* b) {
  switch (b->bond_type & 0x1F) {
    case kBondSingle:
    case kBondAromSingle: {
      BondOut o{1, 0, 0};
      if (b->bond_stereo == 3) o = {1, 1, 1};
      if (b->bond_stereo == 4) o = {1, 6, 3};
      if (b->bond_stereo == 6) o = {1, 4, 2};
      return o;
    }
    case kBondDouble:
    case kBondAromDouble:
      // A double bond of unknown configuration keeps its crossed form, so
      // that readers do not take E or Z from the coordinates.
      if (QvxBondIsEither(b)) return {2, 3, 2};
      return {2, 0, 0};
    case kBondTriple: return {3, 0, 0};
    default: return {1, 0, 0};
  }
}

void EntryLines(fyfmt::OutFile& out, const char* tag, int16_t slot, int count,
                bool (*has)(const AtomRec*), int (*value)(const AtomRec*)) {
  if (count == 0) return;
  int na = QvxAtomCount(slot);
  int written = 0;
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    if (!has(a)) continue;
    if (written % 8 == 0) {
      if (written) out.Printf("\n");
      int left = count - written;
      out.Printf("M  %s%3d", tag, left > 8 ? 8 : left);
    }
    out.Printf("%4d%4d", i, value(a));
    ++written;
  }
  out.Printf("\n");
}
// The fixed-column table into an opened `out`; the extended one when a
// count would not fit its three columns.
int WriteMolfile(int16_t slot, const char* path, fyfmt::OutFile& out);
int WriteMolfileV3000(int16_t slot, const char* path, fyfmt::OutFile& out);

int WriteMolfile(int16_t slot, const char* path, fyfmt::OutFile& out) {
  MolHeader* h = QvxHeader(slot);
  int na = h ? h->atom_count : 0, nb = h ? h->bond_count : 0, ng = h ? h->group_count : 0;
  int k = 0, m = 0, r = 0, aliases = 0;
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    if (QvxGetCharge(a)) ++k;
    if (a->mass) ++m;
    if (QvxGetRadical(a)) ++r;
    if (a->atom_flags & kAtomAlias) ++aliases;
  }
  int p = (k + 7) / 8 + (m + 7) / 8 + (r + 7) / 8 + 2 * ng + 2 * aliases;
  // Every count of the fixed-column counts line has three columns: a
  // molecule with more bonds or property lines than that is written in the
  // extended table too, so no count runs into the next.
  if (na > 999 || nb > 999 || p > 999) return WriteMolfileV3000(slot, path, out);
  out.Printf("%s\n", NameLine(slot, path).c_str());
  out.Printf("  -++-    \n");
  out.Printf("\n");
  out.Printf("%3d%3d  0  0  0  0  0  0  0  0%3d\n", na, nb, p);
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    char sym[4];
    AtomSymbol(a, sym);
    char c1 = sym[0] ? sym[0] : ' ';
    char c2 = static_cast<unsigned char>(sym[1]) > ' ' ? sym[1] : ' ';
    char c3 = static_cast<unsigned char>(sym[1]) > ' ' && static_cast<unsigned char>(sym[2]) > ' '
                  ? sym[2]
                  : ' ';
    int charge = QvxGetCharge(a);
    int code = charge >= -3 && charge <= 3 && charge ? 4 - charge : 0;
    // Every field as the number the format defines (0 when absent): some
    // readers take a blank field for a value.
    out.Printf("%10.4f%10.4f%10.4f %c%c%c 0%3d  0  0  0%3d  0  0  0  0  0  0\n", a->x / 10000.0,
               a->y / 10000.0, a->z / 10000.0, c1, c2, c3, code, QvxMolfileValence(a));
  }
  for (int i = 1; i <= nb; ++i) {
    const BondRec* b = QvxBond(slot, i);
    BondOut o = MapBond(b);
    out.Printf("%3d%3d%3d%3d  0  0  0\n", b->atom1, b->atom2, o.type, o.stereo);
  }
  for (int g = 1; g <= ng; ++g) {
    const GroupRec* rec = QvxGroup(slot, g);
    int other = 0;
    if (rec->bond >= 1 && rec->bond <= nb) {
      const BondRec* b = QvxBond(slot, rec->bond);
      other = b->atom1 == rec->atom ? b->atom2 : b->atom1;
    }
    out.Printf("G  %3d%3d\n", rec->atom, other);
    std::string label;
    for (size_t c = 0; c < sizeof rec->label && rec->label[c]; ++c) {
      if (static_cast<unsigned char>(rec->label[c]) >= 32) label.push_back(rec->label[c]);
    }
    out.Printf("%s\n", label.c_str());
  }
  EntryLines(out, "CHG", slot, k, [](const AtomRec* a) { return QvxGetCharge(a) != 0; },
             [](const AtomRec* a) { return QvxGetCharge(a); });
  EntryLines(out, "ISO", slot, m, [](const AtomRec* a) { return a->mass != 0; },
             [](const AtomRec* a) { return static_cast<int>(a->mass); });
  // Radicals the reader took from "M  RAD" go back out the same way.
  EntryLines(out, "RAD", slot, r, [](const AtomRec* a) { return QvxGetRadical(a) != 0; },
             [](const AtomRec* a) { return QvxGetRadical(a); });
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    if (!(a->atom_flags & kAtomAlias)) continue;
    out.Printf("A  %3d\n", i);
    out.Printf("%.19s\n", a->label);
  }
  out.Printf("M  END\n");
  return out.Close();
}

int WriteMolfileV3000(int16_t slot, const char* path, fyfmt::OutFile& out) {
  MolHeader* h = QvxHeader(slot);
  int na = h ? h->atom_count : 0, nb = h ? h->bond_count : 0;
  out.Printf("%s\n", NameLine(slot, path).c_str());
  out.Printf("  -++-    \n");
  out.Printf("\n");
  out.Printf("  0  0  0     0  0            999 V3000\n");
  out.Printf("M  V30 BEGIN CTAB\n");
  out.Printf("M  V30 COUNTS %d %d  0  0  0\n", na, nb);
  out.Printf("M  V30 BEGIN ATOM\n");
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    char sym[4];
    AtomSymbol(a, sym);
    out.Printf("M  V30 %d %s %.4f %.4f %.4f 0", i, sym[0] ? sym : "*", a->x / 10000.0,
               a->y / 10000.0, a->z / 10000.0);
    if (QvxGetCharge(a)) out.Printf(" CHG=%d", QvxGetCharge(a));
    if (a->mass) out.Printf(" MASS=%d", a->mass);
    if (int v = QvxMolfileValence(a)) out.Printf(" VAL=%d", v == 15 ? -1 : v);
    if (QvxGetRadical(a)) out.Printf(" RAD=%d", QvxGetRadical(a));
    out.Printf("\n");
  }
  out.Printf("M  V30 END ATOM\n");
  out.Printf("M  V30 BEGIN BOND\n");
  for (int i = 1; i <= nb; ++i) {
    const BondRec* b = QvxBond(slot, i);
    BondOut o = MapBond(b);
    out.Printf("M  V30 %d %d %d %d", i, o.type, b->atom1, b->atom2);
    if (o.cfg) out.Printf(" CFG=%d", o.cfg);
    out.Printf("\n");
  }
  out.Printf("M  V30 END BOND\n");
  out.Printf("M  V30 END CTAB\n");
  out.Printf("M  END\n");
  return out.Close();
}
}  // namespace

int QvxWriteMolfile(int16_t slot, const char* path) { return QvxWriteMolfileNamed(slot, path, path); }

int QvxWriteMolfileNamed(int16_t slot, const char* path, const char* name_path) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  return WriteMolfile(slot, name_path, out);
}

int QvxWriteMolfileV3000(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  return WriteMolfileV3000(slot, path, out);
}

int QvxMolfileText(int16_t slot, const char* name_path, std::string* text) {
  fyfmt::OutFile out;
  out.OpenMemory(text);
  return WriteMolfile(slot, name_path, out);
}
