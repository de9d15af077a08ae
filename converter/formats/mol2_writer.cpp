// MOL2 writer: the MOLECULE, ATOM, UNITY_ATOM_ATTR (formal charges) and
// BOND sections, one substructure.
#include <cstring>

#include "converter/formats/counted_hydrogens.h"
#include "converter/formats/mol2.h"
#include "converter/formats/out_file.h"
#include "converter/formats/written_aromaticity.h"
#include "converter/perception/connections.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

int QvxSybylAtomType(const AtomRec* a, char* out) {
  char sym[4] = {0};
  QvxElementSymbol(a, sym);
  sym[3] = 0;
  const char* suffix = "";
  if (a->atom_code == kCodeC || a->atom_code == kCodeN || a->atom_code == kCodeO ||
      a->atom_code == kCodeS) {
    suffix = ".3";
    if (a->n_double > 0) suffix = ".2";
    if (a->n_aromatic > 0) suffix = ".ar";
    // The Sybyl types have no aromatic O or S; readers drop such an atom.
    if (a->n_aromatic > 0 && (a->atom_code == kCodeO || a->atom_code == kCodeS)) suffix = ".2";
    if (a->n_triple > 0) suffix = ".1";
    if (a->atom_code == kCodeN && QvxGetCharge(a) == 1 && std::strcmp(suffix, ".3") == 0) suffix = ".4";
  }
  std::snprintf(out, 8, "%s%s", sym, suffix);
  return 1;
}

namespace {
// Hydrogens folded into their atom when the file was read: written back as
// atoms where the molecule keeps any hydrogen as an atom (one that holds a
// wedge), since a reader that meets some hydrogens takes them for all.
int FoldedHydrogens(int16_t slot, int atom, bool any_hydrogen_atom) {
  return any_hydrogen_atom ? QvxAtom(slot, atom)->hydrogens >> 4 : 0;
}
}  // namespace

int QvxWriteSybyl(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  fyfmt::AromaticAsWritten aromatic(slot);
  QvxBuildNeighbours(slot);
  int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  const bool any_hydrogen_atom = fyfmt::HasHydrogenAtom(slot);
  int extra = 0;
  for (int i = 1; i <= na; ++i) extra += FoldedHydrogens(slot, i, any_hydrogen_atom);
  out.Printf("#  Created by Fylgar/Trovaline 2.0\n#\n#\n\n#\n#\n");
  out.Printf("@<TRIPOS>MOLECULE\n");
  out.Printf("%s\n", path);
  out.Printf("%d %d\n", na + extra, nb + extra);
  out.Printf("SMALL\nUSER_CHARGES\n@<TRIPOS>ATOM\n");
  int charged = 0;
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    charged += QvxGetCharge(a) != 0;
    char type[8];
    QvxSybylAtomType(a, type);
    // An atom without an element still needs a type, or readers lose the
    // line's columns.
    if (!type[0]) std::strcpy(type, "Du");
    out.Printf("%-3d X ", i);
    out.Printf("%8.3lf %8.3lf %8.3lf %-5s 1 XO 1 %6.3lf\n", a->x / 10000.0, a->y / 10000.0,
               a->z / 10000.0, type, static_cast<double>(a->partial_charge));
  }
  int next = na;
  for (int i = 1; i <= na; ++i) {
    for (const auto& p : fyfmt::HydrogenPoints(slot, i, FoldedHydrogens(slot, i, any_hydrogen_atom))) {
      out.Printf("%-3d X ", ++next);
      out.Printf("%8.3lf %8.3lf %8.3lf %-5s 1 XO 1 %6.3lf\n", p[0], p[1], p[2], "H", 0.0);
    }
  }
  // Only a nitrogen of four single bonds has a charged type (N.4): the
  // formal charge of every charged atom is given where readers look for
  // it, as other programs write it.
  if (charged) {
    out.Printf("@<TRIPOS>UNITY_ATOM_ATTR\n");
    for (int i = 1; i <= na; ++i) {
      if (int q = QvxGetCharge(QvxAtom(slot, i))) out.Printf("%d 1\ncharge %d\n", i, q);
    }
  }
  out.Printf("@<TRIPOS>BOND\n");
  for (int i = 1; i <= nb; ++i) {
    const BondRec* b = QvxBond(slot, i);
    out.Printf("%-3d %4d %4d ", i, b->atom1, b->atom2);
    switch (b->bond_type & 0x1F) {
      case kBondDouble: out.Printf("2\n"); break;
      case kBondTriple: out.Printf("3\n"); break;
      case kBondAromSingle:
      case kBondAromDouble: out.Printf("ar\n"); break;
      default: out.Printf("1\n"); break;
    }
  }
  int bond = nb;
  next = na;
  for (int i = 1; i <= na; ++i) {
    for (int k = FoldedHydrogens(slot, i, any_hydrogen_atom); k > 0; --k) {
      out.Printf("%-3d %4d %4d 1\n", ++bond, i, ++next);
    }
  }
  return out.Close();
}
