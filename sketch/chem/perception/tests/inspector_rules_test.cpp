// The inspector's rule table and the results of a check run: counts,
// texts, formatting findings and explanations.
#include "sketch/chem/perception/inspector_rules.h"

#include "core/files/resource_strings.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/model/tests/draw_settings_fake.h"

#include <gtest/gtest.h>

namespace {

// Builds the rule table, runs checks on small sketches and reads the counts and texts that end up
// in the table. The table is built once per test in SetUp, while Check replaces the settings each
// time, so one test can check several uses in a row. Within Check the run has to come before
// BuildInspectorResults, which turns the masks and marks of that run into table entries. TearDown
// frees the last settings and restores the shared draw settings.
class InspectorResults : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = *GetDrawSettings();
    BuildInspectorRules(&state_);
  }
  void TearDown() override {
    FreeInspectorSettings(state_.settings);
    SetFakeDrawSettings(&saved_);
  }
  void Check(Sketch* s, int32_t target) {
    FreeInspectorSettings(state_.settings);
    state_.settings = NewInspectorSettingsFor(s);
    ASSERT_EQ(RunInspectorChecks(state_.settings, target, 0), 1);
    ASSERT_EQ(BuildInspectorResults(&state_), 1);
  }
  // Both kind and mask are needed to find a rule, since the same mask occurs under several kinds
  // and mask 0 stands for a heading. The result refers to the table itself, so its count changes
  // with the next Check.
  const InspectorRule& Entry(uint16_t kind, uint32_t mask) {
    for (const InspectorRule& r : state_.rules)
      if (r.kind == kind && r.mask == mask) return r;
    // The fallback is static because it is returned by reference and must outlive the call.
    static InspectorRule none{};
    return none;
  }
  InspectorState state_;
  SkDrawSettings saved_{};
};

TEST_F(InspectorResults, TableHoldsEveryRuleWithItsStrings) {
  ASSERT_EQ(state_.rules.size(), static_cast<size_t>(kInspectorRuleCount));
  // The last entry has kind 0 and ends the table; it is included in the rule count.
  EXPECT_EQ(state_.rules.back().kind, 0);
  // Among the errors, message ids rise by one per bit and explanation ids by five. Bits 5 and 30
  // are 25 apart, so 1335 becomes 1360 and 1390 becomes 1515.
  struct Case {
    uint16_t kind;
    uint32_t mask;
    int message, explain;
  } cases[] = {
      {kRuleError, 0, 1300, 1305},         {kRuleError, 0x20, 1335, 1390},   {kRuleError, 0x40000000, 1360, 1515},
      {kHeadingWarnings, 0, 1301, 1310},   {kRuleWarning, 0x8000, 1745, 1835},
      // Warnings from bit 16 on skip five explanation ids.
      {kRuleWarning, 0x10000, 1746, 1845}, {kRuleWarning, 0x40000, 1748, 1855},
      {kRuleFormat, 0x100000, 1570, 1680}, {kRuleInfo, 0, 1302, 1315},        {kRuleInfo, 0x10, 1914, 1945},
  };
  for (const Case& c : cases) {
    const InspectorRule& r = Entry(c.kind, c.mask);
    EXPECT_EQ(r.messageId, c.message) << c.kind << " " << c.mask;
    EXPECT_EQ(r.explainId, c.explain) << c.kind << " " << c.mask;
  }
  EXPECT_EQ(Entry(kRuleFormat, 0x1).count, -10) << "formatting counts start at -10 until the first reset";
  ResetInspectorResults(&state_);
  EXPECT_EQ(Entry(kRuleFormat, 0x1).count, -1);
  // Every message loads.
  for (const InspectorRule& r : state_.rules) {
    if (!r.kind) continue;
    char t[241] = {};
    EXPECT_GT(QELLoadString(r.messageId, t, sizeof t), 0) << r.messageId;
  }
}

TEST_F(InspectorResults, QueryAtomCountsAndNoWeightLines) {
  SketchHolder s(NewSketch(8));
  auto chain = AddChain(s, 3);
  SkRec<SkAtom>(s, chain[1])->element = kElemQ;
  // The molecule group holding the query is the object concerned.
  ASSERT_TRUE(SplitFragmentsIntoMolGroups(s));
  Check(s, kTargetLocalMolRegister);
  EXPECT_EQ(Entry(kRuleError, 0x20).count, 1);
  EXPECT_EQ(Entry(kRuleError, 0).count, 1) << "the errors heading is shown";
  for (uint32_t m : {0x4u, 0x8u, 0x10u}) EXPECT_TRUE(Entry(kRuleInfo, m).text.empty()) << m;
  // A heading's count is a sign of whether it is shown: 1 for shown, -1 for hidden.
  EXPECT_EQ(Entry(kRuleInfo, 0).count, -1);
}

TEST_F(InspectorResults, MoleculeGetsWeightFormulaAndComposition) {
  SketchHolder s(NewSketch(8));
  AddChain(s, 3);
  Check(s, kTargetLocalMolRegister);
  // Three carbons at 12.011 and eight hydrogens at 1.008 make 44.097, shown with two decimals.
  EXPECT_EQ(Entry(kRuleInfo, 0x4).text, "44.10");
  EXPECT_EQ(Entry(kRuleInfo, 0x8).text, "C3H8");
  EXPECT_NE(Entry(kRuleInfo, 0x10).text.find("C "), std::string::npos) << Entry(kRuleInfo, 0x10).text;
  EXPECT_EQ(Entry(kRuleInfo, 0).count, 1);
  EXPECT_EQ(Entry(kRuleError, 0).count, -1);
  EXPECT_EQ(Entry(kHeadingWarnings, 0).count, -1);
}

TEST_F(InspectorResults, WarningCountsMarkEveryObject) {
  SketchHolder s(NewSketch(16));
  AddChain(s, 2);
  AddLineObj(s, {0, 500, 300, 500});
  AddRectObj(s, {0, 600, 300, 700});
  AddTextObj(s, {0, 800, 300, 900}, EditTextFromStr("note"));
  Check(s, kTargetLocalMolRegister);
  EXPECT_EQ(Entry(kRuleWarning, 0x800).count, 2);
  EXPECT_EQ(Entry(kRuleWarning, 0x1000).count, 1);
  // The heading stays at 1 although two rules and three objects lie under it, so it is not a sum.
  EXPECT_EQ(Entry(kHeadingWarnings, 0).count, 1);
}

TEST_F(InspectorResults, FormattingIsJudgedForRemoteAndFileUsesOnly) {
  SketchHolder s(NewSketch(8));
  auto chain = AddChain(s, 3);
  int32_t bond = chain[2] + 1;  // the second bond follows the third atom
  ASSERT_EQ(s->items[bond].type, kObjBond);
  // Flipping the low byte gives a different colour whatever the bond had before.
  SkHeader(s, bond)->penColor ^= 0xFF;
  Check(s, 7178);
  EXPECT_EQ(state_.settings->masks.format & 0x2u, 0x2u);
  EXPECT_EQ(Entry(kRuleFormat, 0x2).count, 1);
  EXPECT_EQ(Entry(kHeadingWarnings, 0).count, 1);
  // The formatting marks are kept apart from the warning marks.
  EXPECT_EQ(SkHeader(s, bond)->markWords[1] & 0x2u, 0x2u);
  EXPECT_EQ(SkHeader(s, bond)->markWords[2], 0u);
  // The bond is still recoloured; only the intended use has changed, and a local one asks for no
  // formatting findings.
  Check(s, kTargetLocalMolRegister);
  EXPECT_EQ(state_.settings->masks.format, 0u);
  // The switch "Unsupported in remote database, molfile, rxnfile".
  SkDrawSettings d = *GetDrawSettings();
  d.inspectorSwitches &= ~(1u << 11);
  SetFakeDrawSettings(&d);
  Check(s, 7178);
  EXPECT_EQ(state_.settings->masks.format, 0u);
}

TEST_F(InspectorResults, NoFormattingInAQueryForm) {
  Sketch* sketch = NewSketch(8);
  auto chain = AddChain(sketch, 2);
  SkHeader(sketch, chain[1] + 1)->penColor ^= 0xFF;
  TestSketchWindow window(sketch);
  window.data()->baseLinked = 1;
  window.data()->transferMode = 1;
  Check(sketch, 7174);
  EXPECT_EQ(state_.settings->masks.format, 0u);
  // Nothing but the transfer mode differs from the check before, so it alone brings the finding
  // back.
  window.data()->transferMode = 3;
  Check(sketch, 7174);
  EXPECT_EQ(state_.settings->masks.format & 0x2u, 0x2u);
}

TEST_F(InspectorResults, ExplanationsJoinTheirStringsWithinRoom) {
  char first[256] = {};
  QELLoadString(1305, first, sizeof first);
  EXPECT_EQ(LoadExplanation(1305, 2000), first);
  // The room includes the terminating zero, so 11 leaves space for 10 characters.
  EXPECT_EQ(LoadExplanation(1305, 11), std::string(first).substr(0, 10));
  EXPECT_EQ(LoadExplanation(1390, 2000), "") << "rules without explanation strings explain nothing";
}

TEST_F(InspectorResults, LinesAreFoundByKindAndMask) {
  SetRuleHeading(&state_, kRuleError, 0x20, 3, 2, nullptr);
  EXPECT_EQ(FindRuleLine(&state_, kRuleError, 0x20), 3);
  EXPECT_EQ(GetRuleField(&state_, 3, 0), 1335);
  EXPECT_EQ(GetRuleField(&state_, 3, 3), 0x20);
  EXPECT_EQ(GetRuleField(&state_, 3, 4), 2);
  EXPECT_EQ(GetRuleField(&state_, 4, 0), -1);
  // The mask matches but the kind does not, so no line is found.
  EXPECT_EQ(FindRuleLine(&state_, kRuleWarning, 0x20), -1);
  EXPECT_EQ(BuildInspectorResults(nullptr), 0);
  InspectorState empty;
  EXPECT_EQ(BuildInspectorResults(&empty), 0) << "no settings";
}

}  // namespace
