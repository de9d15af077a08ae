// Implicit hydrogens, formula and composition texts in Hill order and
// R-group membership, over the host's own chemistry.
#include "addins/quadrel/structure/structure_utilities.h"

#include "addins/quadrel/structure/integer_template.h"
#include "addins/quadrel/structure/tests/quadrel_host_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace quadrel;

namespace {

// Besides the calculation tests, the file has two recording callbacks that stand between the
// add-in and the host. Each logs selected call numbers and then passes the call on, so the real
// chemistry still runs while the order of calls can be compared.
class StructureUtilitiesTest : public quadrel_test::QuadrelHostTest {};

// One atom of type `type` with `bonds` bonds of the codes given, to carbons.
struct ValenceCase {
  const char* what;
  // An explicitValence of 0 means that none is set on the atom, so the add-in's own rule decides.
  int32_t type, charge, radical, explicitValence;
  std::vector<int32_t> bondCodes;
  // hydrogens is valence less the sum of the bond orders, and may be negative: fluorine with three
  // single bonds gives 1 - 3 = -2. Where valence is 0 the expected count is 0 whatever the bonds,
  // as for iron with one bond.
  int32_t valence, hydrogens;
};

// Elements with several valences take the lowest one that holds the bond-order sum: sulfur with
// sum 3 goes to 4 and has one hydrogen, with sum 5 it goes to 6. A radical lowers the valence
// first, so a doublet carbon with one bond has 4 - 1 - 1 = 2 hydrogens.
TEST_F(StructureUtilitiesTest, ImplicitHydrogensByTheValenceRule) {
  const ValenceCase cases[] = {
      {"carbon, five single bonds", 6, 0, 0, 0, {1, 1, 1, 1, 1}, 4, -1},
      {"carbon, no bonds", 6, 0, 0, 0, {}, 4, 4},
      {"oxygen", 8, 0, 0, 0, {1}, 2, 1},
      {"oxide", 8, -1, 0, 0, {1}, 1, 0},
      {"ammonium nitrogen", 7, 1, 0, 0, {1}, 4, 3},
      {"nitrogen", 7, 0, 0, 0, {1, 1}, 3, 1},
      {"nitrogen, order sum 4", 7, 0, 0, 0, {2, 1, 1}, 5, 1},
      {"sulfur 2", 16, 0, 0, 0, {1, 1}, 2, 0},
      {"sulfur 3", 16, 0, 0, 0, {2, 1}, 4, 1},
      {"sulfur 4", 16, 0, 0, 0, {2, 2}, 4, 0},
      {"sulfur 5", 16, 0, 0, 0, {2, 2, 1}, 6, 1},
      {"chlorine 1", 17, 0, 0, 0, {1}, 1, 0},
      {"chlorine 2", 17, 0, 0, 0, {1, 1}, 3, 1},
      {"bromine 5", 35, 0, 0, 0, {2, 2, 1}, 5, 0},
      {"iodine 6", 53, 0, 0, 0, {2, 2, 2}, 7, 1},
      {"fluorine", 9, 0, 0, 0, {1, 1, 1}, 1, -2},
      {"boron", 5, 0, 0, 0, {}, 3, 3},
      {"aluminium", 13, 0, 0, 0, {1}, 3, 2},
      {"silicon", 14, 0, 0, 0, {}, 4, 4},
      {"germanium", 32, 0, 0, 0, {}, 4, 4},
      {"tin 2", 50, 0, 0, 0, {1, 1}, 2, 0},
      {"lead 3", 82, 0, 0, 0, {1, 1, 1}, 4, 1},
      {"thallium 1", 81, 0, 0, 0, {1}, 1, 0},
      {"thallium 2", 81, 0, 0, 0, {1, 1}, 3, 1},
      {"iron", 26, 0, 0, 0, {1}, 0, 0},
      {"copper", 29, 0, 0, 0, {}, 0, 0},
      {"europium", 63, 0, 0, 0, {}, 0, 0},
      {"type 89", 89, 0, 0, 0, {}, 0, 0},
      {"R-group atom", 275, 0, 0, 0, {1}, 0, 0},
      {"neon", 10, 0, 0, 0, {}, 0, 0},
      {"xenon", 54, 0, 0, 0, {}, 0, 0},
      {"explicit valence wins", 8, 0, 0, 5, {1}, 5, 4},
      {"carbon doublet radical", 6, 0, 2, 0, {1}, 3, 2},
      {"carbon triplet radical", 6, 0, 3, 0, {}, 2, 2},
      {"stereo double bond counts 2", 6, 0, 0, 0, {50, 1}, 4, 1},
      {"stereo single bonds count 1", 6, 0, 0, 0, {17, 97, 65}, 4, 1},
      {"aromatic and query orders count 1", 6, 0, 0, 0, {4, 5}, 4, 2},
      {"hydrogen", 1, 0, 0, 0, {1}, 1, 0},
      {"negative hydrogen", 1, -1, 0, 0, {}, 0, 0},
  };
  // A new molecule for each row keeps the bonds of one case out of the sum of the next.
  for (const ValenceCase& c : cases) {
    int32_t mol = NewMol();
    int32_t atom = AddAtom(mol, c.type, 0, 0, c.charge, c.radical);
    if (c.explicitValence) SetAtomValence(atom, c.explicitValence);
    double x = 1;
    // x moves on by one for each neighbour, so no two of the added carbons share a position. Only
    // the first atom is asked for its hydrogens.
    for (int32_t code : c.bondCodes) AddBond(atom, AddAtom(mol, 6, x++, 1), code);
    EXPECT_EQ(ImplicitHydrogenCount(atom), c.hydrogens) << c.what;
  }
  // Atom id 0 gives a plain 0, not a negative count or a failure.
  EXPECT_EQ(ImplicitHydrogenCount(0), 0);
}

// The table holds atomic numbers, not symbols, so each check names the element behind the number.
// Formula and composition texts depend on this order.
TEST_F(StructureUtilitiesTest, HillOrderBeginsWithCarbonAndEndsWithZirconium) {
  const int32_t* order = HillOrder();
  const int32_t begin[] = {6, 1, 89, 47, 13};  // C H Ac Ag Al
  for (int i = 0; i < 5; ++i) EXPECT_EQ(order[i], begin[i]) << i;
  EXPECT_EQ(order[kHillOrderCount - 3], 70);  // Yb
  EXPECT_EQ(order[kHillOrderCount - 2], 30);  // Zn
  EXPECT_EQ(order[kHillOrderCount - 1], 40);  // Zr
  // The search has no bound and ends only because 71 is in the table. The check after it fixes 103
  // directly behind 71, although "Lr" sorts before "Lu", so a table rebuilt by plain sorting would
  // fail here.
  int lu = 0;
  while (order[lu] != 71) ++lu;
  EXPECT_EQ(order[lu + 1], 103) << "Lr after Lu";
  int b = 0;
  while (order[b] != 5) ++b;
  // A one-letter symbol comes before the longer ones that begin with it: B, then Ba, then Be.
  EXPECT_EQ(order[b + 1], 56);  // Ba
  EXPECT_EQ(order[b + 2], 4);   // Be
}

// The hydrogens are never drawn: the carbons supply 3 and 2 and the oxygen 1, which makes H6. The
// percentages follow from the weights, for carbon about 24.02 of 46.07, or 52.14%.
TEST_F(StructureUtilitiesTest, FormulaAndCompositionTexts) {
  // Ethanol, with a zirconium and an R atom that counts nowhere.
  int32_t mol = NewMol();
  int32_t c1 = AddAtom(mol, 6, 0, 0);
  int32_t c2 = AddAtom(mol, 6, 1, 0);
  int32_t o = AddAtom(mol, 8, 2, 0);
  AddBond(c1, c2);
  AddBond(c2, o);
  int32_t sketch = InSketch(mol);
  std::string text;
  FormatFormula(sketch, &text, true);
  EXPECT_EQ(text, "C2H6O");
  FormatComposition(sketch, &text);
  EXPECT_EQ(text, "C 52.14% H 13.13% O 34.73%");
  // A structure the host left as loose atoms is grouped into its
  // fragments first: its texts are the same.
  SetSketchMode(sketch, 1101);
  FormatFormula(sketch, &text, true);
  EXPECT_EQ(text, "C2H6O") << "from loose atoms";
  FormatComposition(sketch, &text);
  EXPECT_EQ(text, "C 52.14% H 13.13% O 34.73%") << "from loose atoms";

  // The oxygen now has two bonds and loses its hydrogen, so the count falls from 6 to 3 + 2 = 5.
  // The molecule is put into a new sketch because the bond was added after the first one was made.
  int32_t zr = AddAtom(mol, 40, 3, 0);
  AddBond(o, zr);
  int32_t withZr = InSketch(mol);
  FormatFormula(withZr, &text, true);
  EXPECT_EQ(text, "C2H5OZr") << "Zr last, the add-in's valence gives it no hydrogens";

  int32_t methane = NewMol();
  AddAtom(methane, 6);
  FormatFormula(InSketch(methane), &text, true);
  EXPECT_EQ(text, "CH4");
  // text still holds "CH4" here, so the empty result shows that the function clears the string
  // even when there is no structure.
  FormatFormula(0, &text, true);
  EXPECT_EQ(text, "");
  FormatComposition(NewSketch(), &text);
  EXPECT_EQ(text, "") << "weight 0.0";
}

// Fourteen of the symbols have one letter and 89 have two, so with at least one digit each the
// full formula needs at least 14 * 2 + 89 * 3 = 295 characters. That is well past the limit, so
// the cut must take place.
TEST_F(StructureUtilitiesTest, LongFormulaStopsAt255Characters) {
  // Elements 1 to 103 each three times: every symbol with a count.
  int32_t mol = NewMol();
  for (int32_t t = 1; t <= 103; ++t)
    for (int k = 0; k < 3; ++k) AddAtom(mol, t, t, k);
  std::string text;
  FormatFormula(InSketch(mol), &text, true);
  // Every caller's buffer holds 255 characters and a NUL.
  EXPECT_EQ(text.size(), 255u);
  // The check stops at the symbol H because the number after it also includes implicit hydrogens
  // and is not simply 3.
  EXPECT_EQ(text.substr(0, 3), "C3H");
  FormatComposition(InSketch(mol), &text);
  EXPECT_LE(text.size(), kStructureTextLimit);
}

TEST_F(StructureUtilitiesTest, RgroupMembershipAndWholeSketchCopies) {
  int32_t mol = NewMol();
  AddAtom(mol, 6);
  int32_t sketch = InSketch(mol);
  // The second sketch supplies an object that exists but belongs elsewhere, for the check that
  // membership is judged within the sketch asked about.
  int32_t other = InSketch(mol);
  int32_t object = GetSkObjId(sketch, 1);
  EXPECT_FALSE(IsRgroupMember(sketch, object));
  int32_t n = 32;
  // The host takes its arguments by address, so the R-group number needs a variable of its own.
  int32_t rgroup = Int(5097, {&sketch, &n});
  ASSERT_GT(rgroup, 0);
  int32_t member = Int(5099, {&rgroup, &mol});
  ASSERT_GT(member, 0);
  EXPECT_TRUE(IsRgroupMember(sketch, member)) << "a member of R-group 32";
  EXPECT_FALSE(IsRgroupMember(sketch, object));
  EXPECT_FALSE(IsRgroupMember(sketch, GetSkObjId(other, 1)));

  int32_t copy = CopyWholeSketch(other);
  ASSERT_NE(copy, 0);
  EXPECT_EQ(GetTotalSkObjs(copy), GetTotalSkObjs(other));
  EXPECT_EQ(CopyWholeSketch(0), 0);
}

// A format is used only when it has exactly one integer conversion of a reasonable width;
// otherwise the third argument replaces it. "%%" is literal text and does not count, so "B%%%hu"
// gives "B%7", while two conversions, "%s" or a width of 9999 fall back to "A7".
TEST(IntegerTemplateTest, OnlyOneIntegerConversionIsTaken) {
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {{"A%li", "A7"}, {"A%d", "A7"}, {"%s", "A7"}, {"A%li%li", "A7"}, {"A%n", "A7"},
               {"A%", "A7"},   {"B%%%hu", "B%7"}, {"%5d|", "    7|"}, {"%-3d|", "7  |"}, {"A%9999d", "A7"},
               {"A%f", "A7"},  {"", "A7"}};
  for (const Case& c : cases) EXPECT_EQ(FormatIntegerTemplate(c.format, 7, "A%li"), c.text) << c.format;
}

}  // namespace

namespace {

// The host's display calls, recorded on their way to the host: the
// hydrogen argument of each atom display write, and each sketch-wide mode.
std::vector<std::pair<int32_t, int32_t>> g_displayCalls;
void RecordingHost(XILArgs* r, int32_t number) {
  if (number == 5054) g_displayCalls.push_back({*static_cast<int32_t*>(r->args[0]), *static_cast<int32_t*>(r->args[1])});
  // The -1 takes the place of an atom id and marks a write that applies to the whole sketch.
  if (number == 5147) g_displayCalls.push_back({-1, *static_cast<int32_t*>(r->args[1])});
  XILCallbackFunction(r, number);
}

class HydrogenDisplayTest : public quadrel_test::QuadrelHostTest {
 protected:
  // The recorder is installed only around the one call, so neither the building of the molecule
  // nor an earlier run appears in the result.
  std::vector<std::pair<int32_t, int32_t>> Run(int32_t sketch, int32_t mode, bool clear) {
    g_displayCalls.clear();
    SetPendingHostCallback(RecordingHost);
    SetHydrogenDisplay(sketch, mode, clear);
    SetPendingHostCallback(XILCallbackFunction);
    return g_displayCalls;
  }
};

TEST_F(HydrogenDisplayTest, TerminalAtomsGetHydrogenLabelsAndClearTakesTheOthersOff) {
  int32_t mol = NewMol();
  int32_t a = AddAtom(mol, 6, 0, 0), b = AddAtom(mol, 6, 1, 0), c = AddAtom(mol, 8, 2, 0);
  AddBond(a, b);
  AddBond(b, c);
  int32_t sketch = InSketch(mol);
  SetSketchMode(sketch, 1102);
  // The ids are read from the molecule inside the sketch, not from mol, since those are the atoms
  // that the display calls name.
  int32_t copy = GetMolIdOfSkObj(GetSkObjId(sketch, 1));
  int32_t atoms[3] = {GetAtomId(copy, 1), GetAtomId(copy, 2), GetAtomId(copy, 3)};
  using Calls = std::vector<std::pair<int32_t, int32_t>>;
  // Last atom first; the middle atom only with clear.
  EXPECT_EQ(Run(sketch, 2, false), (Calls{{atoms[2], 1}, {atoms[0], 1}}));
  // The middle atom has two bonds and so is not terminal; clear writes 0 to it instead of skipping
  // it.
  EXPECT_EQ(Run(sketch, 2, true), (Calls{{atoms[2], 1}, {atoms[1], 0}, {atoms[0], 1}}));
  EXPECT_EQ(Run(sketch, 0, false), Calls{}) << "mode 0 without clear leaves the display alone";
  EXPECT_EQ(Run(sketch, 0, true), (Calls{{-1, 0}}));
  EXPECT_EQ(Run(sketch, 1, false), (Calls{{-1, 1}}));
  // Mode 2 is done atom by atom and has no sketch-wide value, so the host's numbers close the gap:
  // modes 3 and 4 are sent as 2 and 3.
  EXPECT_EQ(Run(sketch, 3, false), (Calls{{-1, 2}}));
  EXPECT_EQ(Run(sketch, 4, false), (Calls{{-1, 3}}));
  EXPECT_EQ(Run(sketch, 7, true), Calls{}) << "a mode outside 0 to 4 does nothing";
}

}  // namespace

namespace {

// Calls of the layout routines, in order: number and first argument.
std::vector<std::pair<int32_t, int32_t>> g_layoutCalls;
void LayoutRecordingHost(XILArgs* r, int32_t number) {
  // The font call 8067 is logged with 0 in place of its first argument; the others listed here
  // pass an int32_t first, which is an id or the unit mode.
  if (number == 4000 || number == 5012 || number == 5092 || number == 5090 || number == 8067 || number == 5147)
    g_layoutCalls.push_back({number, number == 8067 ? 0 : *static_cast<int32_t*>(r->args[0])});
  if (number == 4001) g_layoutCalls.push_back({number, 0});
  XILCallbackFunction(r, number);
}

class LayoutTest : public quadrel_test::QuadrelHostTest {};

TEST_F(LayoutTest, LayoutRunsInUnitMode1AndRestoresTheCallersMode) {
  int32_t mol = NewMol();
  AddAtom(mol, 6);
  int32_t sketch = InSketch(mol);
  // The caller's mode must differ from 1, or the restoring call could not be told from the switch.
  SetUnits(3);
  using Calls = std::vector<std::pair<int32_t, int32_t>>;
  g_layoutCalls.clear();
  SetPendingHostCallback(LayoutRecordingHost);
  LayoutMolecule(sketch, "Arial", 100, 0, 0.3, 1, true, false);
  // Structure 0 must add nothing to the log, not even a change of units, so the expected list
  // holds the calls of the first layout alone.
  LayoutMolecule(0, "Arial", 100, 0, 0.3, 1, true, false);
  SetPendingHostCallback(XILCallbackFunction);
  // The hydrogen display is written before the switch. Then 4001 reads the caller's mode, 4000
  // sets 1, the font and layout calls run, and 4000 puts 3 back.
  EXPECT_EQ(g_layoutCalls,
            (Calls{{5147, sketch}, {5012, sketch}, {4001, 0}, {4000, 1}, {8067, 0}, {5092, sketch}, {4000, 3}}));
  EXPECT_EQ(GetUnits(), 3);

  int32_t rxn = NewSketch();
  g_layoutCalls.clear();
  SetPendingHostCallback(LayoutRecordingHost);
  LayoutReaction(rxn, nullptr, 100, 0, 0.3, 20, 2);
  SetPendingHostCallback(XILCallbackFunction);
  EXPECT_EQ(g_layoutCalls, (Calls{{4001, 0}, {4000, 1}, {5090, rxn}, {4000, 3}})) << "no face: the font stays";
}

}  // namespace
