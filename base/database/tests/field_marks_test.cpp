// The export marks on a small field tree: what choosing, removing and
// pruning leave marked, and the one-branch rule.
#include "base/database/field_choice.h"
#include "base/database/field_choice_state.h"

#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// 0 Root
//   1 ID, 2 NAME, 3 MOL (structure)
//   4 SAMPLES: 5 AMOUNT, 8 LOTS: 9 LOTNO
//   6 TESTS: 7 RESULT
enum : int32_t { kRoot, kId, kName, kMol, kSamples, kAmount, kTests, kResult, kLots, kLotNo };

// Each test gets a freshly built database holding the tree above, opened as the DS session whose
// field flags carry the marks. The switches, the per-level parent list and the whole-tree setting
// live outside the fixture, so they are reset both before and after a test.
class FieldMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("field_marks_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::string path = (dir_ / "marks.db").string();
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    // Each call must return the number its enum name stands for, so the order of these calls has
    // to follow the enum. The root is added with parent -1.
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), kRoot);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, kRoot, -1), kId);
    ASSERT_EQ(WSCreateAddField(h, "NAME", 1, 20, kRoot, -1), kName);
    ASSERT_EQ(WSCreateAddField(h, "MOL", 9, 0, kRoot, -1), kMol);
    ASSERT_EQ(WSCreateAddField(h, "SAMPLES", 8, 0, kRoot, -1), kSamples);
    ASSERT_EQ(WSCreateAddField(h, "AMOUNT", 4, 0, kSamples, -1), kAmount);
    ASSERT_EQ(WSCreateAddField(h, "TESTS", 8, 0, kRoot, -1), kTests);
    ASSERT_EQ(WSCreateAddField(h, "RESULT", 1, 20, kTests, -1), kResult);
    // LOTS belongs to SAMPLES but is added after TESTS and RESULT, so it gets number 8. Number
    // order therefore differs from tree order.
    ASSERT_EQ(WSCreateAddField(h, "LOTS", 8, 0, kSamples, -1), kLots);
    ASSERT_EQ(WSCreateAddField(h, "LOTNO", 3, 0, kLots, -1), kLotNo);
    ASSERT_EQ(WSCreateClose(h), 1);
    db_ = DSOpen(path.c_str());
    ASSERT_GE(db_, 0);
    ChoiceSwitches() = FieldChoiceSwitches{};
    ChoiceParentsPerLevel().clear();
    SetwholeTreeOk(1);
    SetbAllowReservedFields(1);
  }
  // GoogleTest calls this even when an ASSERT in SetUp fails, so db_ may still be -1 and there is
  // then no session to close.
  void TearDown() override {
    if (db_ >= 0) DSClose(db_);
    ChoiceSwitches() = FieldChoiceSwitches{};
    ChoiceParentsPerLevel().clear();
    SetwholeTreeOk(1);
    // Passing an error code selects the overload that reports a failed removal through it instead
    // of throwing.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // Collects marked fields in ascending number, not tree order. Expected lists are compared
  // element by element and must be written the same way: kTests and kResult come before kLots.
  static std::vector<int32_t> MarkedFields() {
    std::vector<int32_t> out;
    for (int32_t f = kRoot; f <= kLotNo; ++f)
      if (DSGetFieldFlags(f) & kFieldMarkFlag) out.push_back(f);
    return out;
  }

  std::filesystem::path dir_;
  int32_t db_ = -1;
};

// One call on the marks: the field it is aimed at and whether to set, clear or toggle.
struct MarkStep {
  int32_t field;
  int32_t kind;
};

struct MarkCase {
  const char* what;
  int32_t wholeTree;
  std::vector<MarkStep> steps;
  std::vector<int32_t> marked;
};

// Runs each case's steps from an unmarked tree and compares the complete set of marks, ancestors
// included. Setting LOTNO (9), for instance, also marks LOTS (8), SAMPLES (4) and the root (0).
TEST_F(FieldMarks, ChoosingAndRemovingKeepsParentsOfWhatIsChosen) {
  const std::vector<MarkCase> cases = {
      {"a leaf marks its ancestors", 1, {{kLotNo, kMarkSet}}, {kRoot, kSamples, kLots, kLotNo}},
      {"a parent takes its subtree", 1, {{kSamples, kMarkSet}}, {kRoot, kSamples, kAmount, kLots, kLotNo}},
      {"removing the last leaf below clears the parents",
       1,
       {{kLotNo, kMarkSet}, {kLotNo, kMarkClear}},
       {}},
      {"removing one of two leaves keeps the shared parent",
       1,
       {{kAmount, kMarkSet}, {kLotNo, kMarkSet}, {kLotNo, kMarkClear}},
       {kRoot, kSamples, kAmount}},
      {"toggle twice is nothing", 1, {{kName, kMarkToggle}, {kName, kMarkToggle}}, {}},
      {"removing a parent removes its subtree only",
       1,
       {{kRoot, kMarkSet}, {kSamples, kMarkClear}},
       {kRoot, kId, kName, kMol, kTests, kResult}},
      {"the root with the whole tree marks everything",
       1,
       {{kRoot, kMarkSet}},
       {kRoot, kId, kName, kMol, kSamples, kAmount, kTests, kResult, kLots, kLotNo}},
      {"the root level only: the root's leaves", 0, {{kRoot, kMarkSet}}, {kRoot, kId, kName, kMol}},
      {"SetMark on a parent leaves its children", 1, {{kLotNo, kMarkSet}, {kSamples, kMarkClear}},
       {kRoot, kLots, kLotNo}},
  };
  for (const MarkCase& c : cases) {
    DSClearChildFlags(kRoot, kFieldMarkFlag);
    SetwholeTreeOk(c.wholeTree);
    for (const MarkStep& s : c.steps) {
      // The case text selects the function: if it starts with "SetMark", clear steps go to
      // SetMark, which touches just the one field. MarkField would take LOTS and LOTNO along with
      // SAMPLES, so rewording that text changes what is tested.
      if (std::string(c.what).rfind("SetMark", 0) == 0 && s.kind == kMarkClear) {
        SetMark(s.field, s.kind);
      } else {
        MarkField(s.field, s.kind);
      }
    }
    EXPECT_EQ(MarkedFields(), c.marked) << c.what;
  }
}

// The setting and switches apply to the pruning, not to the marking before it; remains is the
// expected return value, 1 while marks are left and 0 when none are.
struct PruneCase {
  const char* what;
  int32_t wholeTree;
  FieldChoiceSwitches switches;
  std::vector<int32_t> marked;
  int32_t remains;
};

TEST_F(FieldMarks, PruningDropsWhatTheRunCannotChoose) {
  FieldChoiceSwitches noStructures;
  noStructures.noStructures = true;
  FieldChoiceSwitches structuresOnly;
  structuresOnly.structuresOnly = true;
  const std::vector<PruneCase> cases = {
      {"the whole tree keeps everything", 1, {}, {kRoot, kName, kMol, kSamples, kLots, kLotNo}, 1},
      {"the root level drops deeper marks and their parents", 0, {}, {kRoot, kName, kMol}, 1},
      {"no structures drops the structure field", 1, noStructures, {kRoot, kName, kSamples, kLots, kLotNo}, 1},
      {"structures only on the root level keeps the structure", 0, structuresOnly, {kRoot, kMol}, 1},
  };
  for (const PruneCase& c : cases) {
    DSClearChildFlags(kRoot, kFieldMarkFlag);
    // Marking runs with the whole tree and default switches, because the previous case may have
    // left narrower ones. Every case thus starts from the root, NAME, MOL, SAMPLES, LOTS and
    // LOTNO.
    SetwholeTreeOk(1);
    ChoiceSwitches() = FieldChoiceSwitches{};
    MarkField(kName, kMarkSet);
    MarkField(kMol, kMarkSet);
    MarkField(kLotNo, kMarkSet);
    // Narrowed only after marking, so that pruning meets marks the new settings rule out. With the
    // root level only, LOTNO goes, and LOTS and SAMPLES follow since nothing chosen remains below
    // them.
    SetwholeTreeOk(c.wholeTree);
    ChoiceSwitches() = c.switches;
    EXPECT_EQ(PruneFieldMarks(kRoot), c.remains) << c.what;
    EXPECT_EQ(MarkedFields(), c.marked) << c.what;
  }
  // Nothing left below the root: the root loses its mark too.
  DSClearChildFlags(kRoot, kFieldMarkFlag);
  ChoiceSwitches() = FieldChoiceSwitches{};
  SetwholeTreeOk(1);
  MarkField(kLotNo, kMarkSet);
  SetwholeTreeOk(0);
  EXPECT_EQ(PruneFieldMarks(kRoot), 0);
  EXPECT_EQ(MarkedFields(), std::vector<int32_t>{});
}

// The field is asked about, not marked; refused is the expected answer, 1 when choosing it would
// open a second branch.
struct BranchCase {
  const char* what;
  std::vector<int32_t> chosen;  // marked before the question
  int32_t field;
  int32_t refused;
};

// With AMOUNT chosen, SAMPLES is the parent taken below the root. RESULT is refused because it
// needs TESTS beside it, LOTNO passes because LOTS lies inside SAMPLES, and NAME passes because it
// brings in no further parent.
TEST_F(FieldMarks, OneBranchRuleRefusesASecondParentAtALevel) {
  const std::vector<BranchCase> cases = {
      {"nothing chosen yet", {}, kResult, 0},
      {"a leaf under another parent at a chosen level", {kAmount}, kResult, 1},
      {"the other parent itself", {kAmount}, kTests, 1},
      {"a leaf under the chosen parent", {kAmount}, kLotNo, 0},
      {"a leaf of the root", {kAmount}, kName, 0},
      {"a root leaf chosen only: any branch", {kName}, kResult, 0},
  };
  for (const BranchCase& c : cases) {
    DSClearChildFlags(kRoot, kFieldMarkFlag);
    ChoiceSwitches() = FieldChoiceSwitches{};
    ChoiceSwitches().severalBranches = false;
    for (int32_t f : c.chosen) MarkField(f, kMarkSet);
    std::vector<int32_t> chosen;
    for (int32_t f : MarkedFields()) chosen.push_back(f);
    // Counting has to follow the marking, as it works from the list of fields marked so far,
    // ancestors included.
    CountParentsPerLevel(chosen);
    EXPECT_EQ(IsLevelAlreadyChosen(c.field), c.refused) << c.what;
  }
  // A parent with two parent branches below is refused at once.
  DSClearChildFlags(kRoot, kFieldMarkFlag);
  // Set by hand in place of a count. The loop leaves severalBranches false, so the rule is still
  // on for the question about the root, which has both SAMPLES and TESTS below it.
  ChoiceParentsPerLevel() = {1};
  EXPECT_EQ(IsLevelAlreadyChosen(kRoot), 1);
  // With several branches allowed nothing is refused.
  ChoiceSwitches().severalBranches = true;
  EXPECT_EQ(IsLevelAlreadyChosen(kResult), 0);
  // LOTS is the only parent under SAMPLES, hence 0.
  EXPECT_EQ(HasTwoParentBranches(kSamples), 0);
  EXPECT_EQ(HasTwoParentBranches(kRoot), 1);
}

// LOTNO is answered by its ancestor directly under the root, SAMPLES (4). Once NAME (2) is marked
// as well, it comes first.
TEST_F(FieldMarks, FirstMarkedTopFieldAndFinishing) {
  MarkField(kLotNo, kMarkSet);
  EXPECT_EQ(FirstMarkedTopField(), kSamples);
  MarkField(kName, kMarkSet);
  EXPECT_EQ(FirstMarkedTopField(), kName);
  EXPECT_EQ(FinishFieldChoice(1), kName);
  // Cancelling answers -1 and drops the marks that were still set, whereas a command that is
  // neither OK (1) nor Cancel (2) answers 0.
  EXPECT_EQ(FinishFieldChoice(2), -1);
  EXPECT_EQ(MarkedFields(), std::vector<int32_t>{});
  MarkField(kName, kMarkSet);
  EXPECT_EQ(FinishFieldChoice(7), 0);
  EXPECT_EQ(GetwholeTreeOk(), 1);
}

}  // namespace

namespace {

// Needs a field of type 10, which the shared tree lacks, so it builds and removes its own
// database. With just ID marked the check answers 1 and leaves the mark; adding RXN turns the
// answer to 0.
TEST(FieldMarksReactions, AMarkedReactionFieldRefusesAnSDfileAndClearsTheMarks) {
  auto dir = std::filesystem::temp_directory_path() / ("field_rxn_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "rxn.db").string();
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_GE(h, 0);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateAddField(h, "RXN", 10, 0, 0, -1), 2);
  ASSERT_EQ(WSCreateClose(h), 1);
  int32_t db = DSOpen(path.c_str());
  ASSERT_GE(db, 0);
  MarkField(1, kMarkSet);
  EXPECT_EQ(CheckReactionsForSDfile(nullptr), 1);
  EXPECT_NE(DSGetFieldFlags(1) & kFieldMarkFlag, 0);
  MarkField(2, kMarkSet);
  EXPECT_EQ(CheckReactionsForSDfile(nullptr), 0);
  // Starts at 0 because the root must lose its mark too, not just the two fields chosen.
  for (int32_t f = 0; f <= 2; ++f) EXPECT_EQ(DSGetFieldFlags(f) & kFieldMarkFlag, 0) << f;
  DSClose(db);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace
