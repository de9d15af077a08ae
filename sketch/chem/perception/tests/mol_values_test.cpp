// Formula, weight, exact mass and composition of drawn molecules: the Hill
// order, isotopes, multiple groups, query features, polymer brackets and
// the per-fragment texts with their runs.
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/formula_text.h"
#include "sketch/chem/perception/mol_values.h"
#include "sketch/chem/perception/tests/molecule_builder.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string Formula(Sketch* s, uint32_t filter = 0) {
  char text[256] = "";
  GetSketchFormula(s, text, 255, filter);
  return text;
}

std::string Weight(double w) {
  char text[32];
  FormatMolValue(w, text);
  return text;
}

// Open-chain glucose: the aldehyde carbon, four CHOH and the CH2OH.
void BuildGlucose(Sketch* s, int32_t x0 = 0) {
  BuildMolecule(s, {6, 6, 6, 6, 6, 6, 8, 8, 8, 8, 8, 8},
                {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {0, 6, 2},
                 {1, 7, 1}, {2, 8, 1}, {3, 9, 1}, {4, 10, 1}, {5, 11, 1}},
                x0);
}

TEST(MolValues, Glucose) {
  SketchHolder s(NewSketch(32));
  BuildGlucose(s);
  EXPECT_EQ(Formula(s), "C6H12O6");
  EXPECT_EQ(Weight(GetSketchMW(s, 0)), "180.16");
  char composition[128] = "";
  GetSketchComposition(s, composition, 127, 0);
  EXPECT_STREQ(composition, "C    40.00%   H     6.71%   O    53.28%");
  char f[64], w[64], m[64];
  ASSERT_NE(BuildMolValueStrings(s, 0, f, 63, w, m, 0), 0);
  EXPECT_STREQ(f, "C6H12O6");
  EXPECT_STREQ(w, "180.16");
  EXPECT_STREQ(m, "180.00");  // nominal masses without a table
  char f2[64], c2[128];
  EXPECT_EQ(Weight(CalcSketchComposition(s, f2, 63, c2, 127, 0)), "180.16");
  EXPECT_STREQ(f2, "C6H12O6");
  EXPECT_STREQ(c2, composition);
}

TEST(MolValues, FormulasInHillOrder) {
  const int32_t deuterium = SymbolToAtomicNumber("D");
  ASSERT_GT(deuterium, 103);
  struct Case {
    const char* name;
    std::vector<int32_t> elements;
    std::vector<BondSpec> bonds;
    const char* formula;
  };
  const Case cases[] = {
      {"empty", {}, {}, ""},
      {"ethanol", {6, 6, 8}, {{0, 1, 1}, {1, 2, 1}}, "C2H6O"},
      {"chloroform", {6, 17, 17, 17}, {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}}, "CHCl3"},
      {"hydrogen chloride", {17}, {}, "HCl"},
      {"methane with deuterium", {6, deuterium}, {{0, 1, 1}}, "CH3D"},
      // Deuterium is no element of the alphabetical run: it follows oxygen.
      {"methanol with deuterium", {6, 8, deuterium}, {{0, 1, 1}, {1, 2, 1}}, "CH3OD"},
      {"lutetium before lawrencium", {103, 71}, {}, "LuLr"},
      {"drawn hydrogens", {8, 1, 1}, {{0, 1, 1}, {0, 2, 1}}, "H2O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchHolder s(NewSketch(16));
    BuildMolecule(s, c.elements, c.bonds);
    EXPECT_EQ(Formula(s), c.formula);
  }
  SketchHolder empty(NewSketch(4));
  EXPECT_EQ(GetSketchMW(empty, 0), 0.0);
}

TEST(MolValues, IsotopesShiftTheWeight) {
  struct Case {
    int32_t element, msdif;
    double weightChange;
    double exactChange;
  };
  const Case cases[] = {
      {6, 1, 13.0 - GetElementMass(6), 1.0},
      {6, -19, 12.0 - GetElementMass(6), 0.0},
      {35, -1, -0.904, 0.0},  // -0.904 + 0.5 truncates to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element * 100 + c.msdif);
    SketchHolder plain(NewSketch(4)), labelled(NewSketch(4));
    BuildMolecule(plain, {c.element}, {});
    int32_t a = BuildMolecule(labelled, {c.element}, {})[0];
    AtomRec(labelled, a)->msdif = static_cast<int8_t>(c.msdif);
    EXPECT_NEAR(GetSketchMW(labelled, 0) - GetSketchMW(plain, 0), c.weightChange, 1e-9);
    char f1[32], w1[32], m1[32], f2[32], w2[32], m2[32];
    SetMolValuePrecision(3);
    BuildMolValueStrings(plain, 0, f1, 31, w1, m1, 0);
    BuildMolValueStrings(labelled, 0, f2, 31, w2, m2, 0);
    SetMolValuePrecision(2);
    EXPECT_NEAR(std::atof(m2) - std::atof(m1), c.exactChange, 1e-9);
  }
}

// The weight of a selection counts only the selected atoms' isotopes, and
// a collapsed multiple group counts its isotopes as often as its atoms.
TEST(MolValues, IsotopeShiftGoesWithItsAtom) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> a = BuildMolecule(s, {6, 6}, {});
  AtomRec(s, a[1])->msdif = 1;
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  s->items[a[0]].flags |= kItemSelected;
  SketchHolder plain(NewSketch(4));
  BuildMolecule(plain, {6}, {});
  EXPECT_NEAR(GetSketchMW(s, kItemSelected), GetSketchMW(plain, 0), 1e-9);

  SketchHolder mul(NewSketch(16));
  int32_t c = BuildMolecule(mul, {6}, {})[0];
  AtomRec(mul, c)->msdif = 1;
  int32_t g = AddSgroupObj(mul);
  SkSetSgroupType(mul, g, 16);
  SkRec<SkSgroup>(mul, g)->repeatCount = 3;
  AtomRec(mul, c)->sgroupIndex = g;
  SketchHolder one(NewSketch(4));
  AtomRec(one, BuildMolecule(one, {6}, {})[0])->msdif = 1;
  EXPECT_EQ(Formula(mul), "C3H12");
  EXPECT_NEAR(GetSketchMW(mul, 0), 3 * GetSketchMW(one, 0), 1e-9);
  SkSetSgroupExpanded(mul, g, 1);
  EXPECT_EQ(Formula(mul), "CH4");
}

TEST(MolValues, QueriesHaveNoValues) {
  struct Case {
    const char* name;
    std::vector<int32_t> elements;
    std::vector<BondSpec> bonds;
  };
  const Case cases[] = {
      {"Q atom", {6, kElemQ}, {{0, 1, 1}}},
      {"R-group atom", {6, kElemRGroup}, {{0, 1, 1}}},
      // Aromatic bonds count as query features, as the drawing program has
      // always treated them.
      {"aromatic bond", {6, 6}, {{0, 1, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchHolder s(NewSketch(16));
    BuildMolecule(s, c.elements, c.bonds);
    char text[32] = "kept";
    GetSketchFormula(s, text, 31, 0);
    EXPECT_STREQ(text, "kept");
    EXPECT_EQ(GetSketchMW(s, 0), 0.0);
    char f[32], w[32], m[32];
    BuildMolValueStrings(s, 0, f, 31, w, m, 0);
    EXPECT_STREQ(f, "");
    EXPECT_STREQ(w, "0.00");
  }
}

TEST(MolValues, PolymerBracketAndItsLabel) {
  struct Case {
    int32_t type;  // of the S-group round the two carbons
    const char* formula;
    const char* weight;
  };
  // A generic group (17) writes no brackets of its own.
  const Case cases[] = {{3, "[C2H4]n", "[28.05]n"}, {17, "C2H4", "28.05"}};
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(16));
    std::vector<int32_t> a = BuildMolecule(s, {kElemStar, 6, 6, kElemStar}, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}});
    int32_t g = AddSgroupObj(s);
    SkSetSgroupType(s, g, c.type);
    AtomRec(s, a[1])->sgroupIndex = g;
    AtomRec(s, a[2])->sgroupIndex = g;
    char f[64], w[64], m[64];
    ASSERT_NE(BuildMolValueStrings(s, 0, f, 63, w, m, 0), 0);
    EXPECT_STREQ(f, c.formula) << c.type;
    EXPECT_STREQ(w, c.weight) << c.type;
  }
}

// Fragments sorted, identical neighbours counted; formulas that differ
// only in case (carbon monoxide and cobalt, nitric oxide and nobelium) are
// different fragments.
TEST(MolValues, FragmentTextsAndRuns) {
  struct Case {
    const char* name;
    void (*build)(Sketch*);
    const char* formula;
    const char* weight;
  };
  const Case cases[] = {
      {"glucose and two waters", [](Sketch* s) {
         BuildMolecule(s, {8}, {}, 5000);
         BuildGlucose(s);
         BuildMolecule(s, {8}, {}, 6000);
       }, "C6H12O6 . 2 H2O", "180.16 2 18.02"},
      {"three waters after ethanol", [](Sketch* s) {
         for (int k = 0; k < 3; ++k) BuildMolecule(s, {8}, {}, 4000 + 500 * k);
         BuildMolecule(s, {6, 6, 8}, {{0, 1, 1}, {1, 2, 1}});
       }, "C2H6O . 3 H2O", "46.07 3 18.02"},
      {"only the first thirty fragments", [](Sketch* s) {
         for (int k = 0; k < 31; ++k) BuildMolecule(s, {8}, {}, 500 * k);
       }, "30 H2O", "30 18.02"},
      {"carbon monoxide and cobalt", [](Sketch* s) {
         std::vector<int32_t> co = BuildMolecule(s, {6, 8}, {{0, 1, 2}});
         AtomRec(s, co[0])->valence = 2;
         BuildMolecule(s, {27}, {}, 3000);
       }, "CO . Co", "28.01 58.93"},
      // Neither holds carbon or hydrogen, so the two sort side by side:
      // only a comparison that keeps case keeps them apart.
      {"nitric oxide and nobelium", [](Sketch* s) {
         std::vector<int32_t> no = BuildMolecule(s, {7, 8}, {{0, 1, 2}});
         AtomRec(s, no[0])->valence = 2;
         BuildMolecule(s, {102}, {}, 3000);
       }, "NO . No", "30.01 259.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchHolder s(NewSketch(64));
    c.build(s);
    char f[128], w[128], m[128];
    CalcSketchMolValues(s, f, 127, w, m, 0);
    EXPECT_STREQ(f, c.formula);
    EXPECT_STREQ(w, c.weight);
  }
}

// A residue atom counts as the atoms of its contracted fragment, without
// the outside neighbour that the fragment keeps for its crossing bond:
// whether a contraction in this session marked the fragment's S-group or
// the residue came unmarked from a library or a file.
TEST(MolValues, ResidueAtomCountsItsFragment) {
  for (bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "marked" : "unmarked");
    SketchHolder s(NewSketch(8));
    std::vector<int32_t> a = BuildMolecule(s, {6, kElemResidue}, {{0, 1, 1}});
    Sketch* child = NewSketch(8);
    // O-C inside, the second carbon the outside neighbour.
    std::vector<int32_t> c = BuildMolecule(child, {8, 6, 6}, {{0, 1, 1}, {1, 2, 1}});
    int32_t g = AddSgroupObj(child);
    SkSetSgroupType(child, g, kSgroupSuperatom);
    int32_t crossing = SkGetBondBetweenAtoms(child, c[1], c[2]);
    ASSERT_GE(SkAddSgroupEntry(child, g, crossing, c[1]), 0);
    if (marked) child->items[g].flags |= kItemScratch20;
    AtomRec(s, a[1])->subSketch = UnlockSketch(child);
    char formula[32];
    CalcSketchComposition(s, formula, 31, nullptr, 0, 0);
    EXPECT_STREQ(formula, "C2H6O");
  }
}

TEST(MolValues, PrecisionIsClamped) {
  const std::pair<int32_t, const char*> cases[] = {{9, "1.500000"}, {-1, "2"}, {2, "1.50"}};
  for (const auto& c : cases) {
    SetMolValuePrecision(c.first);
    EXPECT_EQ(Weight(1.5), c.second);
  }
  SetMolValuePrecision(2);
}

TEST(FormulaText, HillOrderAndFormulaIndexOrder) {
  const int32_t prefix[] = {6, 1, 89, 47, 13, 95, 18, 33, 85, 79, 5, 56, 4, 83};
  const int32_t* hill = HillOrderTable();
  for (size_t k = 0; k < std::size(prefix); ++k) EXPECT_EQ(hill[k], prefix[k]);
  int lu = -1;
  for (int k = 0; k < 103; ++k)
    if (hill[k] == 71) lu = k;
  ASSERT_GE(lu, 0);
  EXPECT_EQ(hill[lu + 1], 103);
  auto counts = [](std::initializer_list<std::pair<int32_t, int32_t>> l) {
    ElementCounts c{};
    for (auto [e, n] : l) c[static_cast<size_t>(e)] = n;
    return c;
  };
  const ElementCounts ch4 = counts({{6, 1}, {1, 4}}), c2h6 = counts({{6, 2}, {1, 6}});
  const ElementCounts c2h4o2 = counts({{6, 2}, {1, 4}, {8, 2}}), c2h6o = counts({{6, 2}, {1, 6}, {8, 1}});
  const ElementCounts hcl = counts({{1, 1}, {17, 1}}), h2o = counts({{1, 2}, {8, 1}});
  EXPECT_EQ(CompareFormulaCounts(&ch4, &c2h6), -1);
  EXPECT_EQ(CompareFormulaCounts(&c2h6, &ch4), 1);
  EXPECT_EQ(CompareFormulaCounts(&c2h4o2, &c2h6o), -1);
  EXPECT_EQ(CompareFormulaCounts(&hcl, &h2o), -1);
  EXPECT_EQ(CompareFormulaCounts(&h2o, &h2o), 0);
  EXPECT_EQ(CompareFormulaCounts(nullptr, &h2o), 1);
}

// A formula stops before an element when fewer than five characters of
// room are left, a composition before an entry when fewer than eighteen
// are; what stops early answers 0.
TEST(FormulaText, TextsStopWhereTheirRoomEnds) {
  ElementCounts glucose{};
  glucose[6] = 6;
  glucose[1] = 12;
  glucose[8] = 6;
  struct FormulaCase {
    int32_t size;
    const char* text;
    int result;
  } formulas[] = {{10, "C6H12O6", 1}, {9, "C6H12", 0}, {7, "C6H12", 0}, {6, "C6", 0}};
  for (const FormulaCase& c : formulas) {
    char text[64];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(FormatHillFormula(glucose, text, c.size), c.result) << c.size;
    EXPECT_STREQ(text, c.text) << c.size;
  }
  struct CompositionCase {
    int32_t size;
    const char* text;
  } compositions[] = {{31, "C    40.00%"},
                      {32, "C    40.00%   H     6.71%"},
                      {45, "C    40.00%   H     6.71%"},
                      {46, "C    40.00%   H     6.71%   O    53.28%"}};
  for (const CompositionCase& c : compositions) {
    char text[64];
    FormatComposition(glucose, text, c.size);
    EXPECT_STREQ(text, c.text) << c.size;
  }
}

class ExactMassFile : public ::testing::Test {
 protected:
  std::string path = "/tmp/voka_exact_mass_" + std::to_string(getpid()) + ".txt";
  void TearDown() override {
    std::remove(path.c_str());
    LoadExactMassTable("");
  }
  // Lines 1..103 in element order, each symbol's value 1000 + n.
  void Write(int32_t swapLine, const char* extra) {
    std::ofstream out(path);
    char symbol[8], line[64];
    for (int32_t n = 1; n <= 103; ++n) {
      const char* sym = n == swapLine ? "Na" : AtomicNumberToSymbol(n, symbol);
      std::snprintf(line, sizeof line, "%-11s%-11.5f", sym, 1000.0 + n);
      out << line << "\n";
    }
    if (extra) out << extra << "\n";
  }
};

TEST_F(ExactMassFile, DeuteriumAfterTheElements) {
  Write(0, "D          2.01410");
  ASSERT_EQ(LoadExactMassTable(path.c_str()), 1);
  ElementCounts c{};
  c[static_cast<size_t>(SymbolToAtomicNumber("D"))] = 1;
  c[6] = 1;
  EXPECT_NEAR(FormulaExactMass(c, 0), 2.0141 + 1006.0, 1e-9);
}

// Lines are read up to the 256th; a line after it fails the file. The
// first 103 symbols must match case for case.
TEST_F(ExactMassFile, TheLineLimitAndTheCaseOfSymbols) {
  struct Case {
    const char* name;
    int32_t blankLines;  // lines without a value after the 103 elements
    int result;
  } cases[] = {{"256 lines", 153, 1}, {"257 lines", 154, 0}};
  for (const Case& c : cases) {
    std::string extra;
    for (int32_t k = 0; k < c.blankLines; ++k) extra += std::string(k ? "\n" : "") + "X";
    Write(0, extra.c_str());
    EXPECT_EQ(LoadExactMassTable(path.c_str()), c.result) << c.name;
  }
  {
    std::ofstream out(path);
    char symbol[8], line[64];
    for (int32_t n = 1; n <= 103; ++n) {
      std::string sym = AtomicNumberToSymbol(n, symbol);
      if (n == 17) sym = "CL";
      std::snprintf(line, sizeof line, "%-11s%-11.5f", sym.c_str(), 1000.0 + n);
      out << line << "\n";
    }
  }
  EXPECT_EQ(LoadExactMassTable(path.c_str()), 0);
}

TEST_F(ExactMassFile, SodiumOnTheTenthLineFails) {
  Write(10, nullptr);
  EXPECT_EQ(LoadExactMassTable(path.c_str()), 0);
  EXPECT_EQ(IsExactMassTableLoadedForTest(), 0);
  ElementCounts c{};
  c[6] = 1;
  EXPECT_EQ(FormulaExactMass(c, 0), 12.0);
}

}  // namespace

namespace {

// A molecule group holding the molecule the builder draws.
int32_t AddMolecule(Sketch* s, const std::vector<int32_t>& elements, const std::vector<BondSpec>& bonds,
                    int32_t x0) {
  Sketch* child = NewSketch(16);
  BuildMolecule(child, elements, bonds, x0);
  return AddChildSketchObj(s, child);
}

// Ethanol -> acetaldehyde drawn with an arrow between them: the reaction
// analysis decides whether the texts follow the reaction or list the
// fragments. A double-headed arrow makes no reaction.
TEST(MolValues, ReactionAnalysisDecidesTheLayout) {
  ScopedVirtualDrawing drawing;
  struct Case {
    int32_t arrowDir;
    const char* formula;
    const char* weight;
  };
  const Case cases[] = {
      {1, "C2H6O -> C2H4O", "46.07 -> 44.05"},
      {3, "C2H6O . C2H4O", "46.07 44.05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrowDir);
    SketchHolder s(NewSketch(16));
    AddMolecule(s, {6, 6, 8}, {{0, 1, 1}, {1, 2, 1}}, 0);
    AddMolecule(s, {6, 6, 8}, {{0, 1, 1}, {1, 2, 2}}, 3000);
    int32_t arrow = AddLineObj(s, SkRect{1200, 0, 2200, 0});
    ASSERT_GE(arrow, 0);
    SetObjArrowDir(s, arrow, c.arrowDir);
    SetObjArrowStyle(s, arrow, 1);
    RecalcChangedBounds(s);
    char f[128], w[128], m[128];
    CalcSketchMolValues(s, f, 127, w, m, 0);
    EXPECT_STREQ(f, c.formula);
    EXPECT_STREQ(w, c.weight);
  }
}

}  // namespace
