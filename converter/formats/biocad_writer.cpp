// BioCAD TPL writer. The format wants every hydrogen as an atom: counted
// and implicit hydrogens are added to the slot (and stay there); implicit
// ones only when hydrogens were not kept on reading.
#include <algorithm>
#include <vector>

#include "converter/formats/biocad.h"
#include "converter/formats/out_file.h"
#include "converter/formats/written_aromaticity.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_utils.h"
#include "converter/store/mol_store.h"

namespace {

// The hydrogens an atom holds as a count (those a reader folded into it,
// or a SMILES bracket gave) and, unless hydrogens were kept on reading,
// those its free valence asks for, become atoms.
void AddHydrogens(int16_t slot, bool implicit) {
  int n = QvxAtomCount(slot);
  std::vector<int> h(n + 1, 0);
  int total = 0;
  for (int i = 1; i <= n; ++i) {
    h[i] = QvxAtom(slot, i)->hydrogens >> 4;
    // A negative count (an atom over its valence) adds no hydrogen.
    if (implicit) h[i] += std::max(0, QvxImplicitHydrogens(slot, i));
    total += h[i];
  }
  // Without room for them the molecule is written as it is.
  if (total <= 0 || !QvxMemGrow(slot, total, total)) return;
  // They are atoms now: the counts would give them twice.
  for (int i = 1; i <= n; ++i) QvxAtom(slot, i)->hydrogens &= 0x0F;
  MolHeader* hd = QvxHeader(slot);
  int bonds = hd->bond_count;
  int r = 1;
  const int dx[4] = {1000, 1000, -1000, -1000}, dy[4] = {1000, -1000, 1000, -1000};
  for (int i = 1; i <= n; ++i) {
    const AtomRec parent = *QvxAtom(slot, i);
    for (int k = 0; k < h[i]; ++k, ++r) {
      AtomRec* a = QvxAtom(slot, n + r);
      *a = AtomRec{};
      a->atom_code = kCodeH;
      if (k < 4) {
        a->x = parent.x + dx[k];
        a->y = parent.y + dy[k];
      }
      BondRec* b = QvxBond(slot, bonds + r);
      *b = BondRec{};
      b->atom1 = static_cast<uint16_t>(i);
      b->atom2 = static_cast<uint16_t>(n + r);
      b->bond_type = kBondSingle;
    }
  }
  hd = QvxHeader(slot);
  hd->atom_count = static_cast<uint16_t>(hd->atom_count + total);
  hd->bond_count = static_cast<uint16_t>(hd->bond_count + total);
}

int MarkCode(int stereo) {
  switch (stereo) {
    case 1: return 2;
    case 3: return 4;
    case 4: return 7;
    case 6: return 9;
    case 7: return 6;
    case 10: return 3;
    default: return 1;
  }
}

}  // namespace

int QvxWriteBioCAD(int16_t slot, const char* path) {
  // The Kekule form first: the hydrogen of a ring N-H is counted from its
  // single bonds, where an aromatic pair of bonds leaves it none.
  fyfmt::AromaticAsWritten aromatic(slot);
  AddHydrogens(slot, !QvxGetKeepHydrogens());
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  QvxCentreAtOrigin(slot);
  char base[4096];
  FyBaseName(path, base, sizeof base);
  int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  out.Printf("BioCAD from Fylgar ;VERSION 1.0\n");
  out.Printf("%s ;NAME %s\n", path, base);
  out.Printf("NAME CONF1\n");
  out.Printf("%d %d\n", na, nb);
  bool flat = true;
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    AtomRec copy = *a;
    if (copy.atom_code == kCodeD || copy.atom_code == kCodeT) copy.atom_code = kCodeH;
    char sym[4] = {0};
    QvxElementSymbol(&copy, sym);
    sym[3] = 0;
    if (a->z != 0) flat = false;
    out.Printf("%-3d %-3s %d %6.3lf ", i, sym, QvxGetCharge(a), static_cast<double>(a->partial_charge));
    out.Printf("%10.4lf %10.4lf %10.4lf ", a->x / 100.0, a->y / 100.0, a->z / 100.0);
    std::vector<int> bonds(QvxAtomBondCount(slot, i) + 1);
    bonds.resize(QvxAtomBonds(slot, i, bonds.data(), static_cast<int>(bonds.size())));
    out.Printf("%2d ", static_cast<int>(bonds.size()));
    for (int b : bonds) {
      const BondRec* r = QvxBond(slot, b);
      out.Printf("%-3d ", r->atom1 == i ? r->atom2 : r->atom1);
    }
    for (size_t k = bonds.size(); k < 4; ++k) out.Printf("    ");
    out.Printf("K\n");
  }
  for (int i = 1; i <= nb; ++i) {
    const BondRec* b = QvxBond(slot, i);
    out.Printf("%-2d ", i);
    switch (b->bond_type) {
      case kBondSingle: out.Printf("1.000 "); break;
      case kBondDouble: out.Printf("2.000 "); break;
      case kBondTriple: out.Printf("3.000 "); break;
      case kBondAromSingle:
      case kBondAromDouble: out.Printf("1.500 "); break;
      // Any other type still needs an order, or the atom numbers would be
      // read in its place.
      default: out.Printf("1.000 "); break;
    }
    out.Printf("%3d %3d 0 0\n", b->atom1, b->atom2);
  }
  if (flat) {
    out.Printf("FLATS 1\n");
    out.Printf("NAME FLAT1\n");
    for (int i = 1; i <= na; ++i) {
      const AtomRec* a = QvxAtom(slot, i);
      out.Printf("%-10.4lf %10.4lf\n", a->x / 100.0, a->y / 100.0);
    }
    for (int i = 1; i <= nb; ++i) {
      const BondRec* b = QvxBond(slot, i);
      int mark = MarkCode(b->bond_stereo);
      if (mark != 1) out.Printf("BOND %-3d %-3d %d\n", b->atom1, b->atom2, mark);
    }
    out.Printf("\n");
  }
  return out.Close();
}
