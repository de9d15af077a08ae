// The geometry of drawn S-groups: hook depths, the bracket that carries
// the labels and where the labels stand, crossing marks of superatoms, and
// which item a click on a bracket picks.
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bracket_shape.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/chem/records/tests/text_target.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_record.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/grid.h"

#include "sketch/tools/selection_handles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {


// A chain of four atoms along y = 0 with an SRU over atoms 1 and 2 (its
// crossing bonds 0-1 and 2-3) and the given brackets.
struct Sru {
  SketchHolder s{NewSketch(32)};
  std::vector<int32_t> c;
  int32_t g = -1;
  explicit Sru(const std::vector<SkRect>& brackets) {
    c = AddChain(s, 4);
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
    s->items[c[1]].flags |= kItemScratch10;
    s->items[c[2]].flags |= kItemScratch10;
    g = MakeBracketSgroupFromMarked(s, -1, kItemScratch10, 3);
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
    for (const SkRect& b : brackets) SkAddSgroupBracket(s, g, b);
  }
};

TEST(SgroupDrawing, HookDepthIsAPercentOfTheBracketLength) {
  Sru m({{0, 0, 0, 400}, {500, 400, 500, 0}});
  SkSgroupItem(m.s, m.g)->bracketWidth = 10;
  EXPECT_DOUBLE_EQ(GetBracketHookDepth(m.s, m.g, {0, 0}, {0, 400}), 40.0);
  SkPoint t1, t2;
  BracketHookTips({0, 0}, {0, 400}, 40, &t1, &t2);
  // Both hooks point to the same side, 40 out.
  EXPECT_EQ(t1.x, 40);
  EXPECT_EQ(t1.y, 0);
  EXPECT_EQ(t2.x, 40);
  EXPECT_EQ(t2.y, 400);
  // A width of 0 draws as 10 and the record is given 10.
  SkSgroupItem(m.s, m.g)->bracketWidth = 0;
  EXPECT_DOUBLE_EQ(GetBracketHookDepth(m.s, m.g, {0, 0}, {0, 400}), 40.0);
  SkRect r{0, 0, 0, 0};
  int32_t l = -1;
  DrawSgroupBrackets(m.s, m.g, &l, kBracketsBounds, &r, kSgroupNoLabels);
  EXPECT_EQ(SkSgroupItem(m.s, m.g)->bracketWidth, 10);
}

TEST(SgroupDrawing, DirectionCodes) {
  struct {
    SkPoint b;
    int32_t code;
  } cases[] = {{{-5, 0}, 1}, {{-5, 5}, 2}, {{0, 5}, 3}, {{5, 5}, 4}, {{5, 0}, 5}, {{5, -5}, 6}, {{0, -5}, 7},
               {{-5, -5}, 8}, {{0, 0}, 0}};
  for (const auto& c : cases) EXPECT_EQ(DirectionOctant({0, 0}, c.b), c.code) << c.b.x << "," << c.b.y;
}

TEST(SgroupDrawing, RightmostBracketCarriesTheLabels) {
  TextTarget drawing;
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped);
    SkRect left{0, 0, 0, 400}, right{500, 400, 500, 0};
    Sru m(swapped ? std::vector<SkRect>{right, left} : std::vector<SkRect>{left, right});
    int32_t want = swapped ? 0 : 1;
    int32_t l = -1;
    SkRect r{0, 0, 0, 0};
    ASSERT_EQ(GetSgroupLabelRect(m.s, m.g, &l, &r), 1);
    EXPECT_EQ(l, want);
    // The "n" stands right of the bracket drawn bottom to top, its bottom
    // at the lower end; the rectangle's left edge takes back the hook
    // width that pushed the label out.
    EXPECT_EQ(r.left, 500);
    EXPECT_EQ(r.bottom, 400);
    EXPECT_GT(r.right, 500);
    EXPECT_LT(r.top, 400);
    // Head-to-head adds the superscript at the upper end.
    SkSgroupItem(m.s, m.g)->stateWord |= 1;
    ASSERT_EQ(GetSgroupLabelRect(m.s, m.g, &l, &r), 1);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 400);
  }
}

TEST(SgroupDrawing, LabelCornersFollowTheBracketDirection) {
  TextTarget drawing;
  // A label bracket drawn from its upper to its lower end: the subscript's
  // bottom-right corner at the lower end, the superscript's top-right
  // corner at the upper end, both pushed left by the hook width.
  Sru m({{-500, 400, -500, 0}, {0, 0, 0, 400}});
  SkSgroupItem(m.s, m.g)->stateWord |= 1;  // hh: a superscript too
  SkRect r{0, 0, 0, 0};
  int32_t l = -1;
  ASSERT_EQ(GetSgroupLabelRect(m.s, m.g, &l, &r), 1);
  EXPECT_EQ(l, 1);
  SelectSgroupFont(m.s, m.g);
  int32_t hw = GetBracketHookWidth();
  EXPECT_EQ(r.right, -hw);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 400);
}

// Every direction the label bracket can be drawn in puts the subscript, and
// with head-to-head the superscript, at their own corners of the bracket's
// ends (the rectangle holds both labels and takes back the hook width).
TEST(SgroupDrawing, LabelCornersOfEveryDirection) {
  TextTarget drawing;
  struct Case {
    SkPoint end;
    SkRect sub, both;
  } cases[] = {
      {{-400, 0}, {-403, -17, -391, -3}, {-403, -17, 0, -3}},
      {{-400, 400}, {-414, 384, -402, 398}, {-414, -16, -2, 398}},
      {{0, 400}, {-15, 386, -3, 400}, {-24, 0, -3, 400}},
      {{400, 400}, {386, 402, 398, 416}, {-23, 2, 398, 416}},
      {{400, 0}, {-3, 3, 9, 17}, {-3, 3, 400, 17}},
      {{400, -400}, {-1, 2, 11, 16}, {-1, -398, 420, 16}},
      {{0, -400}, {0, -14, 12, 0}, {0, -400, 21, 0}},
      {{-400, -400}, {-1, -16, 11, -2}, {-401, -416, 11, -2}},
  };
  for (const Case& c : cases) {
    for (bool hh : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.end.x << "," << c.end.y << (hh ? " hh" : ""));
      Sru m({{-3000, -1000, -3000, 1000}, {0, 0, c.end.x, c.end.y}});
      if (hh) SkSgroupItem(m.s, m.g)->stateWord |= 1;
      SkRect r{0, 0, 0, 0};
      int32_t l = -1;
      ASSERT_EQ(GetSgroupLabelRect(m.s, m.g, &l, &r), 1);
      EXPECT_EQ(l, 1);
      const SkRect& want = hh ? c.both : c.sub;
      EXPECT_EQ(r.left, want.left);
      EXPECT_EQ(r.top, want.top);
      EXPECT_EQ(r.right, want.right);
      EXPECT_EQ(r.bottom, want.bottom);
    }
  }
}

TEST(SgroupDrawing, SingleBracketHasNoLabels) {
  TextTarget drawing;
  Sru m({{500, 400, 500, 0}});
  SkRect r{0, 0, 0, 0};
  int32_t l = -1;
  EXPECT_EQ(GetSgroupLabelRect(m.s, m.g, &l, &r), 0);
  EXPECT_TRUE(SkRectIsZero(r));
}

TEST(SgroupDrawing, BoundsHoldHooksAndLabelsWithAMargin) {
  // Hits and margins are measured in handle units, which the last zoom
  // drawn at changed: the unit of a fresh program.
  ResetHandleUnitForTest();
  TextTarget drawing;
  Sru m({{0, 0, 0, 400}, {500, 400, 500, 0}});
  CalcSgroupBounds(m.s, m.g);
  SkRect b = SkHeader(m.s, m.g)->bounds;
  EXPECT_LE(b.left, -30);
  EXPECT_LE(b.top, -30);
  EXPECT_GE(b.bottom, 430);
  SkRect label;
  int32_t l = -1;
  GetSgroupLabelRect(m.s, m.g, &l, &label);
  EXPECT_GE(b.right, label.right);
  SkRect br;
  GetSgroupBracketBounds(m.s, m.g, &br);
  EXPECT_EQ(br.left, 0);
  EXPECT_EQ(br.top, 0);
  EXPECT_EQ(br.right, 500);
  EXPECT_EQ(br.bottom, 400);
}

TEST(SgroupDrawing, BracketOverACrossingBondIsPickedOnlyByTheDataTool) {
  // Hits and margins are measured in handle units, which the last zoom
  // drawn at changed: the unit of a fresh program.
  ResetHandleUnitForTest();
  // Bracket 0 crosses bond 0-1 at x = 120.
  Sru m({{120, 100, 120, -100}, {600, -100, 600, 100}});
  int32_t bond = SkGetSgroupEntryBond(m.s, m.g, 0);
  SkBond* b = BondRec(m.s, bond);
  b->drawnEnd1 = {0, 0};
  b->drawnEnd2 = {240, 0};
  SkBond* other = BondRec(m.s, SkGetSgroupEntryBond(m.s, m.g, 1));
  other->drawnEnd1 = {480, 0};
  other->drawnEnd2 = {720, 0};
  EXPECT_EQ(FindBracketAtPoint(m.s, m.g, {120, 0}), 0);
  EXPECT_EQ(FindBracketAtPoint(m.s, m.g, {600, 50}), 1);
  EXPECT_EQ(FindBracketAtPoint(m.s, m.g, {300, 50}), -1);
  SetModalTool(1010);
  EXPECT_EQ(HitSgroup(m.s, m.g, {120, 0}), 1);
  SetModalTool(1000);
  EXPECT_EQ(HitSgroup(m.s, m.g, {120, 0}), 0);
  // Away from the bond the bracket is hit with any tool.
  EXPECT_EQ(HitSgroup(m.s, m.g, {120, 80}), 1);
  SetModalTool(0);
}

TEST(SgroupDrawing, SuperatomCrossMarkSitsAThirdAlongTheBond) {
  // Hits and margins are measured in handle units, which the last zoom
  // drawn at changed: the unit of a fresh program.
  ResetHandleUnitForTest();
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> c = AddChain(s, 3);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
  for (int32_t a : {c[1], c[2]}) s->items[a].flags |= kItemSelected;
  s->items[SkGetBondBetweenAtoms(s, c[1], c[2])].flags |= kItemSelected;
  int32_t g = CreateSgroupFromSelection(s, "X", kSgroupSuperatom);
  ASSERT_GE(g, 0);
  ComputeCrossMarks(s, g);
  SkPoint p1, p2;
  ASSERT_EQ(GetCrossMark(s, g, 0, &p1, &p2), 1);
  // Inner atom at 240, outer at 0: the mark crosses at (0 + 2*240) / 3.
  int32_t q = GetStdBondLengthInt() / 4;
  EXPECT_EQ(p1.x, 160);
  EXPECT_EQ(p2.x, 160);
  EXPECT_EQ(p1.y - p2.y == 2 * q || p2.y - p1.y == 2 * q, true);
  EXPECT_EQ(HitCrossMarks(s, g, {160, 0}), 1);
  EXPECT_EQ(HitCrossMarks(s, g, {0, 0}), 0);
  EXPECT_EQ(FindBracketAtPoint(s, g, {160, 0}), -1);
}

TEST(SgroupDrawing, ABondToALeavingGroupGetsNoCrossMark) {
  // A residue over atoms 1-2 of a chain 0-1-2-3, its attachment to atom 0
  // lettered; atom 0 is a leaving group or a plain atom.
  for (bool leaving : {false, true}) {
    SCOPED_TRACE(leaving ? "leaving group" : "plain atom");
    ResetHandleUnitForTest();
    SketchHolder s(NewSketch(16));
    std::vector<int32_t> c = AddChain(s, 3);
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
    s->items[c[0]].flags |= kItemSelected;
    int32_t lg = CreateSgroupFromSelection(s, "OH", kSgroupSuperatom);
    ASSERT_GE(lg, 0);
    if (leaving) SetSgroupClass(s, lg, 1);
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
    for (int32_t a : {c[1], c[2]}) s->items[a].flags |= kItemSelected;
    s->items[SkGetBondBetweenAtoms(s, c[1], c[2])].flags |= kItemSelected;
    int32_t g = CreateSgroupFromSelection(s, "Ala", kSgroupSuperatom);
    ASSERT_GE(g, 0);
    ASSERT_EQ(SkGetSgroupXBondCount(s, g), 1);
    SetAttachLetter(s, g, 0, 'A');
    ComputeCrossMarks(s, g);
    SkPoint p1, p2;
    ASSERT_EQ(GetCrossMark(s, g, 0, &p1, &p2), 1);
    if (leaving) {
      // Every crossing bond ends in a leaving group: entry 0 gets the
      // member mark down the left edge of its fragment, 50 units out.
      EXPECT_EQ(p1.x, p2.x);
      EXPECT_EQ(p1.x, -50);
      EXPECT_EQ(HitCrossMarks(s, g, {160, 0}), 0);
    } else {
      EXPECT_EQ(p1.x, 160);  // a third along the bond from atom 1
      EXPECT_EQ(HitCrossMarks(s, g, {160, 0}), 1);
    }
  }
}

TEST(SgroupDrawing, ConnectivityAndBracketEnds) {
  Sru m({{0, 0, 0, 400}, {500, 400, 500, 0}});
  char text[16];
  EXPECT_STREQ(GetSgroupConnectivityLabel(m.s, m.g, 0, text, 10), " ");
  EXPECT_STREQ(GetSgroupConnectivityLabel(m.s, m.g, 1, text, 10), "hh");
  EXPECT_STREQ(GetSgroupConnectivityLabel(m.s, m.g, 2, text, 10), "eu");
  EXPECT_STREQ(GetSgroupConnectivityLabel(m.s, m.g, 3, text, 10), "");
  SkSetSgroupType(m.s, m.g, 4);  // a monomer takes no connectivity
  EXPECT_STREQ(GetSgroupConnectivityLabel(m.s, m.g, 1, text, 10), "");
  SkPoint a, b;
  EXPECT_EQ(GetBracketLabelEnds(m.s, m.g, 2, &a, &b), 0);
  ASSERT_EQ(GetBracketLabelEnds(m.s, m.g, 0, &a, &b), 1);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(b.y, 400);
  EXPECT_EQ(a.x, 0);
  // Curved brackets place their labels at the hook tips.
  SkSgroupItem(m.s, m.g)->stateWord |= 1u << 2;
  SkSgroupItem(m.s, m.g)->bracketWidth = 10;
  ASSERT_EQ(GetBracketLabelEnds(m.s, m.g, 0, &a, &b), 1);
  EXPECT_EQ(a.x, 40);
  EXPECT_EQ(b.x, 40);
  SkRect scaled;
  ScaleBracket(0.5, {0, 0, 0, 400}, &scaled);
  EXPECT_EQ(scaled.top, 100);
  EXPECT_EQ(scaled.bottom, 300);
}

}  // namespace
