// PCMODEL writer: MMX types from element and bond counts, the molecule
// centred at the origin.
#include <vector>

#include "converter/formats/counted_hydrogens.h"
#include "converter/formats/out_file.h"
#include "converter/formats/pcmodel.h"
#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

int QvxPCModelAtomType(const AtomRec* a) {
  switch (a->atom_code) {
    case kCodeH:
    case kCodeD:
    case kCodeT: return 5;
    case 0x8005: return 26;
    case kCodeC: {
      int t = 1;
      if (a->n_double > 0) t = 2;
      if (a->n_aromatic > 0) t = 40;
      if (a->n_triple > 0) t = 4;
      return t;
    }
    // An aromatic nitrogen (pyridine's, pyrrole's) is an sp2 nitrogen to
    // MMX, as a carbon of the ring is its aromatic type: 8 is an amine.
    case kCodeN: return a->n_triple > 0 ? 10 : a->n_double > 0 || a->n_aromatic > 0 ? 9 : 8;
    case kCodeO: return a->n_double > 0 ? 7 : 6;
    case 0x8009: return 11;
    case 0x800E: return 19;
    case 0x800F: return 25;
    case kCodeS: return a->n_double > 0 ? 17 : 15;
    case 0x8011: return 12;
    case 0x8020: return 31;
    case 0x8022: return 34;
    case 0x8023: return 13;
    case 0x8032: return 32;
    case 0x8035: return 14;
    case 0x8052: return 33;
    default: return kPCModelOtherType;
  }
}

int QvxWritePCModel(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  // A file holding some hydrogen atoms is read as holding all of them:
  // those folded into counts come out as atoms too.
  fyfmt::CountedHydrogensAsAtoms(slot);
  QvxCentreAtOrigin(slot);
  // The types need current bond counts; counting again costs little.
  QvxBuildNeighbours(slot);
  int na = QvxAtomCount(slot);
  out.Printf("{PCM %s\n", path);
  out.Printf("NA %d\n", na);
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    out.Printf("AT %3d,%2d:", i, QvxPCModelAtomType(a));
    out.Printf(" %.4lf,%.4lf,%.4lf ", a->x / 10000.0, a->y / 10000.0, a->z / 10000.0);
    std::vector<int> bonds(QvxAtomBondCount(slot, i) + 1);
    bonds.resize(QvxAtomBonds(slot, i, bonds.data(), static_cast<int>(bonds.size())));
    if (!bonds.empty()) {
      out.Printf("B ");
      for (int b : bonds) {
        const BondRec* r = QvxBond(slot, b);
        int type = r->bond_type & 0x1F;
        int order = type == kBondDouble || type == kBondAromDouble ? 2 : type == kBondTriple ? 3 : 1;
        out.Printf("%d,%d ", r->atom1 == i ? r->atom2 : r->atom1, order);
      }
    }
    if (a->partial_charge != 0) out.Printf("C %.3lf ", static_cast<double>(a->partial_charge));
    out.Printf("\n");
  }
  out.Printf("}\n");
  return out.Close();
}
