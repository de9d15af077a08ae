// The query rewrites of R-group searches on the PL's chemistry host:
// queries drawn atom by atom with R atoms and R-group definitions.
#include "addins/quadrel/query/query_transforms.h"

#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/structure_utilities.h"
#include "addins/quadrel/structure/tests/quadrel_host_fixture.h"

#include "pl/host/object_handles.h"
#include "sketch/model/obj_factory.h"
#include "sketch/tools/rlogic_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using quadrel_test::QuadrelHostTest;

class QueryTransforms : public QuadrelHostTest {
 protected:
  // A benzene ring (Kekulé bonds); its six atoms.
  std::vector<int32_t> Ring(int32_t mol) {
    std::vector<int32_t> ring;
    for (int i = 0; i < 6; ++i) ring.push_back(AddAtom(mol, 6, 2 + std::cos(i * 1.047), 2 + std::sin(i * 1.047)));
    for (int i = 0; i < 6; ++i) AddBond(ring[i], ring[(i + 1) % 6], i % 2 == 0 ? 2 : 1);
    return ring;
  }
  int32_t RAtom(int32_t mol, std::vector<int32_t> labels, int32_t to, int32_t code = 1) {
    int32_t r = AddAtom(mol, 275, 5, 5);
    for (int32_t n : labels) quadrel::AddRGroupToLabel(r, n);
    if (to != 0) AddBond(r, to, code);
    return r;
  }
  // A definition of the R-group number with a methyl member.
  int32_t Define(int32_t sketch, int32_t number) {
    int32_t rgroup = quadrel::CreateRGroup(sketch, number);
    int32_t member = NewMol();
    AddAtom(member, 6, 8, 8);
    quadrel::AddRGroupMember(rgroup, InSketch(member));
    return rgroup;
  }
  // The types of the atoms of the sketch's first molecule object.
  static std::vector<int32_t> AtomTypes(int32_t sketch) {
    std::vector<int32_t> types;
    int32_t mol = FirstMol(sketch);
    for (int32_t a = 1; a <= quadrel::GetTotalAtoms(mol); ++a)
      types.push_back(quadrel::GetAtomType(quadrel::GetAtomId(mol, a)));
    return types;
  }
  static int32_t FirstMol(int32_t sketch) {
    for (int32_t o = 1; o <= quadrel::GetTotalSkObjs(sketch); ++o) {
      int32_t object = quadrel::GetSkObjId(sketch, o);
      if (quadrel::GetSkObjType(object) == 12 && !quadrel::IsRgroupMember(sketch, object))
        return quadrel::GetMolIdOfSkObj(object);
    }
    return 0;
  }
  static std::vector<int32_t> Labels(int32_t atom) {
    std::vector<int32_t> labels;
    for (int32_t k = 1; k <= quadrel::GetRGroupLabelTotal(atom); ++k)
      labels.push_back(quadrel::GetRGroupFromLabel(atom, k));
    return labels;
  }
  static std::vector<int32_t> DefinedNumbers(int32_t sketch) {
    std::vector<int32_t> numbers;
    for (int32_t i = 1; i <= quadrel::GetTotalRGroups(sketch); ++i)
      numbers.push_back(quadrel::GetRGroupNumber(quadrel::GetRGroupIDFromIndex(sketch, i)));
    return numbers;
  }
  // The R atoms of the first molecule, first to last.
  static std::vector<int32_t> RAtoms(int32_t sketch) {
    std::vector<int32_t> atoms;
    int32_t mol = FirstMol(sketch);
    for (int32_t a = 1; a <= quadrel::GetTotalAtoms(mol); ++a) {
      int32_t atom = quadrel::GetAtomId(mol, a);
      if (quadrel::GetAtomType(atom) == 275) atoms.push_back(atom);
    }
    return atoms;
  }
};

TEST_F(QueryTransforms, AQueryWithoutRAtomsIsLeftAlone) {
  int32_t mol = NewMol();
  Ring(mol);
  int32_t query = InSketch(mol);
  QueryModificationResults r;
  EXPECT_EQ(quadrel::HasRgroupAtoms(query), 0);
  EXPECT_FALSE(quadrel::ModifyRgroupQuery(query, true, true, false, &r));
  EXPECT_TRUE(QueryModificationReasons(r).empty());
  EXPECT_EQ(AtomTypes(query), std::vector<int32_t>(6, 6));
}

TEST_F(QueryTransforms, LocallyDefinitionsGoAndTerminalRAtomsBecomeAOrAreDeleted) {
  int32_t mol = NewMol();
  auto ring = Ring(mol);
  RAtom(mol, {1}, ring[0], 2);  // on a double bond
  RAtom(mol, {2}, ring[3], 1);  // on a single bond
  int32_t query = InSketch(mol);
  Define(query, 1);
  Define(query, 2);
  ASSERT_EQ(DefinedNumbers(query), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(quadrel::RemoveRgroupsForLocalSearch(query), 0);
  EXPECT_TRUE(DefinedNumbers(query).empty());
  std::vector<int32_t> types = AtomTypes(query);
  EXPECT_EQ(std::count(types.begin(), types.end(), 258), 1);
  EXPECT_EQ(std::count(types.begin(), types.end(), 275), 0);
  EXPECT_EQ(types.size(), 7u);
}

// An R-logic item that still names an R-group no longer defined (R3 here)
// outlives the removal of each definition's entry; the local rewrite
// deletes it all the same, so no R-group item is left in the query.
TEST_F(QueryTransforms, LocallyAnRLogicItemNamingAGoneRgroupIsDeletedToo) {
  int32_t mol = NewMol();
  auto ring = Ring(mol);
  RAtom(mol, {1}, ring[0]);
  int32_t query = InSketch(mol);
  Define(query, 1);
  int32_t gone = Define(query, 3);
  Sketch* s = pl::PLLockSketch(query);
  ASSERT_NE(s, nullptr);
  int32_t count = 0;
  QELGlobalHandle table = BuildRLogicTable(s, &count);
  ASSERT_EQ(count, 2);
  ASSERT_GE(AddRLogicObj(s, 100, 100, count, table), 0);
  pl::PLUnlockSketches(s, nullptr);
  quadrel::DeleteRGroup(gone);
  auto items = [&](int32_t type) {
    int32_t n = 0;
    for (int32_t o = 1; o <= quadrel::GetTotalSkObjs(query); ++o)
      if (quadrel::GetSkObjType(quadrel::GetSkObjId(query, o)) == type) ++n;
    return n;
  };
  ASSERT_EQ(items(20), 1);
  EXPECT_EQ(quadrel::RemoveRgroupsForLocalSearch(query), 0);
  EXPECT_EQ(items(20), 0) << "R-logic";
  EXPECT_EQ(items(17), 0) << "R-group identifiers";
  EXPECT_TRUE(DefinedNumbers(query).empty());
}

// Locally a terminal R atom stays as an A atom only on a double or a triple
// bond; on any other bond it is deleted.
TEST_F(QueryTransforms, LocallyATerminalRAtomStaysAsAOnlyOnADoubleOrTripleBond) {
  struct Case {
    int32_t code;
    bool kept;
  } cases[] = {{1, false}, {2, true}, {3, true}, {4, false}, {5, false}, {8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    int32_t mol = NewMol();
    int32_t carbon = AddAtom(mol, 6, 0, 0);
    AddBond(carbon, AddAtom(mol, 8, 1, 0));
    RAtom(mol, {1}, carbon, c.code);
    int32_t query = InSketch(mol);
    EXPECT_EQ(quadrel::RemoveRgroupsForLocalSearch(query), 0);
    std::vector<int32_t> types = AtomTypes(query);
    EXPECT_EQ(types.size(), c.kept ? 3u : 2u);
    EXPECT_EQ(std::count(types.begin(), types.end(), 258), c.kept ? 1 : 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), 275), 0);
  }
}

// An atom with a bond of a query code (aromatic, or an "or" or "any" bond)
// gets no explicit hydrogens; single, double and triple bonds do not stop
// them. Remotely every atom but the attachment points gets the
// substitution count "as drawn" (-2).
TEST_F(QueryTransforms, QueryBondsStopExplicitHydrogensAndRemoteAtomsAreSubstitutedAsDrawn) {
  for (int32_t code = 1; code <= 8; ++code) {
    SCOPED_TRACE(code);
    int32_t mol = NewMol();
    int32_t a = AddAtom(mol, 6, 0, 0), b = AddAtom(mol, 6, 1, 0), c = AddAtom(mol, 6, 2, 0);
    AddBond(a, b, code);
    AddBond(b, c);
    RAtom(mol, {1}, c);
    int32_t query = InSketch(mol);
    quadrel::AddExplicitHydrogens(query);
    int32_t m = FirstMol(query);
    int32_t first = quadrel::GetAtomId(m, 1);
    int32_t hydrogens = 0;
    for (int32_t k = 1; k <= quadrel::GetAtomTotalBonds(first); ++k) {
      int32_t bond = quadrel::GetAtomBondIds(first, k);
      int32_t x = 0, y = 0;
      quadrel::GetBondAtomIds(bond, &x, &y);
      if (quadrel::GetAtomType(x == first ? y : x) == 1) ++hydrogens;
    }
    if (code >= 4)
      EXPECT_EQ(hydrogens, 0);
    else
      EXPECT_EQ(hydrogens, 4 - code);
  }
  int32_t mol = NewMol();
  auto ring = Ring(mol);
  RAtom(mol, {1}, ring[0]);
  int32_t query = InSketch(mol);
  EXPECT_EQ(quadrel::AddSubstitutionCounts(query), 1);
  int32_t m = FirstMol(query);
  int32_t asDrawn = 0, free = 0;
  for (int32_t a = 1; a <= quadrel::GetTotalAtoms(m); ++a) {
    int32_t atom = quadrel::GetAtomId(m, a);
    if (quadrel::GetAtomType(atom) == 275) continue;
    int32_t count = Int(5045, {&atom});
    if (count == -2) ++asDrawn;
    else ++free;
  }
  EXPECT_EQ(asDrawn, 5);
  EXPECT_EQ(free, 1) << "the attachment point";
}

TEST_F(QueryTransforms, RemotelyDefinitionsAreNumberedOneTwoThreeWithTheirLabels) {
  int32_t mol = NewMol();
  auto ring = Ring(mol);
  RAtom(mol, {1}, ring[0]);
  RAtom(mol, {3}, ring[2]);
  RAtom(mol, {5}, ring[4]);
  RAtom(mol, {7}, ring[5]);     // its only label is undefined: the atom goes
  RAtom(mol, {1, 7}, ring[1]);  // the undefined one of two labels goes
  int32_t query = InSketch(mol);
  Define(query, 1);
  Define(query, 3);
  int32_t five = Define(query, 5);
  quadrel::SetRGroupDependency(five, 3);
  EXPECT_EQ(quadrel::RemoveUndefinedRgroups(query), 0);
  std::vector<int32_t> numbers = DefinedNumbers(query);
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3}));
  std::vector<int32_t> labels;
  for (int32_t atom : RAtoms(query))
    for (int32_t n : Labels(atom)) labels.push_back(n);
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<int32_t>{1, 1, 2, 3}));
  EXPECT_EQ(RAtoms(query).size(), 4u);
  int32_t three = quadrel::GetRGroupIDFromRNumber(query, 3);
  EXPECT_EQ(quadrel::GetRGroupMemberTotal(three), 1);
  EXPECT_EQ(quadrel::GetRGroupDependency(three), 2);
}

// The sketch modes the host is asked for: checks and edits in the
// structure form 1102, label work 1003, and the renumbering of labels in
// 1101 with 1003 again after it.
std::vector<int32_t> g_modes;
void RecordingHost(XILArgs* record, int32_t number) {
  if (number == 2064) g_modes.push_back(*static_cast<int32_t*>(record->args[1]));
  XILCallbackFunction(record, number);
}

TEST_F(QueryTransforms, EachStepAsksTheHostForItsSketchMode) {
  int32_t mol = NewMol();
  auto ring = Ring(mol);
  RAtom(mol, {3}, ring[0]);
  int32_t query = InSketch(mol);
  Define(query, 3);
  quadrel::SetPendingHostCallback(RecordingHost);
  struct Step {
    const char* name;
    int32_t (*run)(int32_t);
    std::vector<int32_t> modes;
  } steps[] = {
      {"HasRgroupAtoms", quadrel::HasRgroupAtoms, {1102}},
      {"HasMultivalentRgroup", [](int32_t q) { return quadrel::HasMultivalentRgroup(q, false); }, {1003}},
      {"AddSubstitutionCounts", quadrel::AddSubstitutionCounts, {1102}},
      {"ReplaceTerminalRgroupsWithA", quadrel::ReplaceTerminalRgroupsWithA, {1102}},
      {"ReplaceUndefinedRgroupsWithA", quadrel::ReplaceUndefinedRgroupsWithA, {1003}},
      {"RemoveUndefinedRgroups", quadrel::RemoveUndefinedRgroups, {1003, 1101, 1003}},
      {"AddExplicitHydrogens", quadrel::AddExplicitHydrogens, {1102}},
      {"RemoveRgroupsForLocalSearch", quadrel::RemoveRgroupsForLocalSearch, {1003}},
  };
  for (const Step& step : steps) {
    g_modes.clear();
    step.run(query);
    EXPECT_EQ(g_modes, step.modes) << step.name;
  }
  quadrel::SetPendingHostCallback(XILCallbackFunction);
}

TEST_F(QueryTransforms, RemotelyAnAtomLosesOnlyItsUndefinedLabel) {
  int32_t mol = NewMol();
  auto ring = Ring(mol);
  RAtom(mol, {1, 2}, ring[0]);
  int32_t query = InSketch(mol);
  Define(query, 1);
  EXPECT_EQ(quadrel::ReplaceUndefinedRgroupsWithA(query), 1);
  ASSERT_EQ(RAtoms(query).size(), 1u);
  EXPECT_EQ(Labels(RAtoms(query)[0]), (std::vector<int32_t>{1}));
}

TEST_F(QueryTransforms, MultivalentRAtomsCountLocallyAndRemotelyOnlyWhenUndefined) {
  int32_t mol = NewMol();
  auto ring = Ring(mol);
  int32_t r = RAtom(mol, {1}, ring[0]);
  AddBond(r, ring[1]);
  int32_t query = InSketch(mol);
  EXPECT_EQ(quadrel::HasMultivalentRgroup(query, true), 1);
  EXPECT_EQ(quadrel::HasMultivalentRgroup(query, false), 1);
  Define(query, 1);
  EXPECT_EQ(quadrel::HasMultivalentRgroup(query, false), 0);
  EXPECT_EQ(quadrel::HasMultivalentRgroup(query, true), 1);
}

TEST_F(QueryTransforms, ExplicitHydrogensBlockEveryAtomButTheAttachmentPoints) {
  int32_t mol = NewMol();
  auto ring = Ring(mol);
  RAtom(mol, {1}, ring[0]);
  int32_t query = InSketch(mol);
  EXPECT_EQ(quadrel::AddExplicitHydrogens(query), 1);
  std::vector<int32_t> types = AtomTypes(query);
  // Five ring carbons carry one hydrogen each; the attachment point none.
  EXPECT_EQ(std::count(types.begin(), types.end(), 1), 5);
  int32_t m = FirstMol(query);
  for (int32_t a = 1; a <= quadrel::GetTotalAtoms(m); ++a) {
    int32_t atom = quadrel::GetAtomId(m, a);
    if (quadrel::GetAtomType(atom) != 1) continue;
    double x = 0, y = 0, z = 0;
    quadrel::GetAtomCoords(atom, &x, &y, &z);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 1.0);
  }
}

TEST_F(QueryTransforms, TheWholeRewriteGivesItsReasons) {
  int32_t mol = NewMol();
  auto ring = Ring(mol);
  RAtom(mol, {1}, ring[0]);
  int32_t query = InSketch(mol);
  QueryModificationResults r;
  ASSERT_TRUE(quadrel::ModifyRgroupQuery(query, true, true, false, &r));
  EXPECT_EQ(QueryModificationReasons(r), (std::vector<unsigned>{7014, 7013}));
  std::vector<int32_t> types = AtomTypes(query);
  EXPECT_EQ(std::count(types.begin(), types.end(), 275), 0);
  EXPECT_EQ(std::count(types.begin(), types.end(), 258), 1);  // the terminal R became A first
}

}  // namespace
