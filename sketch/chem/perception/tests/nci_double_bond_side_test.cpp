// Over the 200 NCI structures (2-D coordinates drawn by another program):
// every double bond of an aromatic six-ring whose ring neighbours all lie
// on one side gets its second line on that side, unless the bond is drawn
// centred between two labelled atoms.
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

bool Aromatic(const SkBond* b) { return ((b->typeWord >> kBondShiftAromState) & 3) == 1; }

TEST(NciDoubleBondSide, AromaticRingsDrawTheirSecondLineInside) {
  int32_t checked = 0;
  for (const auto& record : nci::ReadRecords()) {
    SketchHolder h(nci::ReadRecord(record));
    if (!h.s) continue;
    PerceiveRings(h.s, 0);
    for (int32_t bond = 0; bond < h.s->itemCount; ++bond) {
      SkBond* b = SkBondItem(h.s, bond);
      if (!b || SkBondType(b) != 2 || !Aromatic(b)) continue;
      if (IsAtomLabelShown(h.s, b->atom1) && IsAtomLabelShown(h.s, b->atom2)) continue;
      int plus = 0, minus = 0;
      for (int32_t end : {b->atom1, b->atom2}) {
        SkAtom* a = SkAtomItem(h.s, end);
        for (int32_t k = 0; k < a->bondCount; ++k) {
          int32_t other = SkAtomBondList(a)[k];
          if (other == bond || !Aromatic(SkBondItem(h.s, other))) continue;
          SkAtom* n = SkAtomItem(h.s, SkGetBondOtherAtom(h.s, other, end));
          (BondSideOfPoint(h.s, bond, {n->xInt, n->yInt}) == 1 ? plus : minus)++;
        }
      }
      if (plus && minus) continue;  // a fusion bond: ring on both sides
      int32_t code = AutoDoubleBondSide(h.s, bond) + 1;
      EXPECT_EQ(code, plus ? 1 : 2) << record[0] << " bond " << bond;
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
