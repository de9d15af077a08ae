// HIN writer: one "mol" block per fragment, atoms numbered from 1 in each.
// A flat atom at the wide end of a wedge (its second atom) is lifted to z = +1 or -1 so
// that the configuration survives in 3-D.
#include <vector>

#include "converter/formats/counted_hydrogens.h"
#include "converter/formats/hin.h"
#include "converter/formats/out_file.h"
#include "converter/formats/written_aromaticity.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace {

char Letter(const BondRec* b) {
  switch (b->bond_type & 0x1F) {
    case kBondDouble: return 'd';
    case kBondTriple: return 't';
    case kBondAromSingle:
    case kBondAromDouble: return 'a';
    default: return 's';
  }
}

double WrittenZ(int16_t slot, int atom, const std::vector<int>& bonds) {
  const AtomRec* a = QvxAtom(slot, atom);
  if (bonds.empty() || a->z != 0) return a->z / 10000.0;
  int flag = 0;
  for (int i : bonds) {
    const BondRec* b = QvxBond(slot, i);
    if (b->atom2 != atom) continue;
    if (b->bond_stereo == 3) flag = 1;
    if (b->bond_stereo == 4) flag = -1;
  }
  return flag;
}

}  // namespace

int QvxWriteHIN(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  // A file holding some hydrogen atoms is read as holding all of them:
  // those folded into counts come out as atoms too.
  fyfmt::CountedHydrogensAsAtoms(slot);
  int k = QvxNumberFragments(slot);
  if (k > 1) QvxSortByFragment(slot);
  fyfmt::AromaticAsWritten aromatic(slot);
  int na = QvxAtomCount(slot);
  int next = 1;
  for (int i = 1;; ++i) {
    out.Printf("mol %d %s\n", i, path);
    int first = next;
    while (next <= na && QvxAtom(slot, next)->fragment == i) ++next;
    for (int a = first; a < next; ++a) {
      const AtomRec* r = QvxAtom(slot, a);
      AtomRec copy = *r;
      if (copy.atom_code == kCodeD || copy.atom_code == kCodeT) copy.atom_code = kCodeH;
      char sym[4] = {0};
      QvxElementSymbol(&copy, sym);
      sym[2] = 0;
      // A line without a symbol would shift every later token.
      if (!sym[0]) sym[0] = 'X';
      std::vector<int> bonds(QvxAtomBondCount(slot, a) + 1);
      bonds.resize(QvxAtomBonds(slot, a, bonds.data(), static_cast<int>(bonds.size())));
      out.Printf("atom %3d - %2s ** - %2d ", a - first + 1, sym, QvxGetCharge(r));
      out.Printf("%8.4lf %8.4lf %8.4lf ", r->x / 10000.0, r->y / 10000.0, WrittenZ(slot, a, bonds));
      out.Printf("%d ", static_cast<int>(bonds.size()));
      for (int b : bonds) {
        const BondRec* rec = QvxBond(slot, b);
        int other = rec->atom1 == a ? rec->atom2 : rec->atom1;
        out.Printf("%d %c ", other - first + 1, Letter(rec));
      }
      out.Printf("\n");
    }
    out.Printf("endmol %d\n", i);
    if (i >= k) break;
  }
  return out.Close();
}
