// Molecule records from the readers' work arrays.
#include "reaction/rxtype32/diagnostic_log.h"
#include "reaction/rxtype32/readers/molecule_builder.h"
#include "reaction/rxtype32/tests/rx_fixtures.h"
#include "reaction/rxtype32/work_areas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace rxtype;

namespace {

// Turns small atom and bond lists into the readers' 1-based work arrays and checks the molecule
// record built from them. The fixture zeroes a MolWork, fill() copies the lists into it, clears
// record 0 of the work areas and calls fillMolecule, and the tests then read the record's sorted
// rows, hydrogens, valences, masses and coordinates. Work fields that fill() does not write, such
// as isoMass, have to be set before it is called. The zero defaults of an atom let a case give
// just its element and leave charge, radical and valence field unset.
struct Atom {
  int element;
  int charge = 0;
  int radical = 0;
  int valence = 0;
};

// mol points into the shared work areas, so SetUp prepares those before it takes the address; work
// is a member of the fixture.
class MoleculeBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    setupWorkAreas();
    mol = &workAreas().mols[0];
    std::memset(&work, 0, sizeof work);
  }
  // Returns what fillMolecule returns: 1 for a built record, 0 when the bonds need more rows than
  // fit. Lists are 0-based and the work arrays 1-based, so atoms[0] goes to slot 1 and slot 0
  // stays unused. Bond ends are already atom numbers from 1 and are copied unchanged.
  int32_t fill(const std::vector<Atom>& atoms, const std::vector<rxfix::Bond>& bonds) {
    for (size_t i = 0; i < atoms.size(); ++i) {
      int a = static_cast<int>(i) + 1;
      work.element[a] = static_cast<int16_t>(atoms[i].element);
      work.charge[a] = static_cast<int16_t>(atoms[i].charge);
      work.radical[a] = static_cast<int16_t>(atoms[i].radical);
      work.valence[a] = static_cast<int16_t>(atoms[i].valence);
      // Atoms stand one unit apart on the x axis; a test that cares about geometry overwrites
      // acoor after the build.
      work.x[a] = static_cast<float>(i);
      work.y[a] = 0.0f;
    }
    for (size_t j = 0; j < bonds.size(); ++j) {
      work.bondA[j + 1] = static_cast<int16_t>(bonds[j].a);
      work.bondB[j + 1] = static_cast<int16_t>(bonds[j].b);
      work.bondOrder[j + 1] = static_cast<int16_t>(bonds[j].order);
    }
    // The record is reused by repeated calls within a test, so it is emptied before each build.
    clearMolecule(mol);
    return fillMolecule(mol, static_cast<int32_t>(atoms.size()), static_cast<int32_t>(bonds.size()), work);
  }
  RxMolRecord* mol = nullptr;
  MolWork work;
};

// Clearing empties every atom slot 0..299 and row slot 0..599, the last
// ones included, so nothing of a larger molecule read before is left
// behind the next one.
TEST_F(MoleculeBuilder, ClearingEmptiesTheLastAtomAndRowSlots) {
  // The first two and last two slots stand for the whole range. The filler 7 differs from both
  // empty values, 0 and -1, so a slot that was skipped shows up.
  for (int a : {0, 1, 298, 299}) {
    for (int16_t* f : {mol->attyp, mol->chrg, mol->nhydro, mol->val, mol->mass, mol->radical, mol->npiel,
                       mol->bfirst, mol->blast, mol->stereo, mol->stereo_rel})
      f[a] = 7;
    mol->acoor[0][a] = mol->acoor[1][a] = 7.0f;
  }
  for (int r : {0, 1, 598, 599})
    for (int16_t* f : {mol->blist[0], mol->blist[1], mol->blist[2], mol->bd_stereo, mol->st_bond, mol->aro_bond})
      f[r] = 7;
  mol->natoms = 299;
  mol->nbonds = 599;
  clearMolecule(mol);
  EXPECT_EQ(mol->natoms, 0);
  EXPECT_EQ(mol->nbonds, 0);
  for (int a : {0, 1, 298, 299}) {
    SCOPED_TRACE("atom slot " + std::to_string(a));
    for (const int16_t* f : {mol->attyp, mol->chrg, mol->nhydro, mol->mass, mol->radical, mol->npiel,
                             mol->bfirst, mol->blast, mol->stereo, mol->stereo_rel})
      EXPECT_EQ(f[a], 0);
    // An empty val is -1 and not 0, because 0 is a result the builder itself stores, as for the
    // lone "any atom" in the hydrogen table.
    EXPECT_EQ(mol->val[a], -1);
    EXPECT_EQ(mol->acoor[0][a], 0.0f);
    EXPECT_EQ(mol->acoor[1][a], 0.0f);
  }
  for (int r : {0, 1, 598, 599}) {
    SCOPED_TRACE("row slot " + std::to_string(r));
    for (const int16_t* f : {mol->blist[0], mol->blist[1], mol->blist[2], mol->bd_stereo, mol->st_bond, mol->aro_bond})
      EXPECT_EQ(f[r], 0);
  }
}

// Each bond becomes two rows, one from either end, ordered by first atom and then by second. Bonds
// 1-2 and 2-3 thus give four rows, and atom 2 owns rows 2 to 3, which is what bfirst and blast
// hold for it. Hydrogens follow from the bonds: 4 - 1 = 3 on the first carbon, 4 - 2 = 2 on the
// second, 2 - 1 = 1 on the oxygen.
TEST_F(MoleculeBuilder, EthanolRowsAreSortedBothWays) {
  ASSERT_EQ(fill({{6}, {6}, {8}}, {{1, 2, 1}, {2, 3, 1}}), 1);
  ASSERT_EQ(mol->nbonds, 4);
  const int rows[4][2] = {{1, 2}, {2, 1}, {2, 3}, {3, 2}};
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(mol->blist[0][r], rows[r - 1][0]);
    EXPECT_EQ(mol->blist[1][r], rows[r - 1][1]);
  }
  EXPECT_EQ(mol->bfirst[2], 2);
  EXPECT_EQ(mol->blast[2], 3);
  EXPECT_EQ(mol->nhydro[1], 3);
  EXPECT_EQ(mol->nhydro[2], 2);
  EXPECT_EQ(mol->nhydro[3], 1);
  EXPECT_STREQ(mol->molname, "external");
  // Entry 1 spans all four rows of this molecule.
  EXPECT_EQ(mol->kbfirst[1], 1);
  EXPECT_EQ(mol->kblast[1], 4);
}

// The 299 carbons form a chain of 298 bonds; the extra bonds from atom 1 then step over the row
// limit without changing the atom count. The log is compared as a whole, so it also proves that
// the build that fits writes no message.
TEST_F(MoleculeBuilder, TooManyRowsFailTheBuild) {
  rxfix::TempDir dir;
  FILE* log = std::fopen(dir.file("log").c_str(), "w");
  setDiagnosticLogForTest(log);
  std::vector<Atom> atoms(300 - 1, Atom{6});
  std::vector<rxfix::Bond> bonds;
  for (int a = 1; a < 299; ++a) bonds.push_back({a, a + 1, 1});
  bonds.push_back({1, 3, 1});  // 299 bonds: 598 rows fit
  EXPECT_EQ(fill(atoms, bonds), 1);
  bonds.push_back({1, 4, 1});  // 300 bonds: 600 rows do not
  EXPECT_EQ(fill(atoms, bonds), 0);
  // The logger has to let go of the file before it is closed, and closing flushes the text that is
  // read back next.
  setDiagnosticLogForTest(nullptr);
  std::fclose(log);
  EXPECT_EQ(rxfix::slurp(dir.file("log")), "    FILL_MOLECULE: BLSORT-ERROR \n");
}

TEST_F(MoleculeBuilder, HydrogensFromTheGroupTable) {
  // atom is the 1-based atom to look at, and valence is its bonds plus the hydrogens added. Carbon
  // with two single bonds gives 2 + 2 = 4; the doublet radical with three gives 3 + 0 = 3. Two
  // aromatic bonds count as 3 and three count as 4, so an aromatic CH has 3 + 1 = 4. A valence
  // field of 15 stands for zero valence.
  struct Case {
    const char* name;
    std::vector<Atom> atoms;
    std::vector<rxfix::Bond> bonds;
    int atom, hydrogens, valence;
  } cases[] = {
      {"carbon with two single bonds", {{6}, {6}, {6}}, {{1, 2, 1}, {2, 3, 1}}, 2, 2, 4},
      {"ammonium", {{7, 1}}, {}, 1, 4, 4},
      {"chlorine with three bonds", {{17}, {9}, {9}, {9}}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}, 1, 0, 3},
      {"zero valence field", {{7, 0, 0, 15}}, {}, 1, 0, 0},
      {"doublet radical on carbon", {{6, 0, 1}, {6}, {6}, {6}}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}, 1, 0, 3},
      {"triplet is no radical", {{6, 0, 2}, {6}, {6}, {6}}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}, 1, 1, 4},
      {"sulfur with three bonds", {{16}, {6}, {6}, {6}}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}, 1, 1, 4},
      {"any atom", {{154}}, {}, 1, 0, 0},
      {"valence field wins", {{6, 0, 0, 2}, {6}}, {{1, 2, 1}}, 1, 1, 2},
      {"oxide anion", {{8, -1}, {6}}, {{1, 2, 1}}, 1, 0, 1},
      // The steps of the group table: each row sits on one side of a step.
      {"sodium alone", {{11}}, {}, 1, 1, 1},
      {"magnesium with one bond", {{12}, {6}}, {{1, 2, 1}}, 1, 1, 2},
      {"boron with two bonds", {{5}, {6}, {6}}, {{1, 2, 1}, {1, 3, 1}}, 1, 1, 3},
      {"carbanion with two bonds", {{6, -1}, {6}, {6}}, {{1, 2, 1}, {1, 3, 1}}, 1, 1, 3},
      {"silicon with two bonds", {{14}, {6}, {6}}, {{1, 2, 1}, {1, 3, 1}}, 1, 2, 4},
      {"nitrogen with four bonds", {{7}, {6}, {6}, {6}, {6}}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}},
       1, 1, 5},
      {"ammonium with four bonds", {{7, 1}, {6}, {6}, {6}, {6}},
       {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}}, 1, 0, 4},
      {"fluorine alone", {{9}}, {}, 1, 1, 1},
      {"sulfur with five bonds", {{16}, {9}, {9}, {9}, {9}, {9}},
       {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {1, 6, 1}}, 1, 1, 6},
      {"chlorine with two bonds", {{17}, {8}, {8}}, {{1, 2, 1}, {1, 3, 1}}, 1, 1, 3},
      {"chlorine with four bonds", {{17}, {8}, {8}, {8}, {8}}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}},
       1, 1, 5},
      {"tin with two bonds", {{50}, {6}, {6}}, {{1, 2, 1}, {1, 3, 1}}, 1, 0, 2},
      {"tin with three bonds", {{50}, {6}, {6}, {6}}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}, 1, 1, 4},
      {"thallium with one bond", {{81}, {6}}, {{1, 2, 1}}, 1, 0, 1},
      {"thallium with two bonds", {{81}, {6}, {6}}, {{1, 2, 1}, {1, 3, 1}}, 1, 1, 3},
      {"iron takes no hydrogens", {{26}, {6}}, {{1, 2, 1}}, 1, 0, 1},
      // Aromatic bonds (order 4) count as the Kekule pattern would.
      {"aromatic CH", {{6}, {6}, {6}}, {{1, 2, 4}, {1, 3, 4}}, 1, 1, 4},
      {"aromatic C with a substituent", {{6}, {6}, {6}, {17}}, {{1, 2, 4}, {1, 3, 4}, {1, 4, 1}}, 1, 0, 4},
      {"fused aromatic C", {{6}, {6}, {6}, {6}}, {{1, 2, 4}, {1, 3, 4}, {1, 4, 4}}, 1, 0, 4},
      {"pyridine N", {{7}, {6}, {6}}, {{1, 2, 4}, {1, 3, 4}}, 1, 0, 3},
      {"pyridinium NH", {{7, 1}, {6}, {6}}, {{1, 2, 4}, {1, 3, 4}}, 1, 1, 4},
      {"thiophene S", {{16}, {6}, {6}}, {{1, 2, 4}, {1, 3, 4}}, 1, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // fill() writes just the slots a case uses, so the arrays are zeroed to keep a larger earlier
    // case from leaving atoms or bonds behind.
    std::memset(&work, 0, sizeof work);
    ASSERT_EQ(fill(c.atoms, c.bonds), 1);
    EXPECT_EQ(mol->nhydro[c.atom], c.hydrogens);
    EXPECT_EQ(mol->val[c.atom], c.valence);
  }
}

// Atom 3 has no bond and serves to stretch the drawing to 400 by 100. The bond 1-2 is 40 long, so
// the scale is 0.5 and the extents become 200 and 50. Centring subtracts the midpoint first: atom
// 1 lands at (0 - 200) * 0.5 = -100 in x, atom 3 at (100 - 50) * 0.5 = 25 in y.
TEST_F(MoleculeBuilder, CoordinatesAreCentredAndScaled) {
  ASSERT_EQ(fill({{6}, {6}, {6}}, {{1, 2, 1}}), 1);
  mol->acoor[0][1] = 0;
  mol->acoor[1][1] = 0;
  mol->acoor[0][2] = 40;
  mol->acoor[1][2] = 0;
  mol->acoor[0][3] = 400;
  mol->acoor[1][3] = 100;
  scaleCoord(mol);
  EXPECT_FLOAT_EQ(mol->xextent, 200.0f);
  EXPECT_FLOAT_EQ(mol->yextent, 50.0f);
  EXPECT_FLOAT_EQ(mol->acoor[0][1], -100.0f);
  EXPECT_FLOAT_EQ(mol->acoor[1][3], 25.0f);
  // scaleCoord works in place, so all six coordinates are set again before the second call. The
  // width then comes out as 400 * 0.25 = 100.
  mol->acoor[0][2] = 100;  // first bond would be 50 long: the scale falls to 25 / 100
  mol->acoor[0][1] = 0;
  mol->acoor[0][3] = 400;
  mol->acoor[1][1] = 0;
  mol->acoor[1][2] = 0;
  mol->acoor[1][3] = 100;
  scaleCoord(mol);
  EXPECT_FLOAT_EQ(mol->xextent, 100.0f);
}

// The record stores the distance from a reference mass of the element, not the mass itself: 13 -
// 12 = 1 for carbon, and 81 - 79 = 2 for element 35.
TEST_F(MoleculeBuilder, MassIsKeptAsDifference) {
  work.isoMass[1] = 13;
  ASSERT_EQ(fill({{6}}, {}), 1);
  EXPECT_EQ(mol->mass[1], 1);
  EXPECT_EQ(massDiff(35, 81), 2);
}

}  // namespace
