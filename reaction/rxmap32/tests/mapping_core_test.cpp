// The mapping search end to end through autoMap: which atoms are mapped,
// the map numbers, the centre flags under both conventions, and the bond
// edits that the maps imply for a few textbook reactions.
#include "reaction/rxmap32/mapping_core.h"
#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace rxtest;

namespace {

// Ethyl acetate: CH3(1)-C(2)(=O3)-O(4)-CH2(5)-CH3(6).
TestMolecule ethylAcetate() {
  TestMolecule t;
  t.elements = {6, 6, 8, 8, 6, 6};
  t.hydrogens = {3, 0, 0, 0, 2, 3};
  t.bonds = {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}, {5, 6, 1}};
  return t;
}

TestMolecule water() {
  TestMolecule t;
  t.elements = {8};
  t.hydrogens = {2};
  return t;
}

// Acetic acid: CH3(1)-C(2)(=O3)-OH(4).
TestMolecule aceticAcid() {
  TestMolecule t;
  t.elements = {6, 6, 8, 8};
  t.hydrogens = {3, 0, 0, 1};
  t.bonds = {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}};
  return t;
}

// Ethanol: CH3(1)-CH2(2)-OH(3).
TestMolecule ethanol() {
  TestMolecule t;
  t.elements = {6, 6, 8};
  t.hydrogens = {3, 2, 1};
  t.bonds = {{1, 2, 1}, {2, 3, 1}};
  return t;
}

int16_t mapOf(const TestReaction& r, int record, int atom) { return r.maps[300 * record + atom]; }

// Flag of the row (a, b) of the caller's record.
int rowFlag(const TestReaction& r, int record, int a, int b) {
  const RxMolRecord& m = r.mols[static_cast<size_t>(record)];
  for (int row = 1; row <= m.nbonds; ++row)
    if (m.blist[0][row] == a && m.blist[1][row] == b) return r.flags[900 * record + 300 + row];
  return -1;
}

int flaggedRows(const TestReaction& r, int record) {
  int n = 0;
  for (int row = 1; row <= r.mols[static_cast<size_t>(record)].nbonds; ++row)
    if (r.flags[900 * record + 300 + row] != 0) ++n;
  return n;
}

struct CentreOption {
  explicit CentreOption(const char* name) { setOptionCenter(name); }
  ~CentreOption() { setOptionCenter("PELVAREN_CENTER"); }
};

TEST(MappingCore, EsterHydrolysisAcidRecordMapsTheAcetoxyGroup) {
  TestReaction r(aceticAcid(), {ethylAcetate(), water()});
  ASSERT_EQ(r.map(), 0);
  for (int a = 1; a <= 4; ++a) {
    EXPECT_EQ(mapOf(r, 0, a), a) << a;
    EXPECT_EQ(mapOf(r, 1, a), a) << a;
  }
  EXPECT_EQ(mapOf(r, 1, 5), 0);
  EXPECT_EQ(mapOf(r, 1, 6), 0);
  EXPECT_EQ(mapOf(r, 2, 1), 0) << "water stays unmapped";
  EXPECT_EQ(rowFlag(r, 1, 4, 5), 1);
  EXPECT_EQ(rowFlag(r, 1, 5, 4), 1);
  EXPECT_EQ(flaggedRows(r, 1), 2);
  EXPECT_EQ(flaggedRows(r, 0), 0);
  EXPECT_EQ(r.flags[900 + 4], 1) << "the ester oxygen gains a hydrogen";
}

// An explicit hydrogen on the methyl: bond cleaning drops its rows, so
// the work rows no longer line up with the caller's, and each caller row
// finds its flag by its two atoms.
TEST(MappingCore, FlagsOfACleanedBondListReachTheCallersRows) {
  TestMolecule ester = ethylAcetate();
  ester.hydrogens[0] = 2;
  ester.elements.push_back(1);
  ester.hydrogens.push_back(0);
  ester.bonds.push_back({1, 7, 1});
  for (const char* option : {"PELVAREN_CENTER", "QEL_CENTER"}) {
    SCOPED_TRACE(option);
    CentreOption centre(option);
    TestReaction r(aceticAcid(), {ester, water()});
    ASSERT_EQ(r.map(), 0);
    EXPECT_EQ(rowFlag(r, 1, 4, 5), 1);
    EXPECT_EQ(rowFlag(r, 1, 5, 4), 1);
    EXPECT_EQ(rowFlag(r, 1, 1, 7), 0);
    EXPECT_EQ(rowFlag(r, 1, 7, 1), 0);
    EXPECT_EQ(flaggedRows(r, 1), std::string(option) == "QEL_CENTER" ? 4 : 2);
  }
}

TEST(MappingCore, EsterHydrolysisAlcoholRecordMapsTheEthoxyGroup) {
  TestReaction r(ethanol(), {ethylAcetate(), water()});
  ASSERT_EQ(r.map(), 0);
  EXPECT_EQ(mapOf(r, 0, 1), 6);
  EXPECT_EQ(mapOf(r, 0, 2), 5);
  EXPECT_EQ(mapOf(r, 0, 3), 4);
  for (int a = 1; a <= 3; ++a) EXPECT_EQ(mapOf(r, 1, a), 0) << a;
  EXPECT_EQ(rowFlag(r, 1, 2, 4), 1);
  EXPECT_EQ(rowFlag(r, 1, 4, 2), 1);
  EXPECT_EQ(flaggedRows(r, 1), 2);
}

TEST(MappingCore, QelCentreFlagsBothEsterBondsAndUnmapsTheOxygen) {
  CentreOption qel("QEL_CENTER");
  for (bool acidRecord : {true, false}) {
    SCOPED_TRACE(acidRecord ? "acetic acid" : "ethanol");
    TestReaction r(acidRecord ? aceticAcid() : ethanol(), {ethylAcetate(), water()});
    ASSERT_EQ(r.map(), 0);
    for (auto [a, b] : {std::pair{2, 4}, {4, 2}, {4, 5}, {5, 4}}) EXPECT_EQ(rowFlag(r, 1, a, b), 1) << a << "-" << b;
    EXPECT_EQ(mapOf(r, 1, 4), 0);
    int productOxygen = acidRecord ? 4 : 3;
    EXPECT_EQ(mapOf(r, 0, productOxygen), 0);
  }
}

TEST(MappingCore, QelMarksOrderChangesOfKeptBonds) {
  // Propene to propane-like skeleton: the C=C becomes C-C (2 on the
  // educt row, 3 on the product row); Pelvaren leaves the rows at 0.
  TestMolecule propene;
  propene.elements = {6, 6, 6};
  propene.hydrogens = {3, 1, 2};
  propene.bonds = {{1, 2, 1}, {2, 3, 2}};
  TestMolecule propanol;
  propanol.elements = {6, 6, 6, 8};
  propanol.hydrogens = {3, 1, 3, 1};
  propanol.bonds = {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}};
  {
    CentreOption qel("QEL_CENTER");
    TestReaction r(propanol, {propene, water()});
    ASSERT_EQ(r.map(), 0);
    EXPECT_EQ(rowFlag(r, 1, 2, 3), 2);
    EXPECT_EQ(rowFlag(r, 0, 2, 3), 3);
  }
  TestReaction r(propanol, {propene, water()});
  ASSERT_EQ(r.map(), 0);
  EXPECT_EQ(rowFlag(r, 1, 2, 3), 0);
  EXPECT_EQ(rowFlag(r, 0, 2, 3), 0);
  EXPECT_EQ(rowFlag(r, 0, 2, 4), 1) << "the formed C-O bond";
  EXPECT_EQ(r.flags[2], 1);
}

// Benzene given with aromatic bonds opened to hexatriene: the broken ring
// bond has order 4 and is never examined from its own side, so both its rows
// stay 0; the kept ring bonds are reached from the product under QEL only.
TEST(MappingCore, ABrokenAromaticBondIsNotFlagged) {
  TestMolecule benzene = benzeneKekule();
  for (Bond& b : benzene.bonds) b.order = 4;
  TestMolecule hexatriene;
  hexatriene.elements = {6, 6, 6, 6, 6, 6};
  hexatriene.hydrogens = {2, 1, 1, 1, 1, 2};
  hexatriene.bonds = {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}};
  for (bool qel : {true, false}) {
    SCOPED_TRACE(qel ? "QEL" : "Pelvaren");
    setOptionCenter(qel ? "QEL_CENTER" : "PELVAREN_CENTER");
    TestReaction r(hexatriene, {benzene});
    ASSERT_EQ(r.map(), 0);
    int ones = 0, twos = 0;
    for (int row = 1; row <= r.mols[1].nbonds; ++row) {
      ones += r.flags[900 + 300 + row] == 1;
      twos += r.flags[900 + 300 + row] == 2;
    }
    EXPECT_EQ(ones, 0);
    EXPECT_EQ(twos, qel ? 10 : 0) << "five kept ring bonds, both rows";
  }
  setOptionCenter("PELVAREN_CENTER");
}

// Only the name's first 10 (QEL) or 15 (Pelvaren) characters choose the
// write-back; any other name maps but writes nothing back.
TEST(MappingCore, TheOptionNamePrefixChoosesTheWriteBack) {
  TestMolecule propene;
  propene.elements = {6, 6, 6};
  propene.hydrogens = {3, 1, 2};
  propene.bonds = {{1, 2, 1}, {2, 3, 2}};
  TestMolecule propanol;
  propanol.elements = {6, 6, 6, 8};
  propanol.hydrogens = {3, 1, 3, 1};
  propanol.bonds = {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}};
  struct Case {
    const char* name;
    int keptRowFlag;  // the educt's C=C row: 2 only with the QEL write-back
    bool written;
  };
  for (const Case& c : {Case{"QEL_CENTER", 2, true}, Case{"QEL_CENTER_PLUS", 2, true},
                        Case{"PELVAREN_CENTER", 0, true}, Case{"PELVAREN", 0, false},
                        Case{"QEL_CENTE", 0, false}, Case{"", 0, false}}) {
    SCOPED_TRACE(c.name);
    CentreOption option(c.name);
    TestReaction r(propanol, {propene, water()});
    ASSERT_EQ(r.map(), 0);
    EXPECT_EQ(rowFlag(r, 1, 2, 3), c.keptRowFlag);
    int mapped = 0;
    for (int a = 1; a <= 4; ++a) mapped += mapOf(r, 0, a) != 0;
    if (c.written)
      EXPECT_GE(mapped, 3);
    else
      EXPECT_EQ(mapped, 0);
    EXPECT_EQ(rowFlag(r, 0, 2, 4), c.written ? 1 : 0);
  }
}

TEST(MappingCore, OneEductTwiceIsMappedThroughACopy) {
  // Aldol addition: acetaldehyde CH3(1)-CH(2)=O(3), given once, gives
  // 3-hydroxybutanal C1-C2(-O5)-C3-C4=O6.
  TestMolecule acetaldehyde;
  acetaldehyde.elements = {6, 6, 8};
  acetaldehyde.hydrogens = {3, 1, 0};
  acetaldehyde.bonds = {{1, 2, 1}, {2, 3, 2}};
  TestMolecule aldol;
  aldol.elements = {6, 6, 6, 6, 8, 8};
  aldol.hydrogens = {3, 1, 2, 1, 1, 0};
  aldol.bonds = {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 6, 2}, {2, 5, 1}};
  TestReaction r(aldol, {acetaldehyde});
  ASSERT_EQ(r.map(), 0);
  std::multiset<int> numbers;
  for (int a = 1; a <= 6; ++a) numbers.insert(mapOf(r, 0, a));
  EXPECT_EQ(numbers, (std::multiset<int>{1, 1, 2, 2, 3, 3}));
  // One half is the hydroxy end, the other the aldehyde end.
  EXPECT_EQ(mapOf(r, 0, 1), mapOf(r, 0, 3));
  EXPECT_EQ(mapOf(r, 0, 2), mapOf(r, 0, 4));
  EXPECT_EQ(mapOf(r, 0, 5), mapOf(r, 0, 6));
  for (int a = 1; a <= 3; ++a) EXPECT_EQ(mapOf(r, 1, a), a);
  // The educt took one half, its copy (slot 1) the other.
  ASSERT_GE(rxmap::eductSide().inUse, 2);
  EXPECT_EQ(rxmap::mappingState().origin[1], 0);
  EXPECT_EQ(rxmap::mappingState().pairs[0].currentPairs, 3);
  EXPECT_EQ(rxmap::mappingState().pairs[1].currentPairs, 3);
}

TEST(MappingCore, AStepWithAFullCombinationTableIsCommittedBeforeSuccessIsAnswered) {
  // Thirty methanols, each of them found in a 60-atom polyether: the first
  // step fills all thirty combinations. Success means the step was judged
  // and committed, so the product has maps.
  constexpr int kUnits = 30;
  TestMolecule methanol;
  methanol.elements = {6, 8};
  methanol.hydrogens = {3, 1};
  methanol.bonds = {{1, 2, 1}};
  TestMolecule polyether;
  for (int u = 0; u < kUnits; ++u) {
    int c = 2 * u + 1;
    polyether.elements.insert(polyether.elements.end(), {6, 8});
    polyether.hydrogens.insert(polyether.hydrogens.end(), {u == 0 ? 3 : 2, u == kUnits - 1 ? 1 : 0});
    polyether.bonds.push_back({c, c + 1, 1});
    if (u + 1 < kUnits) polyether.bonds.push_back({c + 1, c + 2, 1});
  }
  TestReaction r(polyether, std::vector<TestMolecule>(kUnits, methanol));
  ASSERT_EQ(r.map(), 0);
  int mapped = 0;
  for (int a = 1; a <= 2 * kUnits; ++a) mapped += mapOf(r, 0, a) > 0;
  EXPECT_GE(mapped, 2);
  int committed = 0;
  for (int e = 0; e < kUnits; ++e) committed += rxmap::mappingState().pairs[e].committedPairs > 0;
  EXPECT_GE(committed, 1);
}

// Thirty educts, each found in the product: twenty-nine methanols and, in
// the last slot, ethanol. The combination table of a step holds all thirty,
// so the first step takes ethanol's larger block and leaves no two free
// atoms for a methanol; a table one short would map a methanol onto the
// methoxy group first and cut ethanol down to two atoms.
TEST(MappingCore, TheThirtiethEductCompetesInTheFirstStep) {
  TestMolecule methanol;
  methanol.elements = {6, 8};
  methanol.hydrogens = {3, 1};
  methanol.bonds = {{1, 2, 1}};
  // Methoxyethane: CH3(1)-CH2(2)-O(3)-CH3(4).
  TestMolecule ether;
  ether.elements = {6, 6, 8, 6};
  ether.hydrogens = {3, 2, 0, 3};
  ether.bonds = {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}};
  std::vector<TestMolecule> educts(29, methanol);
  educts.push_back(ethanol());
  TestReaction r(ether, educts);
  ASSERT_EQ(r.map(), 0);
  // Ethanol's atoms come after the methanols' 58: numbers 59 to 61.
  const int16_t product[] = {59, 60, 61, 0};
  for (int a = 1; a <= 4; ++a) EXPECT_EQ(mapOf(r, 0, a), product[a - 1]) << "product atom " << a;
  for (int a = 1; a <= 3; ++a) EXPECT_EQ(mapOf(r, 30, a), 58 + a) << "ethanol atom " << a;
  for (int e = 1; e <= 29; ++e)
    for (int a = 1; a <= 2; ++a) EXPECT_EQ(mapOf(r, e, a), 0) << "methanol " << e;
}

TEST(MappingCore, NoCommonSkeletonEndsWithOneThousandAndOne) {
  TestReaction r(chain(4, 7), {chain(3, 6), water()});
  EXPECT_EQ(r.map(), 1001);
  for (int a = 1; a <= 4; ++a) EXPECT_EQ(mapOf(r, 0, a), 0);
}

TEST(MappingCore, CombinationScoresAndWeights) {
  // Larger solutions at lower cost score higher; a solution without cost
  // outranks any other; the weight counts the cost up to 30; the educt slot
  // breaks ties in favour of the lower slot.
  const struct {
    int32_t size, cost, slot, score, weight;
  } cases[] = {
      {5, 1, 0, 74797, 44850},    {20, 6, 0, 70521, 176400}, {20, 6, 4, 70517, 176320},
      {7, 45, 0, 2560, 56700},    {7, 30, 0, 3825, 56700},   {7, 0, 3, 10000027, 62979},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " pairs, cost " << c.cost << ", slot " << c.slot);
    EXPECT_EQ(rxmap::combinationScore(c.size, c.cost, c.slot), c.score);
    EXPECT_EQ(rxmap::combinationWeight(c.size, c.cost, c.slot), c.weight);
  }
}

TEST(MappingCore, OfTwoEqualEductsTheFirstIsMapped) {
  // Both ethanols match the product without cost: the lower slot wins.
  TestReaction r(ethanol(), {ethanol(), ethanol()});
  ASSERT_EQ(r.map(), 0);
  for (int a = 1; a <= 3; ++a) EXPECT_EQ(mapOf(r, 0, a), a) << a;
}

// Bond edits implied by the maps of one product record: broken and formed
// bonds as sorted element pairs, a bond to an unmapped atom included.
struct Edits {
  std::multiset<std::string> broken, formed;
};

std::string pairName(int za, int zb) {
  static const char* names[] = {"?", "H", "He", "Li", "Be", "B", "C", "N", "O", "F", "Ne", "Na",
                                "Mg", "Al", "Si", "P", "S", "Cl"};
  auto name = [](int z) { return z == 35 ? std::string("Br") : std::string(z >= 0 && z <= 17 ? names[z] : "?"); };
  std::string a = name(za), b = name(zb);
  return a < b ? a + "-" + b : b + "-" + a;
}

bool bonded(const RxMolRecord& m, int a, int b) {
  for (int row = 1; row <= m.nbonds; ++row)
    if (m.blist[0][row] == a && m.blist[1][row] == b) return true;
  return false;
}

Edits editsOf(const TestReaction& r) {
  Edits e;
  const RxMolRecord& P = r.mols[0];
  auto productAtom = [&](int m) {
    for (int a = 1; a <= P.natoms; ++a)
      if (m > 0 && mapOf(r, 0, a) == m) return a;
    return 0;
  };
  for (size_t c = 1; c < r.mols.size(); ++c) {
    const RxMolRecord& E = r.mols[c];
    for (int row = 1; row <= E.nbonds; ++row) {
      int a = E.blist[0][row], b = E.blist[1][row];
      if (a > b) continue;
      int pa = productAtom(mapOf(r, static_cast<int>(c), a)), pb = productAtom(mapOf(r, static_cast<int>(c), b));
      if (pa == 0 && pb == 0) continue;
      if (pa == 0 || pb == 0 || !bonded(P, pa, pb)) e.broken.insert(pairName(E.attyp[a], E.attyp[b]));
    }
  }
  for (int row = 1; row <= P.nbonds; ++row) {
    int a = P.blist[0][row], b = P.blist[1][row];
    if (a > b) continue;
    int ma = mapOf(r, 0, a), mb = mapOf(r, 0, b);
    bool kept = false;
    for (size_t c = 1; c < r.mols.size() && ma > 0 && mb > 0; ++c) {
      const RxMolRecord& E = r.mols[c];
      int ea = 0, eb = 0;
      for (int x = 1; x <= E.natoms; ++x) {
        if (mapOf(r, static_cast<int>(c), x) == ma) ea = x;
        if (mapOf(r, static_cast<int>(c), x) == mb) eb = x;
      }
      if (ea && eb && bonded(E, ea, eb)) kept = true;
    }
    if (!kept) e.formed.insert(pairName(P.attyp[a], P.attyp[b]));
  }
  return e;
}

struct EditCase {
  const char* name;
  TestMolecule product;
  std::vector<TestMolecule> educts;
  std::multiset<std::string> broken, formed;
};

TEST(MappingCore, TextbookReactionsGiveTheirBondEdits) {
  TestMolecule butadiene;
  butadiene.elements = {6, 6, 6, 6};
  butadiene.hydrogens = {2, 1, 1, 2};
  butadiene.bonds = {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}};
  TestMolecule ethene;
  ethene.elements = {6, 6};
  ethene.hydrogens = {2, 2};
  ethene.bonds = {{1, 2, 2}};
  TestMolecule cyclohexene;
  cyclohexene.elements = {6, 6, 6, 6, 6, 6};
  cyclohexene.hydrogens = {2, 1, 1, 2, 2, 2};
  cyclohexene.bonds = {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}};
  TestMolecule bromoethane;
  bromoethane.elements = {6, 6, 35};
  bromoethane.hydrogens = {3, 2, 0};
  bromoethane.bonds = {{1, 2, 1}, {2, 3, 1}};
  TestMolecule ethylAmine;
  ethylAmine.elements = {6, 6, 7};
  ethylAmine.hydrogens = {3, 2, 2};
  ethylAmine.bonds = {{1, 2, 1}, {2, 3, 1}};
  TestMolecule ammonia;
  ammonia.elements = {7};
  ammonia.hydrogens = {3};

  std::vector<EditCase> cases = {
      {"ester hydrolysis, alcohol", ethanol(), {ethylAcetate(), water()}, {"C-O"}, {}},
      {"ester hydrolysis, acid", aceticAcid(), {ethylAcetate(), water()}, {"C-O"}, {}},
      {"Diels-Alder", cyclohexene, {butadiene, ethene}, {}, {"C-C", "C-C"}},
      {"substitution of bromide by ammonia", ethylAmine, {bromoethane, ammonia}, {"Br-C"}, {"C-N"}},
      {"esterification", ethylAcetate(), {aceticAcid(), ethanol()}, {"C-O"}, {"C-O"}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestReaction r(c.product, c.educts);
    ASSERT_EQ(r.map(), 0);
    Edits e = editsOf(r);
    EXPECT_EQ(e.broken, c.broken);
    EXPECT_EQ(e.formed, c.formed);
  }
}

}  // namespace

namespace {

// Fills the hydrogens of a molecule of carbon and oxygen atoms.
TestMolecule withHydrogens(TestMolecule t) {
  std::vector<int> valence(t.elements.size(), 0);
  for (const Bond& b : t.bonds) {
    valence[static_cast<size_t>(b.a - 1)] += b.order;
    valence[static_cast<size_t>(b.b - 1)] += b.order;
  }
  t.hydrogens.clear();
  for (size_t a = 0; a < t.elements.size(); ++a)
    t.hydrogens.push_back((t.elements[a] == 8 ? 2 : 4) - valence[a]);
  return t;
}

// A tetramethyltetralin joined to a naphthalene carrying a CH2OH group that
// is oxidised to the aldehyde: two fused systems of two six-rings each, alike
// as bare ring skeletons.
TestMolecule tetralinNaphthalene(bool aldehyde) {
  TestMolecule t;
  t.elements.assign(28, 6);
  t.elements[15] = 8;
  t.elements[23] = 8;
  t.bonds = {{1, 2, 1},   {2, 3, 1},   {2, 4, 1},   {2, 14, 1},  {4, 5, 1},   {5, 6, 1},
             {6, 7, 1},   {6, 8, 1},   {6, 9, 1},   {9, 10, 1},  {9, 14, 2},  {10, 11, 2},
             {11, 12, 1}, {11, 15, 1}, {12, 13, 2}, {13, 14, 1}, {15, 16, 1}, {15, 17, 1},
             {17, 18, 2}, {17, 28, 1}, {18, 19, 1}, {19, 20, 2}, {20, 21, 1}, {20, 27, 1},
             {21, 22, 2}, {22, 23, 1}, {22, 25, 1}, {23, 24, aldehyde ? 2 : 1},
             {25, 26, 2}, {26, 27, 1}, {27, 28, 2}};
  return withHydrogens(t);
}

// The molecule with atom i moved to position order[i - 1].
TestMolecule renumbered(const TestMolecule& t, const std::vector<int>& order) {
  TestMolecule r;
  size_t n = t.elements.size();
  r.elements.resize(n);
  r.hydrogens.resize(n);
  for (size_t i = 0; i < n; ++i) {
    r.elements[static_cast<size_t>(order[i] - 1)] = t.elements[i];
    r.hydrogens[static_cast<size_t>(order[i] - 1)] = t.hydrogens[i];
  }
  for (const Bond& b : t.bonds)
    r.bonds.push_back({order[static_cast<size_t>(b.a - 1)], order[static_cast<size_t>(b.b - 1)], b.order});
  return r;
}

// Atom i goes to position (i - 1) * step mod n + 1; a negative step reverses.
std::vector<int> stepOrder(int n, int step) {
  std::vector<int> order;
  for (int i = 0; i < n; ++i) order.push_back(step > 0 ? (i * step) % n + 1 : n - i);
  return order;
}

TEST(MappingCore, AlikeFusedSystemsAreMappedWholeHoweverTheProductIsNumbered) {
  // Ring protection once paired the naphthalene of one side with the
  // tetralin of the other, depending on which system the numbering put last,
  // and the skeleton search then found 23 of the 28 atoms.
  const TestMolecule educt = tetralinNaphthalene(false);
  const TestMolecule product = tetralinNaphthalene(true);
  for (int step : {1, -1, 11, 15, 19, 25, 27}) {
    SCOPED_TRACE(step);
    TestMolecule p = renumbered(product, stepOrder(28, step));
    TestReaction r(p, {educt});
    ASSERT_EQ(r.map(), 0);
    // Every product atom is mapped, and every product bond joins the images
    // of its atoms in the educt.
    std::set<std::pair<int, int>> eductBonds;
    for (const Bond& b : educt.bonds) {
      eductBonds.insert({b.a, b.b});
      eductBonds.insert({b.b, b.a});
    }
    for (int a = 1; a <= 28; ++a) EXPECT_GT(mapOf(r, 0, a), 0) << "product atom " << a;
    for (const Bond& b : p.bonds)
      EXPECT_TRUE(eductBonds.count({mapOf(r, 0, b.a), mapOf(r, 0, b.b)}))
          << b.a << "-" << b.b << " maps to " << mapOf(r, 0, b.a) << "-" << mapOf(r, 0, b.b);
  }
}

TEST(MappingCore, FusionAtomsOfMatchedRingsTakeOneValueHoweverTheRingsAreNumbered) {
  // A naphthalene carrying an aldehyde and an ether chain, and benzaldehyde,
  // joined through both aldehyde carbons. The fusion atoms belong to two
  // matched rings; their value once came from whichever ring the numbering
  // listed last, and on some numberings only the benzaldehyde was mapped.
  TestMolecule naphthalene;
  naphthalene.elements = {8, 6, 6, 6, 8, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6};
  naphthalene.bonds = {{1, 2, 2},   {2, 3, 1},   {3, 4, 2},   {3, 16, 1},  {4, 5, 1},   {4, 9, 1},
                       {5, 6, 1},   {6, 7, 1},   {7, 8, 3},   {9, 10, 2},  {10, 11, 1}, {11, 12, 1},
                       {11, 16, 2}, {12, 13, 2}, {13, 14, 1}, {14, 15, 2}, {15, 16, 1}};
  TestMolecule benzaldehyde;
  benzaldehyde.elements = {8, 6, 6, 6, 6, 6, 6, 6};
  benzaldehyde.bonds = {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {3, 8, 1},
                        {4, 5, 1}, {5, 6, 2}, {6, 7, 1}, {7, 8, 2}};
  TestMolecule product;
  product.elements = {6, 6, 6, 6, 8, 6, 6, 6, 6, 6, 6, 8, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 8};
  product.bonds = {{1, 2, 1},   {2, 3, 1},   {2, 12, 1},  {2, 23, 1},  {3, 4, 1},   {4, 5, 2},
                   {4, 6, 1},   {6, 7, 2},   {6, 11, 1},  {7, 8, 1},   {8, 9, 2},   {9, 10, 1},
                   {10, 11, 2}, {12, 13, 1}, {13, 14, 1}, {13, 22, 2}, {14, 15, 2}, {15, 16, 1},
                   {16, 17, 1}, {16, 21, 2}, {17, 18, 2}, {18, 19, 1}, {19, 20, 2}, {20, 21, 1},
                   {21, 22, 1}, {22, 23, 1}, {23, 24, 2}};
  naphthalene = withHydrogens(naphthalene);
  benzaldehyde = withHydrogens(benzaldehyde);
  product = withHydrogens(product);
  auto mappedAtoms = [&](int eductStep, int productStep) {
    TestMolecule p = renumbered(product, stepOrder(24, productStep));
    TestMolecule e = renumbered(naphthalene, stepOrder(16, eductStep));
    TestReaction r(p, {e, benzaldehyde});
    EXPECT_EQ(r.map(), 0);
    int mapped = 0;
    for (int a = 1; a <= 24; ++a) {
      int m = mapOf(r, 0, a);
      if (m <= 0) continue;
      ++mapped;
      int element = m <= 16 ? e.elements[static_cast<size_t>(m - 1)]
                            : benzaldehyde.elements[static_cast<size_t>(m - 17)];
      EXPECT_EQ(element, p.elements[static_cast<size_t>(a - 1)]) << "product atom " << a;
    }
    return mapped;
  };
  const int asNumbered = mappedAtoms(1, 1);
  EXPECT_GE(asNumbered, 23);
  for (auto [eductStep, productStep] : {std::pair{1, 5}, {1, -1}, {-1, 1}, {7, 1}, {7, 5}}) {
    SCOPED_TRACE(testing::Message() << eductStep << " " << productStep);
    EXPECT_EQ(mappedAtoms(eductStep, productStep), asNumbered);
  }
}

TEST(MappingCore, MapNumbersCountTheAtomsOfEarlierEducts) {
  TestReaction r(ethanol(), {chain(12, 7), chain(7, 16), ethanol()});
  ASSERT_EQ(r.map(), 0);
  for (int a = 1; a <= 3; ++a) {
    EXPECT_EQ(mapOf(r, 3, a), 19 + a);
    EXPECT_EQ(mapOf(r, 0, a), 19 + a);
  }
  for (int c = 1; c <= 2; ++c)
    for (int a = 1; a <= r.mols[static_cast<size_t>(c)].natoms; ++a) EXPECT_EQ(mapOf(r, c, a), 0);
}

// Two chains of 65 and 5 atoms joined end to end into one of 70: the
// trees grown along the long chain pass 60 positions, and only positions
// below 60 offer candidates for the next sphere, so the skeleton stops at
// the chain's first 63 atoms; its last two atoms and the short chain stay
// unmapped (a limit of 59 ends it at 62).
TEST(MappingCore, OnlyTheFirstSixtyTreePositionsGrowTheSkeletonOfALongChain) {
  TestReaction r(chain(70), {chain(65), chain(5)});
  ASSERT_EQ(r.map(), 0);
  for (int a = 1; a <= 70; ++a) EXPECT_EQ(mapOf(r, 0, a), a <= 63 ? a : 0) << "product atom " << a;
  for (int a = 1; a <= 65; ++a) EXPECT_EQ(mapOf(r, 1, a), a <= 63 ? a : 0) << "educt atom " << a;
  for (int a = 1; a <= 5; ++a) EXPECT_EQ(mapOf(r, 2, a), 0);
}

}  // namespace

namespace {

// Methyl phenylacetate: CH3(1)-O(2)-C(3)(=O4)-CH2(5)-C6, ring C6..C11.
TestMolecule methylPhenylacetate() {
  TestMolecule t;
  t.elements.assign(11, 6);
  t.elements[1] = t.elements[3] = 8;
  t.hydrogens = {3, 0, 0, 0, 2, 0, 1, 1, 1, 1, 1};
  t.bonds = {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {3, 5, 1}, {5, 6, 1}, {6, 7, 2},
             {6, 11, 1}, {7, 8, 1}, {8, 9, 2}, {9, 10, 1}, {10, 11, 2}};
  return t;
}

// The ester torn apart with its ring: methanol, ethane (from C9-C10),
// methane (C8) and CH(3)(=O4)-CH2(5)-C6(=CH2 7)-CH3(11), atoms numbered as
// in the ester.
TestMolecule esterFragments() {
  TestMolecule t;
  t.elements.assign(11, 6);
  t.elements[1] = t.elements[3] = 8;
  t.hydrogens = {3, 1, 1, 0, 2, 0, 2, 4, 3, 3, 3};
  t.bonds = {{1, 2, 1}, {3, 4, 2}, {3, 5, 1}, {5, 6, 1}, {6, 7, 2}, {6, 11, 1}, {9, 10, 1}};
  return t;
}

TEST(MappingCore, PairsOfAnAcceptedStepSurviveALaterRejectedStep) {
  // The ester is mapped in two accepted steps, the second with fewer
  // changes than the first; a third step on the same educt is rejected.
  // The rejection falls back to the pairs committed so far, which must
  // include the second step's: its atoms are marked as mapped already.
  TestReaction r(esterFragments(), {methylPhenylacetate()});
  ASSERT_EQ(r.map(), 0);
  const rxmap::RxWorkRecord& w = rxmap::eductSide().work[0];
  int marked = 0, mapped = 0;
  for (int a = 1; a <= 11; ++a) {
    if (w.atomMark[a] > 0) {
      ++marked;
      EXPECT_NE(mapOf(r, 1, a), 0) << "atom " << a << " is marked but has no map number";
    }
    if (mapOf(r, 1, a) != 0) ++mapped;
  }
  EXPECT_EQ(marked, 5);
  EXPECT_EQ(mapped, 5);
  // The second step's pairs are the methoxy group, which ends as methanol.
  EXPECT_EQ(mapOf(r, 0, 1), mapOf(r, 1, 1));
  EXPECT_EQ(mapOf(r, 0, 2), mapOf(r, 1, 2));
}

}  // namespace

namespace {

// A 2H-isoindole-like educt, element z at position 2 with `hydrogens`, its
// six-ring drawn o-quinoid (double bonds 1=9 and 3=4 leave it); the product
// the isoindoline-like molecule with a benzenoid six-ring. Atoms: 1 C1, 2 X,
// 3 C3, 4 C3a, 5-8 C4-C7, 9 C7a.
TestMolecule isoindoleLike(int z, int hydrogens, bool reduced) {
  TestMolecule t;
  t.elements = {6, z, 6, 6, 6, 6, 6, 6, 6};
  t.hydrogens = {reduced ? 2 : 1, hydrogens, reduced ? 2 : 1, 0, 1, 1, 1, 1, 0};
  if (reduced)
    t.bonds = {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 2}, {5, 6, 1},
               {6, 7, 2}, {7, 8, 1}, {8, 9, 2}, {9, 1, 1}, {4, 9, 1}};
  else
    t.bonds = {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2},
               {6, 7, 1}, {7, 8, 2}, {8, 9, 1}, {9, 1, 2}, {4, 9, 1}};
  return t;
}

// The o-quinoid six-ring is aromatic only through the five-ring: the five-
// ring stays an aromatic candidate while its one atom without a multiple
// bond has lone-pair electrons, (usual valence - val) x 2 + the element's
// lone pairs, other than 0; then the exocyclic double bonds count for the
// six-ring. Under QEL a kept bond aromatic on one side only is flagged 3 on
// the educt's row, so the six-ring's educt rows show which way it went. One
// case for every element 1..99, with the hydrogens that put its lone-pair
// count next to 0.
TEST(MappingCore, AnOQuinoidSixRingIsAromaticThroughTheLonePairsOfItsFiveRing) {
  static const int kUsualValence[100] = {
      -1, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2,
      1,  0, 0, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 0, 0, 1, 2, 3,
      4,  3, 2, 1, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 3, 2,
      1,  0, 0, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  auto lonePairTable = [](int z) {
    switch (z) {
      case 7: case 15: case 33: case 51: return 2;
      case 8: case 16: case 34: case 52: return 4;
      case 9: case 17: case 35: case 53: return 6;
      default: return 0;
    }
  };
  CentreOption qel("QEL_CENTER");
  const int kSixRing[6][2] = {{4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {4, 9}};
  for (int z = 1; z <= 99; ++z) {
    int v = kUsualValence[z], lp = lonePairTable(z);
    // val = 2 + hydrogens, at least 2 in a ring: the lone-pair counts 2, 0
    // and -2 where val allows, so that the entry one up or down changes
    // the answer.
    for (int val = std::max(2, v + lp / 2 - 1); val <= std::max(2, v + lp / 2 + 1); ++val) {
      int lonePairs = (v - val) * 2 + lp;
      SCOPED_TRACE("element " + std::to_string(z) + ", val " + std::to_string(val));
      TestReaction r(isoindoleLike(z, val - 2, true), {isoindoleLike(z, val - 2, false)});
      ASSERT_EQ(r.map(), 0);
      for (const auto& row : kSixRing)
        EXPECT_EQ(rowFlag(r, 1, row[0], row[1]), lonePairs != 0 ? 0 : 3) << row[0] << "-" << row[1];
    }
  }
}

}  // namespace
