// The bracket tool's shared records: S-group attributes with their set
// flags, the type list, star atoms at polymer ends, and the pending edit
// that undo parks and brings back.
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/dialogs/sgroup_attributes.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_bracket_label.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_data_access.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int32_t SruOver(Sketch* s, const std::vector<int32_t>& atoms, int32_t type = 3) {
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
  for (int32_t a : atoms) s->items[a].flags |= kItemScratch10;
  int32_t g = MakeBracketSgroupFromMarked(s, -1, kItemScratch10, type);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
  return g;
}

TEST(BracketTypeList, PositionsAndTypesMapBothWays) {
  EXPECT_EQ(BracketTypeCount(), 16);
  EXPECT_STREQ(BracketTypeName(15), "SRU (n)");
  EXPECT_EQ(BracketTypeFromListPos(15), 3);
  EXPECT_EQ(BracketTypeFromListPos(0), 18);
  EXPECT_EQ(BracketTypeFromListPos(16), -1);
  EXPECT_EQ(BracketTypeFromListPos(-1), -1);
  for (int32_t type = 3; type <= 18; ++type) EXPECT_EQ(BracketTypeFromListPos(BracketTypeListPos(type)), type);
  EXPECT_EQ(BracketTypeListPos(2), -1);
  EXPECT_EQ(BracketTypeListPos(19), -1);
}

TEST(SgroupAttributes, SetFlagsByNumberAndDefaults) {
  BracketAttributes b{};
  EXPECT_EQ(SetBracketSetFlag(&b, kBracketFlagCount, 1), 1);
  EXPECT_EQ(b.set[5], 1);  // count is stored after the label
  EXPECT_EQ(GetBracketSetFlag(&b, kBracketFlagHeight), 0);
  EXPECT_EQ(GetBracketSetFlag(&b, 9), -1);
  EXPECT_EQ(SetBracketSetFlag(&b, -1, 1), -1);
  SetAllBracketFlags(&b);
  for (int32_t f = 0; f < 9; ++f) EXPECT_EQ(GetBracketSetFlag(&b, f), 1);
  // Each flag has a place of its own: a page that finds only the style
  // common to the selection must not show a common type too.
  for (int32_t f = 0; f < 9; ++f) {
    BracketAttributes one{};
    SetBracketSetFlag(&one, f, 1);
    for (int32_t other = 0; other < 9; ++other) EXPECT_EQ(GetBracketSetFlag(&one, other), other == f ? 1 : 0) << f;
  }
  const BracketAttributes& d = GetDefaultBracketAttributes()->bracket;
  EXPECT_EQ(d.sgroupType, 3);
  EXPECT_STREQ(d.sruLabel, "n");
  EXPECT_EQ(d.repeatCount, 1);
  EXPECT_EQ(d.correspondence, 1);
  EXPECT_DOUBLE_EQ(d.bracketWidth, 10.0);
  EXPECT_NEAR(d.bracketHeight, 198.4248, 1e-6);
}

TEST(SgroupAttributes, WriteAndReadBackAnSgroupsBracketHalf) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 4);
  int32_t g = SruOver(s, {c[1], c[2]});
  SgroupAttributes a{};
  a.bracket.sgroupType = 3;
  std::snprintf(a.bracket.sruLabel, sizeof a.bracket.sruLabel, "xyz");
  a.bracket.connectivity = 1;
  a.bracket.bracketStyle = 1;
  a.bracket.bracketWidth = 12.9;
  a.bracket.repeatCount = 5;
  ASSERT_EQ(SetSgroupAttributes(s, g, &a, kAttrBracket), 1);
  char label[12];
  EXPECT_STREQ(GetSgroupBracketLabel(s, g, label, 10), "x");
  SkAddSgroupBracket(s, g, {120, -180, 120, 180});
  SkAddSgroupBracket(s, g, {600, 182, 600, -180});  // 2 longer: same height
  SgroupAttributes r{};
  SetBracketSetFlag(&r.bracket, kBracketFlagHeight, 1);
  ASSERT_EQ(GetSgroupAttributes(s, g, &r, kAttrBracket), 1);
  EXPECT_EQ(r.bracket.sgroupType, 3);
  EXPECT_STREQ(r.bracket.sruLabel, "x");
  EXPECT_EQ(r.bracket.connectivity, 1);
  EXPECT_EQ(r.bracket.bracketStyle, 1);
  EXPECT_DOUBLE_EQ(r.bracket.bracketWidth, 12.0);
  EXPECT_EQ(r.bracket.repeatCount, 5);
  EXPECT_DOUBLE_EQ(r.bracket.bracketHeight, 360.0);
  EXPECT_EQ(GetBracketSetFlag(&r.bracket, kBracketFlagHeight), 1);
  // A later bracket longer by more than 2 units: the heights differ.
  SkSetSgroupBracket(s, g, 1, {600, 184, 600, -180});
  ASSERT_EQ(GetSgroupAttributes(s, g, &r, kAttrBracket), 1);
  EXPECT_EQ(GetBracketSetFlag(&r.bracket, kBracketFlagHeight), 0);
  EXPECT_EQ(SetSgroupAttributes(s, g, nullptr, kAttrBracket), 0);
  EXPECT_EQ(SetSgroupAttributes(s, g, &a, 3), 0);
}

TEST(StarAtoms, OpenEndsOfAPolymerBecomeStarsAndGoBack) {
  // Chain O-C-C-C-C-C with an SRU over atoms 2-3: the outer atoms are 1
  // (two bonds) and 4; a second chain end atom 5 is terminal beyond 4.
  struct Case {
    const char* name;
    int32_t outerElement;
    int outerTerminal;
    bool star;
  } cases[] = {
      {"terminal carbon", kElemCarbon, 1, true},
      {"terminal oxygen shows its label", 8, 1, false},
      {"carbon with two bonds", kElemCarbon, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SketchHolder s(NewSketch(32));
    std::vector<int32_t> c = AddChain(s, k.outerTerminal ? 4 : 5);
    AtomRec(s, c[3])->element = k.outerElement;
    int32_t g = SruOver(s, {c[1], c[2]});
    ASSERT_EQ(SkGetSgroupXBondCount(s, g), 2);
    AddStarAtoms(s, g);
    EXPECT_EQ(AtomRec(s, c[3])->element == kElemStar, k.star);
    EXPECT_EQ(AtomRec(s, c[0])->element, kElemStar);  // the other end is terminal
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
    s->items[g].flags |= kItemSelected;
    RemoveStarAtoms(s);
    EXPECT_EQ(AtomRec(s, c[0])->element, kElemCarbon);
    EXPECT_EQ(AtomRec(s, c[3])->element, k.outerElement);
  }
}

TEST(StarAtoms, StarSharedWithAnotherSgroupStays) {
  // Star atoms at both ends of a chain of four; S-groups over atoms 1-2
  // and over atom 1 alone both lead out to atom 0.
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 4);
  AtomRec(s, c[0])->element = kElemStar;
  AtomRec(s, c[3])->element = kElemStar;
  int32_t outer = GetSgroupNumber(s, SruOver(s, {c[1], c[2]}));
  ASSERT_GE(SruOver(s, {c[1]}), 0);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkType(s, i) == kObjSgroup && GetSgroupNumber(s, i) == outer) s->items[i].flags |= kItemSelected;
  RemoveStarAtoms(s);
  EXPECT_EQ(AtomRec(s, c[0])->element, kElemStar);
  EXPECT_EQ(AtomRec(s, c[3])->element, kElemCarbon);
}

TEST(PendingBracketEdit, UndoParksTheEditAndASecondUndoBringsItBack) {
  SketchHolder owner(NewSketch(32));
  std::vector<int32_t> c = AddChain(owner, 4);
  TestSketchWindow w;
  Sketch* at = nullptr;
  int32_t error = 0;
  int32_t g = NewSgroup(owner, 0, 3, &at, &error);
  ASSERT_GE(g, 0);
  BracketEdit* e = StartBracketEdit(owner, g);
  ASSERT_NE(e, nullptr);
  SetPendingBracketEdit(e, 0);
  EXPECT_EQ(IsPendingBracketSgroup(owner, g), 1);
  EXPECT_EQ(IsPendingBracketSgroup(owner, g + 1), 0);
  BracketEditUndoRestored();
  EXPECT_EQ(GetPendingBracketEdit(), nullptr);
  EXPECT_EQ(GetParkedBracketEditForTest(), e);
  EXPECT_EQ(IsPendingBracketSgroup(owner, g), 0);
  BracketEditUndoRestored();
  EXPECT_EQ(GetPendingBracketEdit(), e);
  EXPECT_EQ(GetParkedBracketEditForTest(), nullptr);
  EXPECT_EQ(GetCurrentTool(), kBracketTool);
  // A new snapshot with an edit parked and none pending drops the parked one.
  BracketEditUndoRestored();
  BracketEditUndoSaved();
  EXPECT_EQ(GetParkedBracketEditForTest(), nullptr);
  EXPECT_EQ(GetPendingBracketEdit(), nullptr);
  // The undo opened the modeless dialog, whose record became the session's
  // bracket defaults: close it and start the defaults afresh.
  if (GetBracketDialogState()) {
    CancelPendingBracketEdit();
    CloseBracketDialog(0);
  }
  SetDefaultBracketAttributes(nullptr);
  ResetBracketAttributes(nullptr, GetCreateBracketsAttributes());
}

}  // namespace
