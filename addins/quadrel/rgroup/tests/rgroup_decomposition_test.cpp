// R-group decomposition over the host's own chemistry: cores prepared from
// R-group queries, hits decomposed into substituents per R-group, variable
// atom values, and the scratch database's file kept to the private
// temporary folder.
#include "addins/quadrel/rgroup/rgroup_decomposition.h"
#include "addins/quadrel/rgroup/rgroup_seam.h"

#include "addins/quadrel/structure/structure_utilities.h"
#include "addins/quadrel/rgroup/tests/rgroup_test_support.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace quadrel;

namespace {

class RgroupDecompositionTest : public quadrel_test::RgroupHostTest {
 protected:
  std::string Formula(int32_t sketch) {
    std::string text;
    FormatFormula(sketch, &text, true);
    return text;
  }
};

TEST_F(RgroupDecompositionTest, BenzeneWithR1GivesTheSubstituentOfEachHit) {
  int32_t q = NewMol();
  auto ring = Ring(q);
  RAtom(q, {1}, {ring[0]});
  int32_t query = InSketch(q);

  CRgroupDecomposition d;
  ASSERT_EQ(d.core().Prepare(query, 0), 1);
  ASSERT_EQ(d.core().rgroups.size(), 1u);
  const CRgroupInfo& r1 = d.core().rgroups.begin()->second;
  EXPECT_EQ(r1.number, 1);
  EXPECT_EQ(r1.attachments, 1);
  EXPECT_EQ(r1.labels[0], "X1");
  EXPECT_TRUE(r1.primary);
  EXPECT_FALSE(d.core().hasQueryBonds);

  // Toluene: R1 is a methyl.
  int32_t t = NewMol();
  auto hitRing = Ring(t);
  AddBond(hitRing[3], AddAtom(t, 6, 5, 5));
  PerceiveRingsOf(t);
  ASSERT_EQ(d.Decompose(t), 1);
  EXPECT_TRUE(d.IsMappingComplete(1));
  ASSERT_EQ(d.GetSubstituentCount(1, 1), 1);
  EXPECT_FALSE(d.IsHydrogenSubstituent(1, 1, 1));
  int32_t sub = d.GetSubstituentStructure(1, 1, 1);
  ASSERT_NE(sub, 0);
  // The methyl keeps its attachment atom as an X atom named for R1.
  EXPECT_EQ(Formula(sub), "CH3");
  SetSketchMode(sub, 1101);
  ASSERT_EQ(GetTotalAtoms(sub), 2);
  int32_t x = FindAtomByAlias(sub, "X1");
  ASSERT_NE(x, 0);
  EXPECT_EQ(GetAtomType(x), GetAtomTypeFromSymbol("X"));
  DeleteSketch(sub);
  int32_t shown = d.GetHighlightedStructure(1);
  EXPECT_NE(shown, 0);
  DeleteSketch(shown);
  int32_t core = d.GetCoreStructure(1);
  EXPECT_EQ(GetTotalAtoms(core), GetTotalAtoms(d.core().queryCopy)) << "without query bonds: the query as given";
  DeleteSketch(core);

  // The ring's symmetry gives twelve mappings. Those that put R1 beside the
  // methyl leave it on a core atom without an R-group: incomplete. All
  // complete ones are the same, so one is kept; keeping every mapping adds
  // one incomplete mapping with a hydrogen at R1.
  d.RemoveAllMappings();
  d.mappingMode = 1;
  ASSERT_EQ(d.Decompose(t), 1);
  EXPECT_FALSE(d.IsHydrogenSubstituent(1, 1, 1));
  d.RemoveAllMappings();
  d.mappingMode = 2;
  ASSERT_EQ(d.Decompose(t), 2);
  EXPECT_EQ(d.GetMappingCount(true), 1);
  for (int32_t m = 1; m <= 2; ++m)
    EXPECT_NE(d.IsMappingComplete(m), d.IsHydrogenSubstituent(m, 1, 1)) << "the complete one has the methyl";
  d.mappingMode = 0;

  // Benzene itself: R1 is a hydrogen.
  d.RemoveAllMappings();
  int32_t b = NewMol();
  Ring(b);
  PerceiveRingsOf(b);
  ASSERT_EQ(d.Decompose(b), 1);
  ASSERT_EQ(d.GetSubstituentCount(1, 1), 1);
  EXPECT_TRUE(d.IsHydrogenSubstituent(1, 1, 1));
  EXPECT_EQ(d.GetSubstituentStructure(1, 1, 1), 0);
}

TEST_F(RgroupDecompositionTest, VariableAtomValues) {
  struct Case {
    int32_t type, charge, bonds, radical;
    const char* text;
  } cases[] = {{7, 1, 3, 0, "NH+"},  {6, 0, 1, 0, "CH3"},  {8, -2, 0, 0, "O2-"},
               {6, 0, 4, 1, "C:"},   {6, 0, 4, 2, "C^"},   {6, 0, 4, 3, "C^^"},
               {7, 3, 4, 0, "N3+"}};
  for (const Case& c : cases) {
    int32_t mol = NewMol();
    int32_t atom = AddAtom(mol, c.type, 0, 0, c.charge, c.radical);
    for (int32_t k = 0; k < c.bonds; ++k) AddBond(atom, AddAtom(mol, 6, k + 1, 1));
    EXPECT_EQ(VariableAtomText(atom), c.text);
  }
  // An A atom on a ring carbon takes the first label of the template.
  int32_t q = NewMol();
  auto ring = Ring(q);
  int32_t a = AddAtom(q, 258, 4, 4);
  AddBond(ring[0], a);
  CRgroupDecomposition d;
  ASSERT_EQ(d.core().Prepare(InSketch(q), 0), 1);
  ASSERT_EQ(d.core().variableAtoms, std::vector<std::string>{"A1"});
  int32_t hit = NewMol();
  auto hitRing = Ring(hit);
  AddBond(hitRing[2], AddAtom(hit, 7, 5, 5));
  PerceiveRingsOf(hit);
  ASSERT_GE(d.Decompose(hit), 1);
  char text[16] = "";
  EXPECT_EQ(d.GetVariableAtomText(1, "A1", text, sizeof text), 1);
  EXPECT_STREQ(text, "NH2");
  EXPECT_EQ(d.GetVariableAtomText(1, "A2", text, sizeof text), 0);
}

TEST_F(RgroupDecompositionTest, CoreErrors) {
  struct Case {
    const char* what;
    int32_t message;
  } cases[] = {{"R atom bonded to R atom", 8107}, {"nine bonds", 8104}, {"two variable atoms labelled alike", 8152}};
  for (const Case& c : cases) {
    int32_t q = NewMol();
    auto ring = Ring(q);
    std::string what = c.what;
    if (c.message == 8107) {
      int32_t r = RAtom(q, {1}, {ring[0]});
      int32_t r2 = RAtom(q, {2}, {ring[1]});
      AddBond(r, r2);
    } else if (c.message == 8104) {
      int32_t r = RAtom(q, {1}, {});
      for (int k = 0; k < 9; ++k) AddBond(r, AddAtom(q, 6, k, 9));
    } else {
      for (int k = 0; k < 2; ++k) {
        int32_t v = AddAtom(q, 257, k, 7);
        SetAtomAlias(v, "Q1");
        AddBond(ring[k], v);
      }
    }
    ResetLastError();
    CRgroupDecomposition d;
    EXPECT_EQ(d.core().Prepare(InSketch(q), 0), 0) << what;
    int16_t category = 0;
    int32_t id = 0;
    GetLastError(&category, &id);
    EXPECT_EQ(id, c.message) << what;
    EXPECT_EQ(category, 2) << what;
    EXPECT_EQ(d.core().finalCore, 0) << what;
    EXPECT_EQ(d.Decompose(NewMol()), 8102) << what;
  }
}

// Which core bonds make each mapping show its own core: single, double and
// triple bonds, also with a wedge, are plain; every other code is a query.
// Every variable atom kind takes a label. An R-group that fills its
// attachment atom's free valence asks no question about extra positions.
TEST_F(RgroupDecompositionTest, QueryBondsVariableAtomKindsAndNoQuestionForAFilledAtom) {
  static int asked = 0;
  SetAddRgroupsQuestion([](HWND, int32_t, const int32_t*) {
    ++asked;
    return false;
  });
  struct BondCase {
    int32_t code;
    bool query;
  } bonds[] = {{1, false}, {2, false}, {3, false}, {17, false}, {97, false},
               {4, true},  {5, true},  {6, true},  {8, true},   {65, true}};
  for (const BondCase& c : bonds) {
    SCOPED_TRACE(c.code);
    int32_t q = NewMol();
    auto ring = Ring(q);
    int32_t end = AddAtom(q, 6, 3, 0);
    AddBond(ring[3], end, c.code);
    RAtom(q, {1}, {ring[0]});
    CRgroupDecomposition d;
    ASSERT_EQ(d.core().Prepare(InSketch(q), 0), 1);
    EXPECT_EQ(d.core().hasQueryBonds, c.query);
  }
  for (int32_t type : {257, 258, 270, 271}) {
    SCOPED_TRACE(type);
    int32_t q = NewMol();
    auto ring = Ring(q);
    AddBond(ring[2], AddAtom(q, type, 4, 4));
    RAtom(q, {1}, {ring[0]});
    CRgroupDecomposition d;
    ASSERT_EQ(d.core().Prepare(InSketch(q), 0), 1);
    EXPECT_EQ(d.core().variableAtoms, std::vector<std::string>{"A1"});
  }
  asked = 0;
  CRgroupDecomposition d;
  ASSERT_EQ(d.core().Prepare(BenzeneR1(), 0), 1);
  EXPECT_EQ(asked, 0) << "a ring carbon bearing R1 has no position left";
  SetAddRgroupsQuestion(nullptr);
}

TEST_F(RgroupDecompositionTest, ScratchDatabaseFilesAreDeletedOnlyInThePrivateFolder) {
  // A remote database: the PL routine names the scratch database. One
  // that names a file outside the private folder never has it deleted.
  static std::string g_named;
  static int g_closed = 0;
  char outside[] = "/tmp/quadrel-scratch-XXXXXX";
  int fd = mkstemp(outside);
  ASSERT_GE(fd, 0);
  close(fd);
  AddInServices services;
  services.isDbLocal = [] { return false; };
  services.callPLRoutine = [](const char*, const char*, std::string* argument) {
    *argument = g_named;
    return true;
  };
  services.openDb = [](const char*) { return 77; };
  services.closeDb = [](int32_t db) { g_closed = db; };
  for (bool inside : {false, true}) {
    char folder[260] = "";
    GetTempPath(sizeof folder, folder);
    g_named = inside ? std::string(folder) + "VOKAscratch-test.db" : std::string(outside);
    if (inside) {
      FILE* f = std::fopen(g_named.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fclose(f);
    }
    SetAddInServices(services);
    {
      CRgroupDecomposition d;
      EXPECT_EQ(d.scratchDbForTest(), 77);
      EXPECT_EQ(d.scratchPathForTest(), g_named);
    }
    SetAddInServices(AddInServices{});
    EXPECT_EQ(g_closed, 77);
    EXPECT_EQ(access(g_named.c_str(), F_OK) == 0, !inside) << g_named;
  }
  std::remove(outside);
  // Without a routine the decomposition of a remote hit gives 8118.
  services.callPLRoutine = nullptr;
  SetAddInServices(services);
  {
    CRgroupDecomposition d;
    ASSERT_EQ(d.core().Prepare(BenzeneR1(), 0), 1);
    EXPECT_EQ(d.Decompose(Hit({6})), 8118);
  }
  SetAddInServices(AddInServices{});

  char dir[260] = "";
  GetTempPath(sizeof dir, dir);
  std::string inside = std::string(dir) + "VOKAscratch.db";
  EXPECT_TRUE(IsInPrivateTempFolder(inside));
  EXPECT_FALSE(IsInPrivateTempFolder(std::string(dir) + "../outside.db"));
  EXPECT_FALSE(IsInPrivateTempFolder(std::string(dir) + "sub/inner.db"));
  EXPECT_FALSE(IsInPrivateTempFolder("/etc/passwd"));
  EXPECT_FALSE(IsInPrivateTempFolder(dir));
}

TEST_F(RgroupDecompositionTest, RgroupNumbersAreMadeUnambiguous) {
  // Two R atoms labelled R1: the second becomes R2.
  {
    int32_t q = NewMol();
    auto ring = Ring(q);
    RAtom(q, {1}, {ring[0]});
    RAtom(q, {1}, {ring[3]});
    CRgroupDecomposition d;
    ASSERT_EQ(d.core().Prepare(InSketch(q), 0), 1);
    std::vector<int> numbers;
    for (auto& [n, info] : d.core().rgroups) numbers.push_back(n);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
  }
  // An R atom labelled R1,R2,R3 with two bonds keeps only R1.
  {
    int32_t q = NewMol();
    auto ring = Ring(q);
    RAtom(q, {1, 2, 3}, {ring[0], ring[3]});
    CRgroupDecomposition d;
    ASSERT_EQ(d.core().Prepare(InSketch(q), 0), 1);
    ASSERT_EQ(d.core().rgroups.size(), 1u);
    EXPECT_EQ(d.core().rgroups.begin()->second.attachments, 2);
    EXPECT_EQ(d.core().rgroups.begin()->second.labels[1], "X1-2");
  }
}

TEST_F(RgroupDecompositionTest, TwoRgroupsOnOneAtomFormAChain) {
  int32_t q = NewMol();
  auto ring = Ring(q);
  int32_t c = AddAtom(q, 6, 3, 0);  // a CH2 outside the ring
  AddBond(ring[0], c);
  RAtom(q, {1}, {c});
  RAtom(q, {2}, {c});
  CRgroupDecomposition d;
  ASSERT_EQ(d.core().Prepare(InSketch(q), 0), 1);
  // The R atom met first (the last drawn) starts the chain.
  ASSERT_TRUE(d.core().Find(1) && d.core().Find(2));
  const uint16_t first = d.core().Find(1)->primary ? 1 : 2;
  const uint16_t second = first == 1 ? 2 : 1;
  EXPECT_TRUE(d.core().Find(first)->primary);
  EXPECT_EQ(d.core().Find(first)->next, second);
  EXPECT_FALSE(d.core().Find(second)->primary);
  EXPECT_TRUE(d.core().Find(second)->chained);

  auto hit = [&](std::vector<int32_t> on) {
    int32_t mol = NewMol();
    auto hr = Ring(mol);
    int32_t hc = AddAtom(mol, 6, 3, 0);
    AddBond(hr[0], hc);
    double x = 5;
    for (int32_t type : on) AddBond(hc, AddAtom(mol, type, x++, 2));
    PerceiveRingsOf(mol);
    return mol;
  };
  // Chlorine and fluorine on the CH2: one each.
  ASSERT_EQ(d.Decompose(hit({17, 9})), 1);
  EXPECT_TRUE(d.IsMappingComplete(1));
  ASSERT_EQ(d.GetSubstituentCount(1, 1), 1);
  ASSERT_EQ(d.GetSubstituentCount(1, 2), 1);
  EXPECT_FALSE(d.IsHydrogenSubstituent(1, 1, 1));
  EXPECT_FALSE(d.IsHydrogenSubstituent(1, 2, 1));
  // One chlorine: the other R-group shows the free hydrogen.
  d.RemoveAllMappings();
  ASSERT_EQ(d.Decompose(hit({17})), 1);
  EXPECT_FALSE(d.IsHydrogenSubstituent(1, first, 1));
  EXPECT_TRUE(d.IsHydrogenSubstituent(1, second, 1));
  // Three substituents on a carbon of the core bearing two R-groups: the
  // chain runs out and the mapping is incomplete.
  d.RemoveAllMappings();
  d.mappingMode = 2;
  ASSERT_GE(d.Decompose(hit({17, 9, 35})), 1);
  EXPECT_EQ(d.GetMappingCount(true), 0);
}

TEST_F(RgroupDecompositionTest, AnUnattachedRgroupCollectsTheOtherFragments) {
  int32_t q = NewMol();
  auto ring = Ring(q);
  RAtom(q, {1}, {ring[0]});
  RAtom(q, {2}, {});
  RAtom(q, {3}, {});  // a second bond-less R atom is removed
  CRgroupDecomposition d;
  ASSERT_EQ(d.core().Prepare(InSketch(q), 0), 1);
  EXPECT_EQ(d.core().rgroups.size(), 2u);
  ASSERT_TRUE(d.core().Find(2) || d.core().Find(3));
  uint16_t unattached = d.core().Find(2) && d.core().Find(2)->unattached ? 2 : 3;
  EXPECT_TRUE(d.core().Find(unattached)->unattached);

  // Toluene beside a water molecule.
  int32_t mol = NewMol();
  auto hr = Ring(mol);
  AddBond(hr[0], AddAtom(mol, 6, 4, 4));
  AddAtom(mol, 8, 9, 9);
  PerceiveRingsOf(mol);
  ASSERT_EQ(d.Decompose(mol), 1);
  EXPECT_TRUE(d.IsMappingComplete(1));
  ASSERT_EQ(d.GetSubstituentCount(1, unattached), 1);
  int32_t rest = d.GetSubstituentStructure(1, unattached, 1);
  EXPECT_EQ(Formula(rest), "H2O");
  DeleteSketch(rest);
}

// An R1 on a carbon with two more free valences: the user is offered two
// more positions; Yes chains R2 and R3 to R1, labels the core's R atom
// with them and says the query was changed. A hit with chlorine and
// fluorine on that carbon shows one each and the third position's
// hydrogen.
TEST_F(RgroupDecompositionTest, ExtraPositionsAcceptedInTheQuestionChainNewRgroups) {
  static int32_t g_offered[32];
  static std::vector<int32_t> g_shown;
  g_shown.clear();
  AddInServices services;
  services.isDbLocal = [] { return true; };
  services.messageBoxId = [](int32_t id) { g_shown.push_back(id); };
  SetAddInServices(services);
  for (bool yes : {false, true}) {
    SetAddRgroupsQuestion([yes](HWND, int32_t query, const int32_t* counts) {
      EXPECT_NE(query, 0);
      std::copy(counts, counts + 32, g_offered);
      return yes;
    });
    g_shown.clear();
    int32_t q = NewMol();
    auto ring = Ring(q);
    int32_t c = AddAtom(q, 6, 3, 0);
    AddBond(ring[0], c);
    RAtom(q, {1}, {c});
    CRgroupDecomposition d;
    ASSERT_EQ(d.core().Prepare(InSketch(q), 0), 1);
    EXPECT_EQ(g_offered[0], 2) << "a CH3 bearing R1 has two positions more";
    if (!yes) {
      EXPECT_EQ(d.core().rgroups.size(), 1u);
      EXPECT_TRUE(g_shown.empty()) << "nothing changed";
      continue;
    }
    EXPECT_EQ(g_shown, std::vector<int32_t>{7000});
    ASSERT_EQ(d.core().rgroups.size(), 3u);
    EXPECT_EQ(d.core().Find(1)->next, 2);
    EXPECT_EQ(d.core().Find(2)->next, 3);
    EXPECT_TRUE(d.core().Find(1)->primary);
    EXPECT_FALSE(d.core().Find(3)->primary);
    // The working core's R atom carries all three.
    SetSketchMode(d.core().workingCore, 1101);
    int32_t labels = 0;
    for (int32_t a = 1; a <= GetTotalAtoms(d.core().workingCore); ++a) {
      int32_t atom = GetAtomId(d.core().workingCore, a);
      if (GetAtomType(atom) == 275) labels = GetRGroupLabelTotal(atom);
    }
    EXPECT_EQ(labels, 3);

    int32_t mol = NewMol();
    auto hr = Ring(mol);
    int32_t hc = AddAtom(mol, 6, 3, 0);
    AddBond(hr[0], hc);
    AddBond(hc, AddAtom(mol, 17, 5, 2));
    AddBond(hc, AddAtom(mol, 9, 6, 2));
    PerceiveRingsOf(mol);
    ASSERT_EQ(d.Decompose(mol), 1);
    EXPECT_TRUE(d.IsMappingComplete(1));
    for (int32_t n = 1; n <= 3; ++n) ASSERT_EQ(d.GetSubstituentCount(1, n), 1) << "R" << n;
    EXPECT_FALSE(d.IsHydrogenSubstituent(1, 1, 1));
    EXPECT_FALSE(d.IsHydrogenSubstituent(1, 2, 1));
    EXPECT_TRUE(d.IsHydrogenSubstituent(1, 3, 1));

    // The working core, prepared again as the Define dialog does when a
    // page is stored: its R atom's three labels form the one chain 1, 2, 3
    // (no loop), and no position is left to ask about.
    std::fill(g_offered, g_offered + 32, 0);
    g_shown.clear();
    CRgroupDecomposition again;
    ASSERT_EQ(again.core().Prepare(d.core().workingCore, 0), 1);
    ASSERT_EQ(again.core().rgroups.size(), 3u);
    EXPECT_EQ(again.core().Find(1)->next, 2);
    EXPECT_EQ(again.core().Find(2)->next, 3);
    EXPECT_EQ(again.core().Find(3)->next, 0);
    EXPECT_EQ(std::count(g_offered, g_offered + 32, 0), 32) << "no question";
    ASSERT_EQ(again.Decompose(mol), 1);
    for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(again.GetSubstituentCount(1, n), 1) << "R" << n;
  }
  SetAddRgroupsQuestion(nullptr);
  SetAddInServices(AddInServices{});
}

// A link atom in the core fails the preparation without a message; a ring
// bond count or a bond topology restriction is taken off the core, which
// counts as changed (7000).
TEST_F(RgroupDecompositionTest, LinkAtomsFailAndRestrictionsAreTakenOff) {
  static std::vector<int32_t> g_shown;
  AddInServices services;
  services.isDbLocal = [] { return true; };
  services.messageBoxId = [](int32_t id) { g_shown.push_back(id); };
  SetAddInServices(services);
  {
    int32_t q = NewMol();
    auto ring = Ring(q);
    int32_t link = AddAtom(q, 6, 3, 0), end = AddAtom(q, 6, 4, 0);
    AddBond(ring[0], link);
    AddBond(link, end);
    RAtom(q, {1}, {end});
    int32_t repeats = 3;
    Int(5062, {&link, &repeats, &ring[0], &end});
    int32_t query = InSketch(q);
    ResetLastError();
    g_shown.clear();
    CRgroupDecomposition d;
    EXPECT_EQ(d.core().Prepare(query, 0), 0);
    int16_t category = 0;
    int32_t id = 0;
    GetLastError(&category, &id);
    EXPECT_EQ(id, 0) << "no message";
    EXPECT_TRUE(g_shown.empty());
    EXPECT_EQ(d.core().finalCore, 0);
  }
  {
    int32_t q = NewMol();
    auto ring = Ring(q);
    RAtom(q, {1}, {ring[0]});
    int32_t count = 2;
    Int(5048, {&ring[2], &count});
    g_shown.clear();
    CRgroupDecomposition d;
    ASSERT_EQ(d.core().Prepare(InSketch(q), 0), 1);
    EXPECT_EQ(g_shown, std::vector<int32_t>{7000});
    SetSketchMode(d.core().workingCore, 1101);
    for (int32_t a = 1; a <= GetTotalAtoms(d.core().workingCore); ++a) {
      int32_t rb = GetAtomRBCount(GetAtomId(d.core().workingCore, a));
      EXPECT_TRUE(rb == -3 || rb == 0) << rb;
    }
  }
  SetAddInServices(AddInServices{});
}

// A ring closed through the attachment atom itself (a spiro ring) is one
// substituent; with an unattached R-group that collects the other
// fragments the row stays complete once the ring's X atoms are gone.
TEST_F(RgroupDecompositionTest, ASpiroRingBesideAnUnattachedRgroupKeepsTheRowComplete) {
  auto cyclohexane = [&](int32_t mol) {
    std::vector<int32_t> ring;
    for (int i = 0; i < 6; ++i) ring.push_back(AddAtom(mol, 6, std::cos(i * 1.047), std::sin(i * 1.047)));
    for (int i = 0; i < 6; ++i) AddBond(ring[i], ring[(i + 1) % 6]);
    return ring;
  };
  int32_t q = NewMol();
  auto ring = cyclohexane(q);
  RAtom(q, {1}, {ring[0]});
  RAtom(q, {2}, {});
  CRgroupDecomposition d;
  ASSERT_EQ(d.core().Prepare(InSketch(q), 0), 1);

  // Spiro[2.5]octane beside a water molecule.
  int32_t mol = NewMol();
  auto hr = cyclohexane(mol);
  int32_t c1 = AddAtom(mol, 6, 4, 4), c2 = AddAtom(mol, 6, 5, 4);
  AddBond(hr[0], c1);
  AddBond(hr[0], c2);
  AddBond(c1, c2);
  AddAtom(mol, 8, 9, 9);
  PerceiveRingsOf(mol);
  ASSERT_GE(d.Decompose(mol), 1);
  EXPECT_TRUE(d.IsMappingComplete(1));
  ASSERT_EQ(d.GetSubstituentCount(1, 1), 1);
  int32_t spiro = d.GetSubstituentStructure(1, 1, 1);
  EXPECT_EQ(Formula(spiro), "C2H4");
  DeleteSketch(spiro);
  ASSERT_EQ(d.GetSubstituentCount(1, 2), 1);
  int32_t rest = d.GetSubstituentStructure(1, 2, 1);
  EXPECT_EQ(Formula(rest), "H2O");
  DeleteSketch(rest);
}

TEST_F(RgroupDecompositionTest, ACoreWithQueryBondsShowsEachMappingsOwnCore) {
  int32_t q = NewMol();
  auto ring = Ring(q);
  // One ring bond of "single or double" order.
  int32_t bond = 0;
  for (int32_t b = 1; b <= GetTotalBonds(q); ++b) {
    int32_t first = 0, second = 0;
    GetBondAtomIds(GetBondId(q, b), &first, &second);
    if ((first == ring[1] && second == ring[2]) || (first == ring[2] && second == ring[1])) bond = GetBondId(q, b);
  }
  ASSERT_NE(bond, 0);
  int32_t either = 5;
  Int(5022, {&bond, &either});
  RAtom(q, {1}, {ring[0]});
  CRgroupDecomposition d;
  ASSERT_EQ(d.core().Prepare(InSketch(q), 0), 1);
  EXPECT_TRUE(d.core().hasQueryBonds);
  ASSERT_EQ(d.Decompose(Hit({6})), 1);
  int32_t core = d.GetCoreStructure(1);
  ASSERT_NE(core, 0);
  SetSketchMode(core, 1101);
  int32_t rAtoms = 0;
  for (int32_t a = 1; a <= GetTotalAtoms(core); ++a) rAtoms += GetAtomType(GetAtomId(core, a)) == 275;
  EXPECT_EQ(GetTotalAtoms(core), 7) << "the ring with the methyl made an R atom";
  EXPECT_EQ(rAtoms, 1);
  DeleteSketch(core);
}

}  // namespace
