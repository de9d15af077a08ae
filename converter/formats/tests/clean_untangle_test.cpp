// Structures of ChEMBL (rdkit-data's Contrib sets) whose clean laid bonds
// across each other or atoms on atoms before the clean's last pass swung
// the side of a single bond clear; read from SMILES, each is now drawn
// without a fault.
#include <string>

#include "converter/formats/smiles.h"
#include "converter/perception/layout_check.h"
#include "converter/store/mol_store.h"
#include "test_env.h"

namespace {

class CleanUntangleTest : public FormatsTest {};

TEST_F(CleanUntangleTest, SidesOfSingleBondsSwingClearOfEachOther) {
  struct Case {
    const char* shape;
    const char* smiles;
  };
  const Case cases[] = {
#include "data/untangled_chembl.inc"
  };
  int faulty = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSmiles(c.smiles, 1), 1) << c.smiles;
    LayoutFaults f = QvxLayoutFaults(1);
    faulty += f.overlaps || f.crossings;
    EXPECT_EQ(f.overlaps, 0) << c.shape << ": " << c.smiles;
    EXPECT_EQ(f.crossings, 0) << c.shape << ": " << c.smiles;
  }
  EXPECT_EQ(faulty, 0);
}

}  // namespace
