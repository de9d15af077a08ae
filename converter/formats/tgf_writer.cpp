// TGF writer.
#include "converter/formats/out_file.h"
#include "converter/formats/tgf.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace {
// The pseudo atoms R and X have no element number; as in the sketch
// file, they travel as the free numbers 106 and 107.
constexpr int kTypeR = 106, kTypeX = 107;
}  // namespace

// The low 15 bits hold the number: 0x8006 gives 6, and the alias code 0x8110 gives 272, which the
// reader takes as an alias atom.
int QvxTGFAtomType(const AtomRec* atom) {
  if (atom->atom_code == kCodeR) return kTypeR;
  if (atom->atom_code == kCodeX) return kTypeX;
  return atom->atom_code & 0x7FFF;
}

bool QvxTGFCarriesAtom(const AtomRec* atom) {
  // Without the high bit the code holds no element number, though its masked value could look like
  // one.
  if (!(atom->atom_code & 0x8000)) return false;
  int type = QvxTGFAtomType(atom);
  return type >= 1 && type <= 107;
}

int QvxWriteTGF(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  // Sorting must come before the loops below, since the marks and object numbers follow the atom
  // order.
  if (QvxNumberFragments(slot) > 1) QvxSortByFragment(slot);
  QvxFlipVertical(slot);
  out.Printf("$Version: 1\n");
  out.Printf("$Totobjs: %d\n", na + nb);
  int32_t mx = 0, my = 0;
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    if (i == 1 || a->x < mx) mx = a->x;
    if (i == 1 || a->y < my) my = a->y;
  }
  // One store unit block of margin: the smallest x and y both come out as 180.00000.
  mx -= 10000;
  my -= 10000;
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    // Atoms are written first, so atom i is object i - 1; the bond lines below refer to it by this
    // mark.
    a->mark = static_cast<int16_t>(i - 1);
    out.Printf("\n$Obj: atom\n");
    out.Printf("$Atom_coords: %.5f %.5f\n", (a->x - static_cast<double>(mx)) / 10000.0 * 180.0,
               (a->y - static_cast<double>(my)) / 10000.0 * 180.0);
    double z = a->z / 10000.0 * 180.0;
    if (z != 0) out.Printf("$Atom_zcoord: %.5f\n", z);
    // Hydrogen of mass 2 or 3 becomes D or T in a copy, leaving the stored atom's code and mass
    // alone.
    AtomRec copy = *a;
    if (copy.atom_code != kCodeC) {
      if (copy.atom_code == kCodeH && copy.mass == 2) {
        copy.atom_code = kCodeD;
        copy.mass = 0;
      } else if (copy.atom_code == kCodeH && copy.mass == 3) {
        copy.atom_code = kCodeT;
        copy.mass = 0;
      }
      out.Printf("$Atom_type: %d\n", QvxTGFAtomType(&copy));
    }
    int charge = QvxGetCharge(&copy);
    // Charges are offset by 16, so -1 is written as 15; the reader subtracts it again.
    if (charge) out.Printf("$Atom_chg: %d\n", charge + 16);
    if (copy.mass) out.Printf("$Atom_msdif: %d\n", copy.mass - QvxElementMassNumber(&copy) + 19);
  }
  for (int i = 1; i <= nb; ++i) {
    const BondRec* b = QvxBond(slot, i);
    out.Printf("\n$Obj: bond\n");
    out.Printf("$Bond_atoms: %d %d\n", QvxAtom(slot, b->atom1)->mark, QvxAtom(slot, b->atom2)->mark);
    // Aromatic bonds go out in their drawn form, double or single.
    int t = b->bond_type & 0x1F;
    out.Printf("$Bond_type: %s\n", (t == kBondDouble || t == kBondAromDouble) ? "double"
                                   : t == kBondTriple                         ? "triple"
                                                                              : "single");
    if (b->bond_stereo == 3) out.Printf("$Bond_stereo_type: up\n");
    if (b->bond_stereo == 4) out.Printf("$Bond_stereo_type: down\n");
    if (b->bond_stereo == 6) out.Printf("$Bond_stereo_type: either\n");
  }
  out.Printf("$Endsketch:\n");
  return out.Close();
}
