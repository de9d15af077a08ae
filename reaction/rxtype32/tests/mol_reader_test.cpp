// Molfile blocks into the work arrays: symbols, masses, charges, property
// lines, aliases, clean-up, and the limits of the arrays.
#include "reaction/rxtype32/readers/mol_reader.h"
#include "reaction/rxtype32/tests/rx_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace rxtype;
using rxfix::Atom;
using rxfix::Bond;
using rxfix::MemFile;
using rxfix::molBody;

namespace {

struct Read {
  MolStatus status;
  int32_t atoms = 0, bonds = 0;
  std::unique_ptr<MolWork> work = std::make_unique<MolWork>();
};

Read readText(const std::string& text, bool strict = false) {
  MemFile f(text);
  Read r;
  r.status = strict ? readMolStrict(f.get(), r.atoms, r.bonds, *r.work)
                    : readMol(f.get(), r.atoms, r.bonds, *r.work);
  return r;
}

TEST(MolReader, HydrogenMolecule) {
  Read one = readText(molBody({{0, 0, "H2"}}, {}));
  EXPECT_EQ(one.status, MolStatus::Ok);
  EXPECT_EQ(one.atoms, 2);
  EXPECT_EQ(one.bonds, 1);
  EXPECT_EQ(one.work->element[2], 1);
  Read larger = readText(molBody({{0, 0, "H2"}, {1.5, 0, "C"}}, {{1, 2, 1}}));
  EXPECT_EQ(larger.atoms, 2);
  EXPECT_EQ(larger.work->element[1], 1);
  EXPECT_EQ(larger.work->element[2], 6);
}

TEST(MolReader, SymbolsMassesAndCharges) {
  Read r = readText(molBody({{0, 0, "Br", 1},
                             {1.5, 0, "C", 1},
                             {3, 0, "Se", 0},
                             {4.5, 0, "N", 0, 3},
                             {6, 0, "O", 0, 5},
                             {7.5, 0, "C", 0, 4},
                             {9, 0, "Q"},
                             {10.5, 0, "D"},
                             {12, 0, "H+"}},
                            {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 7, 1},
                             {7, 8, 1}, {8, 9, 1}}));
  ASSERT_EQ(r.status, MolStatus::Ok);
  const MolWork& w = *r.work;
  EXPECT_EQ(w.isoMass[1], 81);
  EXPECT_EQ(w.isoMass[2], 13);
  EXPECT_EQ(w.isoMass[3], 0);
  EXPECT_EQ(w.charge[4], 1);
  EXPECT_EQ(w.charge[5], -1);
  EXPECT_EQ(w.charge[6], 0);
  EXPECT_EQ(w.radical[6], 1);
  EXPECT_EQ(w.element[7], 154);
  EXPECT_EQ(w.element[8], 1);
  EXPECT_EQ(w.isoMass[8], 2);
  EXPECT_EQ(w.charge[9], 1);
}

// A mass difference counts from the reference mass the molfile layout uses,
// which for a few elements is not the nominal mass of the element table.
TEST(MolReader, MassDifferenceCountsFromTheReferenceMass) {
  struct Case {
    const char* symbol;
    int difference;
    int mass;
  };
  const Case cases[] = {{"C", 1, 13},   {"C", -1, 11},  {"Br", 1, 81},  {"Br", -1, 79}, {"Se", 1, 80},
                        {"Ru", 1, 102}, {"Hg", 1, 202}, {"Te", 1, 129}, {"At", 1, 211}, {"Se", 0, 0},
                        {"N", 1, 15},   {"Cl", 2, 37}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol + std::to_string(c.difference));
    Read r = readText(molBody({{0, 0, "C"}, {1.5, 0, c.symbol, c.difference}}, {{1, 2, 1}}));
    ASSERT_EQ(r.status, MolStatus::Ok);
    EXPECT_EQ(r.work->isoMass[2], c.mass);
  }
}

TEST(MolReader, PropertyLines) {
  Read r = readText(molBody({{0, 0, "C"}, {1.5, 0, "N"}, {3, 0, "C"}}, {{1, 2, 1}, {2, 3, 1}},
                            {"M  CHG  2   1  -1   2   1", "M  ISO  1   3  14", "M  RAD  1   1   3"}));
  ASSERT_EQ(r.status, MolStatus::Ok);
  EXPECT_EQ(r.work->charge[1], -1);
  EXPECT_EQ(r.work->charge[2], 1);
  EXPECT_EQ(r.work->isoMass[3], 14);
  EXPECT_EQ(r.work->radical[1], 2);
}

TEST(MolReader, MapNumbersAreRead) {
  Read r = readText(molBody({{0, 0, "C", 0, 0, 0, 7}, {1.5, 0, "O", 0, 0, 0, 12}}, {{1, 2, 1}}));
  EXPECT_EQ(r.work->map[1], 7);
  EXPECT_EQ(r.work->map[2], 12);
}

TEST(MolReader, AliasWithoutFragmentsIsAnyAtom) {
  Read r = readText(molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 1}}, {"A    2", "Ph"}));
  ASSERT_EQ(r.status, MolStatus::Ok);
  EXPECT_EQ(r.work->element[2], 154);
}

TEST(MolReader, SuperimposedCarbonsMerge) {
  Read merged = readText(molBody({{0, 0, "C"}, {1.5, 0, "C"}, {1.5, 0.05, "C"}, {3, 0, "O"}},
                                 {{1, 2, 1}, {3, 4, 1}}));
  ASSERT_EQ(merged.status, MolStatus::Ok);
  EXPECT_EQ(merged.atoms, 3);
  EXPECT_EQ(merged.bonds, 2);
  EXPECT_EQ(merged.work->element[3], 8);
  Read kept = readText(molBody({{0, 0, "C"}, {1.5, 0, "N"}, {1.5, 0.05, "O"}, {3, 0, "C"}},
                               {{1, 2, 1}, {3, 4, 1}}));
  EXPECT_EQ(kept.atoms, 4);
}

// Atoms closer than a tenth of the mean bond length are one atom drawn
// twice; a little further apart they stay two.
TEST(MolReader, SuperimposedMeansWithinATenthOfTheMeanBondLength) {
  struct Case {
    double apart;
    int atoms;
  };
  const Case cases[] = {{0.0, 3}, {0.14, 3}, {0.16, 4}, {0.3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apart);
    // Two bonds of 1.5: the mean is 1.5 and the limit 0.15.
    Read r = readText(molBody({{0, 0, "C"}, {1.5, 0, "C"}, {1.5, c.apart, "C"}, {3, c.apart, "O"}},
                              {{1, 2, 1}, {3, 4, 1}}));
    ASSERT_EQ(r.status, MolStatus::Ok);
    EXPECT_EQ(r.atoms, c.atoms);
  }
}

// A carbon drawn over an atom of another element is that atom, as long as
// the bonds of both fit the element's normal valence: a carbon carrying
// that many single bonds between them merges, one bond more keeps the two
// apart.
// One case pair for every element the reader knows.
TEST(MolReader, SuperimposedCarbonMergesUpToTheNormalValenceOfTheOtherAtom) {
  static const int kNormalValence[104] = {
      -1, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1,
      0,  0, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 0, 0, 1, 2, 3, 4, 3,
      2,  1, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 3, 2, 1, 0, 0,
      0,  1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  for (int z = 1; z <= 103; ++z) {
    int valence = kNormalValence[z];
    for (int bonds : {valence, valence + 1}) {
      if (bonds < 1) continue;
      SCOPED_TRACE(std::string(rxfix::kElementSymbols[z]) + " with " + std::to_string(bonds) + " bonds");
      // Two bonded oxygens far off, the carbon and the other atom a twentieth
      // of a bond apart, and their neighbours round them: the second on the
      // other atom (so that a carbon there is no stray one), the rest on the
      // carbon.
      std::vector<Atom> atoms = {{20, 20, "O"}, {21.5, 20, "O"}, {0, 0, "C"}, {0, 0.05, rxfix::kElementSymbols[z]}};
      std::vector<Bond> bondList = {{1, 2, 1}};
      for (int k = 0; k < bonds; ++k) {
        double angle = 2.0 * 3.14159265358979 * k / 5.0;
        atoms.push_back({1.5 * std::cos(angle), 1.5 * std::sin(angle), "O"});
        bondList.push_back({k == 1 ? 4 : 3, 5 + k, 1});
      }
      Read r = readText(molBody(atoms, bondList));
      ASSERT_EQ(r.status, MolStatus::Ok);
      bool merges = bonds <= valence;
      EXPECT_EQ(r.atoms, 4 + bonds - (merges ? 1 : 0));
      if (merges) {
        EXPECT_EQ(r.work->element[3], z);
      }
    }
  }
}

TEST(MolReader, StrayCarbonsAreDropped) {
  Read dropped = readText(molBody({{0, 0, "C"}, {1.5, 0, "O"}, {5, 5, "C"}}, {{1, 2, 1}}));
  EXPECT_EQ(dropped.atoms, 2);
  Read oxygen = readText(molBody({{0, 0, "C"}, {1.5, 0, "O"}, {5, 5, "O"}}, {{1, 2, 1}}));
  EXPECT_EQ(oxygen.atoms, 3);
  Read charged = readText(molBody({{0, 0, "C"}, {1.5, 0, "O"}, {5, 5, "C", 0, 3}}, {{1, 2, 1}}));
  EXPECT_EQ(charged.atoms, 3);
  Read single = readText(molBody({{0, 0, "C"}}, {}));
  EXPECT_EQ(single.atoms, 1);
}

TEST(MolReader, StrictVariantRefusesWhatItDoesNotKnow) {
  std::string aromatic = molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 4}});
  EXPECT_EQ(readText(aromatic.substr(1), true).status, MolStatus::Failed);
  std::string unknown = molBody({{0, 0, "C"}, {1.5, 0, "Q"}}, {{1, 2, 1}});
  EXPECT_EQ(readText(unknown.substr(1), true).status, MolStatus::Failed);
  std::string fine = molBody({{0, 0, "C"}, {1.5, 0, "O"}}, {{1, 2, 2}});
  Read r = readText(fine.substr(1), true);
  EXPECT_EQ(r.status, MolStatus::Ok);
  EXPECT_EQ(r.atoms, 2);
}

TEST(MolReader, LimitsOfTheArraysAreNeverPassed) {
  struct Case {
    const char* name;
    std::string text;
    MolStatus status = MolStatus::Invalid;
  };
  std::vector<Atom> many(300, Atom{0, 0, "C"});
  for (size_t i = 0; i < many.size(); ++i) many[i].x = static_cast<double>(i) * 1.5;
  // 599 bonds fill the bond lines the arrays hold; the 600th is one too many.
  std::vector<Atom> net(many.begin(), many.begin() + 36);
  std::vector<rxfix::Bond> bonds;
  for (int i = 1; i <= 36 && bonds.size() < 600; ++i)
    for (int j = i + 1; j <= 36 && bonds.size() < 600; ++j) bonds.push_back({i, j, 1});
  std::vector<rxfix::Bond> fitting(bonds.begin(), bonds.end() - 1);
  std::vector<Case> cases = {
      {"300 atoms", molBody(many, {})},
      {"599 bonds", molBody(net, fitting), MolStatus::Ok},
      {"600 bonds", molBody(net, bonds)},
      {"charge on atom 4 of 3", molBody({{0, 0, "C"}, {1.5, 0, "C"}, {3, 0, "C"}}, {{1, 2, 1}},
                                        {"M  CHG  1   4   1"})},
      {"isotope on atom 0", molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 1}}, {"M  ISO  1   0  13"})},
      {"radical on atom 999", molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 1}}, {"M  RAD  1 999   2"})},
      {"bond to atom 5 of 2", molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 5, 1}})},
      {"alias on atom 9", molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 1}}, {"A    9", "Ph"})},
  };
  std::string counts999 = "\n999  0  0  0  0  0  0  0  0  0999 V2000\n";
  for (int i = 0; i < 999; ++i) counts999 += "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0\n";
  counts999 += "M  END\n";
  cases.push_back({"999 atoms announced", counts999});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readText(c.text).status, c.status);
  }
}

TEST(MolReader, TruncatedBlocks) {
  std::string full = molBody({{0, 0, "C"}, {1.5, 0, "O"}}, {{1, 2, 1}});
  EXPECT_EQ(readText("").status, MolStatus::Truncated);
  EXPECT_EQ(readText(full.substr(0, full.find("  1  2  1"))).status, MolStatus::Truncated);
  Read noEnd = readText(full.substr(0, full.find("M  END")));
  EXPECT_EQ(noEnd.status, MolStatus::Failed) << "property lines missing: counts still returned";
  EXPECT_EQ(noEnd.atoms, 2);
}

class Fragments : public ::testing::Test {
 protected:
  void SetUp() override { setFragmentDirectoryForTest(dir.path()); }
  void TearDown() override { setFragmentDirectoryForTest(""); }
  rxfix::TempDir dir;
};

// A fragment file: the alias atom becomes a carbon bearing a hydroxy group.
const char* kHydroxymethyl =
    "fragment     2           1\n"
    "fragment     2\n"
    "6                   0         2         0\n"
    "8                   0         1         0\n"
    "1                   2         1\n";

TEST_F(Fragments, AliasIsExpandedFromItsFile) {
  dir.write("CH2OH.frg", kHydroxymethyl);
  Read r = readText(molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 1}}, {"A    2", "CH2OH"}));
  ASSERT_EQ(r.status, MolStatus::Ok);
  EXPECT_EQ(r.atoms, 3);
  EXPECT_EQ(r.bonds, 2);
  EXPECT_EQ(r.work->element[2], 6);
  EXPECT_EQ(r.work->hydrogens[2], 2);
  EXPECT_EQ(r.work->element[3], 8);
  EXPECT_EQ(r.work->bondA[2], 2);
  EXPECT_EQ(r.work->bondB[2], 3);
  // The fragment gives no drawing position: the added atom keeps the preset
  // that marks it so (and that the scaling of the record takes in).
  EXPECT_EQ(r.work->x[3], 99999.0f);
  EXPECT_EQ(r.work->y[3], 99999.0f);
}

// The fragment list names the file of an alias (brackets read as '_'), and
// the file's mass and stereo sections reach the fragment's atoms.
TEST_F(Fragments, ListedFileWithMassAndStereoSections) {
  std::string name = "CH2_OH_";
  name.resize(40, ' ');
  dir.write("FRAGNAME.DAT", (name + "hydroxymethyl.dat\n").c_str());
  std::string frg = std::string(kHydroxymethyl) + "          at_mass 1\n2           18\n" +
                    "          at_stereo 1\n1                      R\n";
  dir.write("hydroxymethyl.dat", frg.c_str());
  Read r = readText(molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 1}}, {"A    2", "CH2(OH)"}));
  ASSERT_EQ(r.status, MolStatus::Ok);
  EXPECT_EQ(r.atoms, 3);
  EXPECT_EQ(r.work->element[3], 8);
  EXPECT_EQ(r.work->isoMass[3], 18);
  EXPECT_EQ(r.work->stereo[2], 'R');
}

// The fixed folder is a Windows-form path: the reader opens the list and
// the fragment files through the platform's path layer, which takes the
// drive letter for the root and backslashes as separators.
TEST_F(Fragments, WindowsFormDirectoryIsTheFixedFolderByDefault) {
  setFragmentDirectoryForTest("");
  EXPECT_EQ(fragmentDirectoryForTest(), "y:\\database\\fragment\\");
  std::string windowsForm = "c:" + dir.path() + "/";
  for (char& c : windowsForm)
    if (c == '/') c = '\\';
  setFragmentDirectoryForTest(windowsForm);
  std::string listLine = "hydroxymethyl";
  listLine.resize(40, ' ');  // the name fills columns 1-40, the file follows
  dir.write("FRAGNAME.DAT", listLine + "CH2OH.frg\n");
  dir.write("CH2OH.frg", kHydroxymethyl);
  Read r = readText(molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 1}}, {"A    2", "hydroxymethyl"}));
  ASSERT_EQ(r.status, MolStatus::Ok);
  EXPECT_EQ(r.atoms, 3);
  EXPECT_EQ(r.work->element[3], 8);
}

TEST_F(Fragments, AliasCannotLeaveTheDirectory) {
  std::filesystem::create_directory(dir.file("inner"));
  setFragmentDirectoryForTest(dir.file("inner"));
  dir.write("CH2OH.frg", kHydroxymethyl);
  for (const char* alias : {"../CH2OH", "..", "sub/CH2OH"}) {
    SCOPED_TRACE(alias);
    Read r = readText(molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 1}}, {"A    2", alias}));
    EXPECT_EQ(r.atoms, 2);
    EXPECT_EQ(r.work->element[2], 154);
  }
}

TEST_F(Fragments, FragmentNamingAnAtomOutsideIsInvalid) {
  dir.write("Bad.frg",
            "fragment     2           1\n"
            "fragment     2\n"
            "6                   0         2         0\n"
            "8                   0         1         0\n"
            "1                   7         1\n");
  Read r = readText(molBody({{0, 0, "C"}, {1.5, 0, "C"}}, {{1, 2, 1}}, {"A    2", "Bad"}));
  EXPECT_EQ(r.status, MolStatus::Invalid);
}

}  // namespace
