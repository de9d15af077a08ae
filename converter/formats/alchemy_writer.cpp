// Alchemy III writer: four-character atom types from element and bonds.
#include <cstring>
#include <string>

#include "converter/formats/alchemy.h"
#include "converter/formats/counted_hydrogens.h"
#include "converter/formats/out_file.h"
#include "converter/formats/written_aromaticity.h"
#include "converter/perception/connections.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

// Writes a stored molecule as a counts line, atom lines and bond lines, asking QvxAlchemyAtomType
// for each atom's type. For C, N, O and S the type's suffix starts as "3", and later tests
// override earlier ones: double bond, aromatic, triple bond. Blanks pad the type to exactly four
// characters, so an aromatic carbon gives "Car ", and out needs a fifth byte for the terminator.
int QvxAlchemyAtomType(const AtomRec* a, char* out) {
  char sym[4] = {0};
  QvxElementSymbol(a, sym);
  sym[3] = 0;
  const char* suffix = "";
  if (a->atom_code == kCodeC || a->atom_code == kCodeN || a->atom_code == kCodeO || a->atom_code == kCodeS) {
    suffix = "3";
    if (a->n_double > 0) suffix = "2";
    if (a->n_aromatic > 0) suffix = a->atom_code == kCodeS ? "2" : "ar";
    if (a->n_triple > 0) suffix = "1";
    if (a->atom_code == kCodeN && QvxGetCharge(a) == 1 && std::strcmp(suffix, "3") == 0) suffix = "3+";
  } else if (a->atom_code == 0x800F) {
    suffix = "3";
  }
  std::string type = std::string(sym) + suffix + "   ";
  std::memcpy(out, type.c_str(), 4);
  out[4] = 0;
  return 1;
}

int QvxWriteAlchemy(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  // A file holding some hydrogen atoms is read as holding all of them:
  // those folded into counts come out as atoms too.
  fyfmt::CountedHydrogensAsAtoms(slot);
  // This named object lives until the function returns and so spans both loops. The counts are
  // read after it and after the hydrogens are added, so that the first line agrees with the lines
  // below.
  fyfmt::AromaticAsWritten aromatic(slot);
  QvxBuildNeighbours(slot);
  int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  out.Printf("%5d ATOMS, %5d BONDS,     0 CHARGES, Fy\n", na, nb);
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    char type[5];
    QvxAlchemyAtomType(a, type);
    // The widths put the type at offset 6 and the coordinates at 11, 20 and 29, where the reader
    // looks for them.
    out.Printf("%5d %s %9.4lf%9.4lf%9.4lf%11.4lf%11.4lf\n", i, type, a->x / 10000.0, a->y / 10000.0,
               a->z / 10000.0, static_cast<double>(QvxGetCharge(a)), static_cast<double>(a->partial_charge));
  }
  for (int i = 1; i <= nb; ++i) {
    const BondRec* b = QvxBond(slot, i);
    out.Printf("%6d%5d %5d  ", i, b->atom1, b->atom2);
    // The mask drops the higher bits of the type; a value not listed is written as single.
    switch (b->bond_type & 0x1F) {
      case kBondDouble: out.Printf("DOUBLE\n"); break;
      case kBondTriple: out.Printf("TRIPLE\n"); break;
      case kBondAromSingle:
      case kBondAromDouble: out.Printf("AROMATIC\n"); break;
      default: out.Printf("SINGLE\n"); break;
    }
  }
  return out.Close();
}
