// The chemistry inspector's check run and counters.
#include "sketch/chem/perception/inspector_checks.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/model/tests/draw_settings_fake.h"

#include <gtest/gtest.h>

namespace {

// Runs the inspector's checks on small sketches and compares the resulting mask bits and counters
// with expected values. Run makes settings for a sketch, checks it for one intended use and hands
// back the masks; a set bit means that rule has something to report. Several tests also call the
// counters directly, which return -1 and not 0 when nothing is found. The draw settings are shared
// by all tests and their switches decide which warnings survive, so the fixture saves them first
// and puts them back at the end.
class Inspector : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = *GetDrawSettings(); }
  void TearDown() override { SetFakeDrawSettings(&saved_); }
  // The masks are copied out because the settings are freed before the return. The checks in here
  // are EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
  InspectorMasks Run(Sketch* s, int32_t target) {
    InspectorSettings* settings = NewInspectorSettingsFor(s);
    EXPECT_EQ(RunInspectorChecks(settings, target, 0), 1);
    InspectorMasks m = settings->masks;
    EXPECT_EQ(settings->targetIndex, FindTargetIndex(target));
    FreeInspectorSettings(settings);
    return m;
  }
  SkDrawSettings saved_{};
};

TEST_F(Inspector, QueryAtomIsAnErrorForRegistrationOnly) {
  SketchHolder s(NewSketch(8));
  auto chain = AddChain(s, 3);
  SkRec<SkAtom>(s, chain[1])->element = kElemQ;
  InspectorMasks reg = Run(s, kTargetLocalMolRegister);
  EXPECT_EQ(reg.error & 0x20u, 0x20u);
  // 0x1C is 0x4, 0x8 and 0x10 together, the weight, formula and composition lines. One query atom
  // takes away all three.
  EXPECT_EQ(reg.info & 0x1Cu, 0u) << "no weight, formula or composition of a query";
  InspectorMasks query = Run(s, kTargetLocalMolQuery);
  EXPECT_EQ(query.error & 0x20u, 0u);
  // A plain chain registers cleanly and gets its information lines.
  SketchHolder plain(NewSketch(8));
  AddChain(plain, 3);
  InspectorMasks ok = Run(plain, kTargetLocalMolRegister);
  EXPECT_EQ(ok.error, 0u);
  EXPECT_EQ(ok.info & 0x1Cu, 0x1Cu);
}

TEST_F(Inspector, UnlabelledAtomsOverlapWithin24Units) {
  // The limit is inclusive: 24 units still overlap, 25 do not. One overlapping pair counts as 1.
  struct Case {
    int32_t dx, expected;
  } cases[] = {{20, 1}, {24, 1}, {25, -1}, {30, -1}};
  for (const Case& c : cases) {
    SketchHolder t(NewSketch(8));
    int32_t a = AddAtomObj(t, {0, 0});
    // The bonded partners lie 300 units off on opposite sides, so only a and b can come close
    // enough to overlap.
    AddBondObj(t, 1, a, AddAtomObj(t, {0, 300}));
    int32_t b = AddAtomObj(t, {c.dx, 0});
    AddBondObj(t, 1, b, AddAtomObj(t, {c.dx, -300}));
    EXPECT_EQ(CountOverlappedAtoms(t, 0, 1), c.expected) << c.dx;
    // A different z keeps them apart.
    SkRec<SkAtom>(t, b)->zInt = 5;
    EXPECT_EQ(CountOverlappedAtoms(t, 0, 0), -1);
  }
}

// A shown label reaches as far as its box: an unlabelled atom beyond the
// 24 units still overlaps it when its hit box meets the label's, and the
// labelled atom of the pair carries the mark. Two labels keep the 24 rule.
TEST_F(Inspector, ALabelOverlapsAnUnlabelledAtomWhereTheirBoxesMeet) {
  struct Case {
    int32_t dx;
    bool secondLabelled;
    int32_t expected;
  } cases[] = {{60, false, 1}, {400, false, -1}, {60, true, -1}};
  for (const Case& c : cases) {
    SketchHolder t(NewSketch(8));
    int32_t n = AddAtomObj(t, {0, 0});
    AddBondObj(t, 1, n, AddAtomObj(t, {0, 300}));
    SkRec<SkAtom>(t, n)->element = 7;
    // The box is set by hand, so the result does not depend on how the label is measured. An atom
    // at x = 60 falls inside its right edge at 70, one at 400 lies far outside.
    SkHeader(t, n)->bounds = {-70, -70, 70, 70};  // the label's box
    int32_t b = AddAtomObj(t, {c.dx, 0});
    AddBondObj(t, 1, b, AddAtomObj(t, {c.dx, -300}));
    if (c.secondLabelled) {
      SkRec<SkAtom>(t, b)->element = 8;
      // With dx = 60 this box spans -10 to 130 and meets the first one, yet no overlap is
      // expected, because between two labels only the distance counts.
      SkHeader(t, b)->bounds = {c.dx - 70, -70, c.dx + 70, 70};
    }
    EXPECT_EQ(CountOverlappedAtoms(t, 0, 1), c.expected) << c.dx << " " << c.secondLabelled;
    if (c.expected == 1) {
      EXPECT_EQ(SkHeader(t, n)->markWords[2] & 0x1u, 0x1u);
      EXPECT_EQ(SkHeader(t, b)->markWords[2] & 0x1u, 0u);
    }
  }
}

TEST_F(Inspector, DrawingObjectsGiveTheirWarnings) {
  SketchHolder s(NewSketch(8));
  AddChain(s, 2);
  AddLineObj(s, {0, 500, 300, 500});
  AddRectObj(s, {0, 600, 300, 700});
  InspectorMasks m = Run(s, kTargetLocalMolRegister);
  EXPECT_EQ(m.warning & 0x800u, 0x800u);
  EXPECT_EQ(m.warning & 0x1000u, 0u);
  // The line and the rectangle make 2; the chain's atoms and bond are not counted. With no text in
  // the sketch, the label counter gives -1.
  EXPECT_EQ(CountNonChemicalObjects(s, 0, 1), 2);
  EXPECT_EQ(CountTextLabels(s, 0, 1), -1);
}

// A check run keeps a warning only while its switch is on: overlapped
// atoms (s0), non-chemical objects (s7), text labels (s8).
TEST_F(Inspector, WarningsOfTheCheckRunFollowTheirSwitches) {
  const struct {
    const char* name;
    uint32_t bit;
    int sw;
    void (*build)(Sketch*);
  } rows[] = {
      {"overlapped atoms", 0x1, 0,
       [](Sketch* s) {
         int32_t a = AddAtomObj(s, {0, 0});
         AddBondObj(s, 1, a, AddAtomObj(s, {0, 300}));
         int32_t b = AddAtomObj(s, {10, 0});
         AddBondObj(s, 1, b, AddAtomObj(s, {10, -300}));
       }},
      {"line", 0x800, 7,
       [](Sketch* s) {
         AddChain(s, 2);
         AddLineObj(s, {0, 500, 300, 500});
       }},
      {"text", 0x1000, 8,
       [](Sketch* s) {
         AddChain(s, 2);
         AddTextObj(s, {0, 800, 300, 900}, EditTextFromStr("note"));
       }},
  };
  for (const auto& r : rows) {
    for (bool on : {true, false}) {
      // Each pass starts from the saved settings, so a switch turned off for one row cannot carry
      // over into the next.
      SkDrawSettings d = saved_;
      // 0x3FFF turns on switches 0 to 13. For the line row, clearing switch 7 (0x80) leaves
      // 0x3F7F.
      d.inspectorSwitches = on ? 0x3FFFu : 0x3FFFu & ~(1u << r.sw);
      SetFakeDrawSettings(&d);
      SketchHolder s(NewSketch(16));
      r.build(s);
      EXPECT_EQ(Run(s, kTargetLocalMolRegister).warning & r.bit, on ? r.bit : 0u) << r.name << (on ? " on" : " off");
    }
  }
}

TEST_F(Inspector, ValenceWarningFollowsItsSwitch) {
  SketchHolder s(NewSketch(16));
  int32_t c = AddAtomObj(s, {0, 0});
  // Five single bonds put the centre one past carbon's usual four.
  for (int i = 0; i < 5; ++i) AddBondObj(s, 1, c, AddAtomObj(s, {100 * i, 300}));
  SkDrawSettings d = *GetDrawSettings();
  // A switch number is not the bit position of its warning: switch 10 governs 0x2000, which is bit
  // 13, as switch 7 governs 0x800, which is bit 11.
  d.inspectorSwitches &= ~(1u << 10);
  SetFakeDrawSettings(&d);
  EXPECT_EQ(Run(s, kTargetLocalMolRegister).warning & 0x2000u, 0u);
  d.inspectorSwitches |= 1u << 10;
  SetFakeDrawSettings(&d);
  EXPECT_EQ(Run(s, kTargetLocalMolRegister).warning & 0x2000u, 0x2000u);
  EXPECT_EQ(CountValenceExceeded(s, 0, 1), 1);
  // Starting from -1 shows that the call really wrote the 0 expected below.
  int32_t inResidues = -1;
  EXPECT_EQ(CountMarkedItems(s, kRuleWarning, 0x2000, &inResidues), 1);
  EXPECT_EQ(inResidues, 0);
}

// Alias atoms inside a residue's contracted sketch count for the warning
// and make up its residue share; the residue atom itself is no alias.
TEST_F(Inspector, AliasAtomsInsideAResidueCountAsItsShare) {
  SketchHolder s(NewSketch(8));
  auto chain = AddChain(s, 2);
  SkSetAtomAlias(s, chain[0], "Ph");
  Sketch* inner = NewSketch(8);
  auto innerChain = AddChain(inner, 3);
  SkSetAtomAlias(inner, innerChain[0], "R");
  SkSetAtomAlias(inner, innerChain[2], "X");
  SkRec<SkAtom>(s, chain[1])->element = kElemResidue;
  // The inner sketch is filled before this line, because the residue atom keeps what UnlockSketch
  // returns and not the pointer used to build it.
  SkRec<SkAtom>(s, chain[1])->subSketch = UnlockSketch(inner);
  SkDrawSettings d = *GetDrawSettings();
  d.inspectorSwitches |= 1u << 1;
  SetFakeDrawSettings(&d);
  EXPECT_EQ(Run(s, kTargetLocalMolRegister).warning & 0x2u, 0x2u);
  // One alias in the outer chain and two in the inner one make 3, so the residue share below is 2.
  EXPECT_EQ(CountAliasAtoms(s, 0, 1), 3);
  int32_t inResidues = -1;
  EXPECT_EQ(CountMarkedItems(s, kRuleWarning, 0x2, &inResidues), 3);
  EXPECT_EQ(inResidues, 2);
}

// Each intended use starts from its own four masks: a changed bit would
// check a rule that use does not ask for, or drop one it does.
TEST(InspectorTargets, EachUseStartsFromItsMasks) {
  const struct {
    int32_t command;
    uint32_t error, format, warning, info;
  } rows[] = {
      {7169, 0x2B3C12C0, 0x00080000, 0x0004780F, 0x1E}, {7170, 0x3FFFFEE0, 0x00080000, 0x0000780F, 0x1E},
      {7171, 0x000000D9, 0x00080000, 0x0007F907, 0x1F}, {7172, 0x000000F9, 0x00080000, 0x0003F907, 0x1F},
      {7173, 0x2B3C1200, 0x0017FBFF, 0x0000780F, 0x1E}, {7174, 0x3FFFFE20, 0x0017FBBF, 0x0000780F, 0x1E},
      {7175, 0x400000D9, 0x0017FBFF, 0x0003F8F7, 0x1F}, {7176, 0x400000FF, 0x0017FBFF, 0x0003F8F7, 0x1F},
      {7177, 0x2B3C1200, 0x0007F7FF, 0x0000780F, 0x1E}, {7178, 0x2B3C1220, 0x0007F7BF, 0x0000780F, 0x1E},
      {7179, 0x000000D9, 0x0007F7FF, 0x0003F8F7, 0x1F}, {7180, 0x000000F9, 0x0007F7FF, 0x0003FEF7, 0x1F},
  };
  for (const auto& r : rows) {
    InspectorTargetRow row{};
    // The index is the command's distance from 7169, so 7174 gives 5. The masks can differ by a
    // single rule: the query atom error 0x20 is off in the error mask of 7171 (0xD9) and on in
    // that of 7172 (0xF9).
    ASSERT_EQ(FindTargetMasks(&row, r.command), r.command - 7169);
    EXPECT_EQ(row.masks.error, r.error) << r.command;
    EXPECT_EQ(row.masks.format, r.format) << r.command;
    EXPECT_EQ(row.masks.warning, r.warning) << r.command;
    EXPECT_EQ(row.masks.info, r.info) << r.command;
  }
  InspectorTargetRow none{};
  // 7168 lies just below the first command, so no row is found.
  EXPECT_EQ(FindTargetMasks(&none, 7168), -1);
}

TEST_F(Inspector, RGroupFeaturesAreCountedAndTheTableIsComplete) {
  SketchHolder s(NewSketch(8));
  auto chain = AddChain(s, 2);
  SkRec<SkAtom>(s, chain[0])->element = kElemRGroup;
  EXPECT_EQ(CountRGroupFeatures(s, 0, 1), 1);
  EXPECT_EQ(Run(s, kTargetLocalMolQuery).error & 0x80u, 0x80u);
  for (int32_t t = 7169; t <= 7180; ++t) EXPECT_EQ(FindTargetIndex(t), t - 7169);
  EXPECT_EQ(FindTargetIndex(7181), -1);
  // Missing settings make the run return 0, where a completed run returns 1.
  EXPECT_EQ(RunInspectorChecks(nullptr, 7170, 0), 0);
}

}  // namespace
