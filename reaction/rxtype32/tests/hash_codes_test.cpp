// Reaction-centre hash codes on records with hand-set centre flags.
#include "reaction/rxtype32/hash_codes.h"
#include "reaction/rxtype32/code_texts.h"
#include "reaction/rxtype32/tests/record_builder.h"
#include "reaction/rxtype32/work_areas.h"

#include <gtest/gtest.h>

#include <string>

using namespace rxtype;
using rxfix::MoleculeDesc;

namespace {

std::string text(const LevelCode& c) {
  char buf[32];
  formatCode(c, buf, sizeof buf);
  return buf;
}

// Acetyl chloride + ethanol -> ethyl acetate, centre at the acyl carbon,
// the chlorine and the alcohol oxygen.
struct Esterification {
  MoleculeDesc product{{6, 6, 8, 8, 6, 6}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}, {5, 6, 1}}};
  MoleculeDesc chloride{{6, 6, 8, 17}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}};
  MoleculeDesc ethanol{{6, 6, 8}, {{1, 2, 1}, {2, 3, 1}}};
  std::vector<int> permProduct{1, 2, 3, 4, 5, 6};
  std::vector<int> permChloride{1, 2, 3, 4};
  std::vector<int> permEthanol{1, 2, 3};

  void load() const {
    setupWorkAreas();
    useWorkAreas();
    CurrentReaction& cur = current();
    auto at = [](const std::vector<int>& perm, int a) { return perm[static_cast<size_t>(a - 1)]; };
    ASSERT_EQ(rxfix::buildRecord(&cur.mols[0], rxfix::renumbered(product, permProduct)), 1);
    ASSERT_EQ(rxfix::buildRecord(&cur.mols[1], rxfix::renumbered(chloride, permChloride)), 1);
    ASSERT_EQ(rxfix::buildRecord(&cur.mols[2], rxfix::renumbered(ethanol, permEthanol)), 1);
    cur.rxn->neduct = 2;
    rxfix::flagCentre(&cur.mols[0], cur.flags, {at(permProduct, 2), at(permProduct, 4)},
                      {{at(permProduct, 2), at(permProduct, 4)}});
    rxfix::flagCentre(&cur.mols[1], cur.flags + 900, {at(permChloride, 2), at(permChloride, 4)},
                      {{at(permChloride, 2), at(permChloride, 4)}});
    rxfix::flagCentre(&cur.mols[2], cur.flags + 1800, {at(permEthanol, 3)}, {});
  }

  std::vector<std::string> codes() const {
    load();
    std::vector<std::string> out;
    for (int level = 0; level <= 2; ++level) {
      LevelCode c;
      levelCode(level, c);
      out.push_back(text(c));
    }
    for (int level = 0; level <= 2; ++level) {
      double v = 0.0;
      overallHashV2(v, level, std::min(level, 1), 1, 1);
      out.push_back(text(codeFromValue(v)));
    }
    return out;
  }
};

TEST(HashCodes, CodeFromValue) {
  EXPECT_EQ(text(codeFromValue(12.5)), "212500000000000");
  LevelCode zero;
  EXPECT_EQ(text(zero), "000000000000000");
  EXPECT_EQ(text(codeFromValue(1.0e9)).size(), 16u) << "a sixteenth digit from 10^9 on";
  // The header promises 17 bytes per product: two such codes and their
  // blank fill a caller's buffer for two products but for its final zero.
  char c[3][2 * 17 + 1] = {};
  CodeTexts two = CodeTexts::forProducts(2, nullptr, c[0], c[1], c[2]);
  two.writeCode(0, codeFromValue(1.0e9), true);
  two.writeCode(0, codeFromValue(2.0e9), false);
  EXPECT_EQ(std::string(c[0]), text(codeFromValue(1.0e9)) + " " + text(codeFromValue(2.0e9)));
  EXPECT_EQ(text(codeFromValue(-1.0)), "000000000000000");
}

TEST(HashCodes, CodesDoNotDependOnAtomNumbering) {
  Esterification plain;
  std::vector<std::string> expected = plain.codes();
  for (const std::string& c : expected) EXPECT_NE(c, "000000000000000");
  EXPECT_NE(expected[0], expected[1]) << "level 1 takes in the oxygen neighbours";
  Esterification shuffled;
  shuffled.permProduct = {6, 4, 1, 5, 3, 2};
  shuffled.permChloride = {3, 1, 4, 2};
  shuffled.permEthanol = {2, 3, 1};
  EXPECT_EQ(shuffled.codes(), expected);
}

TEST(HashCodes, NoCentreGivesTheZeroCode) {
  Esterification e;
  e.load();
  std::memset(current().flags, 0, 3 * 900);
  for (int level = 0; level <= 2; ++level) {
    LevelCode c;
    levelCode(level, c);
    EXPECT_EQ(text(c), "000000000000000");
  }
}

TEST(HashCodes, AtomsFarFromTheCentreChangeNothing) {
  Esterification small;
  std::vector<std::string> expected = small.codes();
  Esterification longer;
  // A propyl instead of the ethyl group: the new carbon is two bonds away
  // from the centre and plain carbon, so no sphere takes it in.
  longer.product = {{6, 6, 8, 8, 6, 6, 6}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 7, 1}}};
  longer.ethanol = {{6, 6, 8, 6}, {{1, 2, 1}, {2, 3, 1}, {4, 1, 1}}};
  longer.permProduct = {1, 2, 3, 4, 5, 6, 7};
  longer.permEthanol = {1, 2, 3, 4};
  std::vector<std::string> got = longer.codes();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], expected[static_cast<size_t>(i)]) << i;
}

TEST(HashCodes, UnitedElementsMakeChlorineAndBromineEqual) {
  setupWorkAreas();
  useWorkAreas();
  RxMolRecord* mol = &current().mols[0];
  unsigned char* flags = current().flags;
  auto hashWith = [&](int halogen, int unite) {
    MoleculeDesc s{{6, 6, halogen}, {{1, 2, 1}, {2, 3, 1}}};
    EXPECT_EQ(rxfix::buildRecord(mol, s), 1);
    rxfix::flagCentre(mol, flags, {2, 3}, {{2, 3}});
    double h = 0.0;
    componentHashV2(mol, flags, h, 1, 1, 1, unite);
    return text(codeFromValue(h));
  };
  EXPECT_EQ(hashWith(17, 1), hashWith(35, 1));
  EXPECT_NE(hashWith(17, 0), hashWith(35, 0));
}

TEST(HashCodes, NormalisedHashCountsRepeatedValuesOnce) {
  setupWorkAreas();
  useWorkAreas();
  RxMolRecord* mol = &current().mols[0];
  unsigned char* flags = current().flags;
  auto hashOf = [&](const MoleculeDesc& s, const std::vector<int>& centre, int normalised) {
    EXPECT_EQ(rxfix::buildRecord(mol, s), 1);
    rxfix::flagCentre(mol, flags, centre, {});
    double h = 0.0;
    componentHashV2(mol, flags, h, 0, 0, normalised, 0);
    return h;
  };
  MoleculeDesc one{{8, 6, 6}, {{2, 3, 1}}};
  MoleculeDesc two{{8, 8, 6, 6}, {{3, 4, 1}}};
  EXPECT_DOUBLE_EQ(hashOf(one, {1}, 1), hashOf(two, {1, 2}, 1));
  EXPECT_GT(hashOf(two, {1, 2}, 0), hashOf(one, {1}, 0));
}

TEST(HashCodes, BondedHydrogenIsOutsideTheCentre) {
  setupWorkAreas();
  useWorkAreas();
  RxMolRecord* mol = &current().mols[0];
  unsigned char* flags = current().flags;
  MoleculeDesc water{{8, 1, 1}, {{1, 2, 1}, {1, 3, 1}}};
  ASSERT_EQ(rxfix::buildRecord(mol, water), 1);
  rxfix::flagCentre(mol, flags, {2}, {});
  double h = -1.0;
  componentHash(mol, flags, h, 0);
  EXPECT_EQ(h, 0.0);
  MoleculeDesc proton{{1}, {}, {1}};
  ASSERT_EQ(rxfix::buildRecord(mol, proton), 1);
  rxfix::flagCentre(mol, flags, {1}, {});
  componentHash(mol, flags, h, 0);
  EXPECT_GT(h, 0.0);
}

TEST(HashCodes, ShellSortKeepsIndexes) {
  double v[5] = {0, 3.0, 1.0, 2.0, 1.0};
  int32_t idx[5] = {};
  shellSort(v, idx, 4);
  EXPECT_EQ(v[1], 1.0);
  EXPECT_EQ(v[2], 1.0);
  EXPECT_EQ(v[3], 2.0);
  EXPECT_EQ(v[4], 3.0);
  EXPECT_EQ(idx[3], 3);
  EXPECT_EQ(idx[4], 1);
}

// Rules of the spheres and of the united elements, each on a centre where it
// decides the code. The expected texts pin the weights the rules use.
TEST(HashCodes, SphereAndElementRulesDecideTheCode) {
  setupWorkAreas();
  useWorkAreas();
  RxMolRecord* mol = &current().mols[0];
  unsigned char* flags = current().flags;
  auto codeOf = [&](const MoleculeDesc& s, const std::vector<int>& atoms,
                    const std::vector<std::pair<int, int>>& bonds, int generation, int level, int unite,
                    unsigned char bondFlag) {
    EXPECT_EQ(rxfix::buildRecord(mol, s), 1);
    rxfix::flagCentre(mol, flags, atoms, bonds);
    for (int r = 1; r <= mol->nbonds; ++r)
      if (flags[300 + r]) flags[300 + r] = bondFlag;
    double h = 0.0;
    if (generation == 1)
      componentHash(mol, flags, h, level);
    else
      componentHashV2(mol, flags, h, level, 0, 1, unite);
    return text(codeFromValue(h));
  };
  // A hydrogen with one bond never joins a sphere, so an explicit hydrogen
  // on the centre carbon gives the code of the drawing without it (the
  // carbon counts the hydrogen either way); the oxygen joins.
  MoleculeDesc bare{{8, 6, 6}, {{1, 2, 1}, {2, 3, 1}}};
  MoleculeDesc withH{{8, 6, 6, 1}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}}};
  for (int generation : {1, 2}) {
    EXPECT_EQ(codeOf(withH, {2}, {}, generation, 1, 0, 1), codeOf(bare, {2}, {}, generation, 1, 0, 1))
        << "generation " << generation;
    EXPECT_NE(codeOf(bare, {2}, {}, generation, 1, 0, 1), codeOf(bare, {2}, {}, generation, 0, 0, 1))
        << "generation " << generation;
  }
  // Chlorine, bromine, iodine and astatine share a group number; fluorine
  // keeps its own.
  auto halide = [&](int z, int unite) {
    return codeOf(MoleculeDesc{{6, 6, z}, {{1, 2, 1}, {2, 3, 1}}}, {2, 3}, {{2, 3}}, 2, 1, unite, 1);
  };
  for (int z : {35, 53, 85}) EXPECT_EQ(halide(z, 1), halide(17, 1)) << z;
  EXPECT_NE(halide(9, 1), halide(17, 1));
  // A centre bond flagged 2 (its order changes) weighs 1.2, one flagged 1
  // (broken or formed) 1.1.
  MoleculeDesc ketone{{6, 6, 8}, {{1, 2, 1}, {2, 3, 2}}};
  EXPECT_EQ(codeOf(ketone, {2, 3}, {{2, 3}}, 2, 0, 1, 1), "218452843713790");
  EXPECT_EQ(codeOf(ketone, {2, 3}, {{2, 3}}, 2, 0, 1, 2), "220073563577476");
  // A record holds 299 atoms, the last one in the code like any other: the
  // ketone as atoms 297 to 299, after 296 lone carbons.
  MoleculeDesc last{std::vector<int>(296, 6), {{297, 298, 1}, {298, 299, 2}}};
  last.elements.insert(last.elements.end(), {6, 6, 8});
  EXPECT_EQ(codeOf(last, {298, 299}, {{298, 299}}, 2, 0, 1, 1), "218452843713790");
}

}  // namespace
