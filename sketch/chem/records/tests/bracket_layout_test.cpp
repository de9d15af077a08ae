// Placing brackets: defaults across crossing bonds, the movement
// tolerance, nested sizes, shared brackets split and merged back, stacks
// of brackets on one bond, and brackets around uncrossed S-groups.
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/bracket_shape.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/chem/records/tests/text_target.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/chem/records/tests/sgroup_fixtures.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/geometry_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {



SkRect BracketOf(Sketch* s, int32_t g, int32_t i) {
  SkRect r{};
  SkGetSgroupBracket(s, g, i, &r);
  return r;
}

int32_t Length(const SkRect& r) {
  return static_cast<int32_t>(std::lround(std::hypot(double(r.right) - r.left, double(r.bottom) - r.top)));
}

TEST(BracketLayout, DefaultBracketsCrossEachBondAtItsMiddleFacingIn) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 4);
  int32_t g = FindByNumber(s, Bracket(s, {c[1], c[2]}));
  ASSERT_EQ(SkGetSgroupXBondCount(s, g), 2);
  ASSERT_EQ(SkGetSgroupBracketCount(s, g), 0);
  SetDefaultBrackets(s, g);
  ASSERT_EQ(SkGetSgroupBracketCount(s, g), 2);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SkGetSgroupXBondBracket(s, g, i), i);
    int32_t bond = SkGetSgroupEntryBond(s, g, i);
    SkRect r = BracketOf(s, g, i);
    SkPoint m;
    ASSERT_TRUE(GetItemMidPoint(s, bond, &m));
    EXPECT_EQ(r.left, m.x);
    EXPECT_EQ(r.right, m.x);
    EXPECT_EQ(std::abs(r.bottom - r.top), 360);
    EXPECT_EQ((r.top + r.bottom) / 2, m.y);
    // The inside faces the S-group.
    EXPECT_EQ(BracketInnerAtom(s, bond, r), SkGetSgroupEntryAtom(s, g, i));
  }
  EXPECT_NE(s->items[g].flags & kItemChanged, 0u);
}

TEST(BracketLayout, AxisClassCountsDiagonalsAsHorizontal) {
  SketchHolder s(NewSketch(16));
  int32_t a = AddAtomObj(s, {0, 0});
  struct {
    SkPoint p;
    int32_t cls;
  } cases[] = {{{240, 0}, 1}, {{100, 100}, 1}, {{-100, 100}, 1}, {{99, 100}, 2}, {{0, -240}, 2}};
  for (const auto& k : cases) {
    int32_t b = AddBondObj(s, 1, a, AddAtomObj(s, k.p));
    EXPECT_EQ(BondAxisClass(s, b), k.cls) << k.p.x << "," << k.p.y;
  }
}

TEST(BracketLayout, MovesOfAtMostFiveUnitsAreNotStored) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 4);
  int32_t g = FindByNumber(s, Bracket(s, {c[1], c[2]}));
  SkAddSgroupBracket(s, g, {100, -100, 100, 100});
  s->items[g].flags &= ~kItemChanged;
  EXPECT_EQ(SetBracketIfMoved(s, g, 0, {105, -95, 95, 105}), 0);
  EXPECT_EQ(BracketOf(s, g, 0).left, 100);
  EXPECT_EQ(s->items[g].flags & kItemChanged, 0u);
  EXPECT_EQ(SetBracketIfMoved(s, g, 0, {106, -100, 100, 100}), 1);
  EXPECT_EQ(BracketOf(s, g, 0).left, 106);
  EXPECT_NE(s->items[g].flags & kItemChanged, 0u);
  // A bracket number past the count is refused.
  EXPECT_EQ(SetBracketIfMoved(s, g, 3, {0, 0, 500, 500}), 0);
}

TEST(BracketLayout, EnclosingSgroupBracketsStandOutByAFixedAmount) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 6);
  int32_t inner = Bracket(s, {c[2], c[3]});
  int32_t outer = Bracket(s, {c[1], c[2], c[3], c[4]}, 7);
  SetDefaultBracketsOfMarked(s, 0);
  LayoutBrackets(s, 0, 0, kLayoutSize | kLayoutAlign);
  int32_t gi = FindByNumber(s, inner), go = FindByNumber(s, outer);
  int32_t base = GetBracketLength();
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(Length(BracketOf(s, gi, i)), base, 2);
    EXPECT_NEAR(Length(BracketOf(s, go, i)), base + 72, 2);
  }
}

// With the scale option lengths follow the drawing's bonds against the
// default bond length of 198.4248 units.
TEST(BracketLayout, TheScaleOptionScalesByTheAverageBondLength) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 4);
  int32_t g = FindByNumber(s, Bracket(s, {c[1], c[2]}));
  SetDefaultBracketsOfMarked(s, 0);
  int32_t plain = GetBracketLength();
  LayoutBrackets(s, 0, 0, kLayoutSize | kLayoutScale);
  EXPECT_DOUBLE_EQ(GetBracketLayoutScaleForTest(), 1.0);  // set back after the pass
  int32_t want = static_cast<int32_t>(GetAverageBondLength(s, 0) / 198.4248 * plain);
  ASSERT_NE(want, plain);
  for (int32_t i = 0; i < 2; ++i) EXPECT_NEAR(Length(BracketOf(s, g, i)), want, 2);
}

TEST(BracketLayout, OneBracketAlwaysTakesThePlainLength) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 4);
  int32_t g = FindByNumber(s, Bracket(s, {c[1], c[2]}));
  SkAddSgroupBracket(s, g, {120, -20, 120, 20});
  uint32_t bit = AllocClearedTempFlag(s, 0);
  EXPECT_EQ(SizeSgroupBrackets(s, g, bit, 0, 0, nullptr, -1), 1);
  FreeTempFlagBit(bit);
  EXPECT_NEAR(Length(BracketOf(s, g, 0)), GetBracketLength(), 2);
}

TEST(BracketLayout, ThreeSgroupsOnOneBondStandOutermostNearestTheOuterAtom) {
  SketchHolder s(NewSketch(48));
  std::vector<int32_t> c = AddChain(s, 5);
  int32_t n1 = Bracket(s, {c[1]}, 17);
  int32_t n2 = Bracket(s, {c[1], c[2]}, 17);
  int32_t n3 = Bracket(s, {c[1], c[2], c[3]}, 17);
  SetDefaultBracketsOfMarked(s, 0);
  LayoutBrackets(s, 0, 0, kLayoutSize | kLayoutAlign);
  int32_t bond = SkGetBondBetweenAtoms(s, c[0], c[1]);
  // Evenly between the atoms at 0 and 240: outermost first.
  const int32_t want[3] = {180, 120, 60};
  const int32_t numbers[3] = {n1, n2, n3};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    int32_t g = FindByNumber(s, numbers[k]);
    int32_t r = FindBracketForBond(s, g, s, bond, c[1]);
    ASSERT_GE(r, 0);
    SkRect br = BracketOf(s, g, r);
    EXPECT_EQ(br.left, want[k]);
    EXPECT_EQ(br.right, want[k]);
    EXPECT_EQ(BracketInnerAtom(s, bond, br), c[1]);
  }
  // The walk along the bond meets them outermost first from atom 0.
  int32_t cursor = -1, sign = 0;
  EXPECT_EQ(NextSgroupOnBond(s, bond, c[1], &cursor, &sign), FindByNumber(s, n3));
  EXPECT_EQ(sign, 1);
  EXPECT_EQ(NextSgroupOnBond(s, bond, c[1], &cursor, &sign), FindByNumber(s, n2));
  EXPECT_EQ(NextSgroupOnBond(s, bond, c[1], &cursor, &sign), FindByNumber(s, n1));
  EXPECT_EQ(NextSgroupOnBond(s, bond, c[1], &cursor, &sign), -1);
}

// Two parallel chains with one S-group over their middle atoms: each
// bracket crosses two bonds.
TEST(BracketLayout, SharedBracketSplitsForThePassAndMergesBack) {
  SketchHolder s(NewSketch(48));
  std::vector<int32_t> top = AddChain(s, 3, 0, 0);
  std::vector<int32_t> bottom = AddChain(s, 3, 0, 240);
  int32_t g = FindByNumber(s, Bracket(s, {top[1], bottom[1]}));
  ASSERT_EQ(SkGetSgroupXBondCount(s, g), 4);
  SkAddSgroupBracket(s, g, {120, 400, 120, -160});
  SkAddSgroupBracket(s, g, {360, -160, 360, 400});
  for (int32_t k = 0; k < 4; ++k) {
    int32_t b = SkGetSgroupEntryBond(s, g, k);
    SkSetSgroupXBondBracket(s, g, k, FindCrossingBracket(s, g, s, b, -1, 0));
  }
  SplitSharedBrackets(s);
  EXPECT_EQ(SkGetSgroupBracketCount(s, g), 4);
  // Every bond has a bracket of its own, crossing it.
  for (int32_t k = 0; k < 4; ++k) {
    int32_t r = SkGetSgroupXBondBracket(s, g, k);
    ASSERT_GE(r, 0);
    EXPECT_EQ(GetBracketBonds(s, g, r, nullptr, 0), 1);
    EXPECT_EQ(FindCrossingBracket(s, g, s, SkGetSgroupEntryBond(s, g, k), -1, r), r);
  }
  MergeSplitBrackets(nullptr);
  ASSERT_EQ(SkGetSgroupBracketCount(s, g), 2);
  for (int32_t k = 0; k < 4; ++k) {
    int32_t r = SkGetSgroupXBondBracket(s, g, k);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 2);
    int32_t b = SkGetSgroupEntryBond(s, g, k);
    EXPECT_EQ(FindCrossingBracket(s, g, s, b, SkGetSgroupEntryAtom(s, g, k), 0), r);
    SkRect br = BracketOf(s, g, r);
    EXPECT_EQ(br.left, br.right);  // axis-parallel again
  }
  // A whole pass leaves the same picture.
  LayoutBrackets(s, 0, 0, kLayoutSize | kLayoutAlign);
  EXPECT_EQ(SkGetSgroupBracketCount(s, g), 2);
}

// A merged bracket leaning less than 1 in 20 from an axis is made
// axis-parallel; one leaning more keeps its slant.
TEST(BracketLayout, AMergedBracketSnapsToTheAxisOnlyWithinOneInTwenty) {
  struct SnapCase {
    int32_t offset;  // x shift of one half: the slant is offset in 240
    bool snapped;
  } cases[] = {{10, true}, {15, false}};
  for (const SnapCase& sc : cases) {
    SCOPED_TRACE(sc.offset);
    SketchHolder s(NewSketch(48));
    std::vector<int32_t> top = AddChain(s, 3, 0, 0);
    std::vector<int32_t> bottom = AddChain(s, 3, 0, 240);
    int32_t g = FindByNumber(s, Bracket(s, {top[1], bottom[1]}));
    SkAddSgroupBracket(s, g, {120, 400, 120, -160});
    SkAddSgroupBracket(s, g, {360, -160, 360, 400});
    for (int32_t k = 0; k < 4; ++k) {
      int32_t b = SkGetSgroupEntryBond(s, g, k);
      SkSetSgroupXBondBracket(s, g, k, FindCrossingBracket(s, g, s, b, -1, 0));
    }
    SplitSharedBrackets(s);
    ASSERT_EQ(SkGetSgroupBracketCount(s, g), 4);
    // The half of bracket 0 split off on the bottom chain's bond.
    int32_t half = -1;
    for (int32_t r = 2; r < 4; ++r) {
      SkRect br = BracketOf(s, g, r);
      if (br.left == 120 && br.right == 120) half = r;
    }
    ASSERT_GE(half, 0);
    SkRect h = BracketOf(s, g, half);
    SkSetSgroupBracket(s, g, half, {h.left + sc.offset, h.top, h.right + sc.offset, h.bottom});
    MergeSplitBrackets(nullptr);
    ASSERT_EQ(SkGetSgroupBracketCount(s, g), 2);
    SkRect merged = BracketOf(s, g, 0);
    EXPECT_EQ(merged.left == merged.right, sc.snapped) << merged.left << " " << merged.right;
  }
}

TEST(BracketLayout, UncrossedSgroupIsEnclosedByTwoBracketsOnly) {
  TextTarget text;
  for (int32_t count : {2, 3}) {
    SCOPED_TRACE(count);
    SketchHolder s(NewSketch(32));
    std::vector<int32_t> c = AddChain(s, 3, 1000, 500);
    int32_t g = FindByNumber(s, Bracket(s, c, 14));
    ASSERT_EQ(SkGetSgroupXBondCount(s, g), 0);
    for (int32_t i = 0; i < count; ++i) SkAddSgroupBracket(s, g, {0, 0, 0, 10});
    LayoutBrackets(s, 0, 0, kLayoutDefault);
    SkRect b0 = BracketOf(s, g, 0), b1 = BracketOf(s, g, 1);
    if (count == 3) {
      EXPECT_EQ(b0.left, 0);
      EXPECT_EQ(b1.bottom, 10);
      continue;
    }
    EXPECT_LE(b0.left, 1000);
    EXPECT_EQ(b0.left, b0.right);
    EXPECT_LT(b0.top, b0.bottom);  // left bracket runs down
    EXPECT_GE(b1.left, 1480);
    EXPECT_GT(b1.top, b1.bottom);  // right bracket runs up
    EXPECT_EQ(1000 - b0.left, b1.left - 1480);
    // Curved brackets stand further out by 90 % of their hook depth.
    SkSgroupItem(s, g)->stateWord |= 1u << 2;
    SkSgroupItem(s, g)->bracketWidth = 10;
    LayoutBrackets(s, 0, 0, kLayoutDefault);
    SkRect c0 = BracketOf(s, g, 0);
    int32_t depth = static_cast<int32_t>(0.9 * GetBracketHookDepth(s, g, {b0.left, b0.top}, {b0.right, b0.bottom}));
    EXPECT_NEAR(b0.left - c0.left, depth, 6);
    // Deeper hooks move the bracket out by 90 % of the extra depth (the
    // gap does not change with the hooks); both moves are past the
    // 5-unit tolerance.
    SkSgroupItem(s, g)->bracketWidth = 50;
    LayoutBrackets(s, 0, 0, kLayoutDefault);
    SkRect half = BracketOf(s, g, 0);
    SkSgroupItem(s, g)->bracketWidth = 100;
    LayoutBrackets(s, 0, 0, kLayoutDefault);
    SkRect full = BracketOf(s, g, 0);
    int32_t deeper = static_cast<int32_t>(0.9 * GetBracketHookDepth(s, g, {half.left, half.top}, {half.right, half.bottom}));
    SkSgroupItem(s, g)->bracketWidth = 50;
    int32_t shallow = static_cast<int32_t>(0.9 * GetBracketHookDepth(s, g, {half.left, half.top}, {half.right, half.bottom}));
    ASSERT_GT(deeper - shallow, 6);
    EXPECT_NEAR(half.left - full.left, deeper - shallow, 2);
  }
}

TEST(BracketLayout, OneCrossingBondGetsAFacingPairOfBrackets) {
  // The S-group holds the end of a chain: one crossing bond, no brackets.
  TextTarget text;
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 4);
  int32_t g = FindByNumber(s, Bracket(s, {c[1], c[2], c[3]}));
  ASSERT_EQ(SkGetSgroupXBondCount(s, g), 1);
  SetDefaultBrackets(s, g);
  ASSERT_EQ(SkGetSgroupBracketCount(s, g), 2);
  EXPECT_EQ(SkGetSgroupXBondBracket(s, g, 0), 0);
  SkRect b0 = BracketOf(s, g, 0), b1 = BracketOf(s, g, 1);
  EXPECT_EQ(b0.left, 120);
  // The second bracket stands beyond the last atom (720), facing the first.
  EXPECT_GT(b1.left, 720);
  EXPECT_EQ(b1.left, b1.right);
  EXPECT_EQ(b1.top, b0.bottom);
  EXPECT_EQ(b1.bottom, b0.top);
  EXPECT_EQ(PointSideOfLine({600, 0}, {b1.left, b1.top}, {b1.right, b1.bottom}), 1);
  // Alignment keeps them facing: the second mirrors the first.
  LayoutBrackets(s, 0, 0, kLayoutSize | kLayoutAlign);
  b0 = BracketOf(s, g, 0);
  b1 = BracketOf(s, g, 1);
  EXPECT_EQ(b1.top, b0.bottom);
  EXPECT_EQ(b1.bottom, b0.top);
}

TEST(BracketLayout, BadBracketNumbersAndZeroLengthBracketsAreHarmless) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 4);
  int32_t g = FindByNumber(s, Bracket(s, {c[1], c[2]}));
  SkAddSgroupBracket(s, g, {5, 5, 5, 5});
  SkAddSgroupBracket(s, g, {0, 0, 0, 0});
  SkSgroupItem(s, g)->slots[0].xbondBracket = 90;  // past the count
  SkSgroupItem(s, g)->slots[1].xbondBracket = -7;
  LayoutBrackets(s, 0, 0, kLayoutDefault);
  SplitSharedBrackets(s);
  MergeSplitBrackets(nullptr);
  SetDefaultBrackets(s, g);
  EXPECT_EQ(SkGetSgroupBracketCount(s, g), 2);
}

TEST(BracketLayout, WithoutAFreeFlagBitNothingMoves) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 4);
  int32_t g = FindByNumber(s, Bracket(s, {c[1], c[2]}));
  SkAddSgroupBracket(s, g, {100, -300, 100, 300});
  SkAddSgroupBracket(s, g, {620, 300, 620, -300});
  for (int32_t k = 0; k < 2; ++k) SkSetSgroupXBondBracket(s, g, k, k);
  std::vector<uint32_t> held;
  for (uint32_t bit = AllocTempFlagBit(); bit; bit = AllocTempFlagBit()) held.push_back(bit);
  LayoutBrackets(s, 0, 0, kLayoutDefault);
  for (uint32_t bit : held) FreeTempFlagBit(bit);
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(AtomRec(s, c[k])->xInt, 240 * k);
  EXPECT_EQ(BracketOf(s, g, 0).top, -300);
  EXPECT_EQ(BracketOf(s, g, 1).left, 620);
}

}  // namespace

namespace {

// Bonds drawn from atom centre to atom centre (no labels shorten them).
void DrawnEndsAtAtoms(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjBond) continue;
    SkBond* b = SkBondItem(s, i);
    b->drawnEnd1 = SkGetAtomPoint(s, b->atom1);
    b->drawnEnd2 = SkGetAtomPoint(s, b->atom2);
  }
}

// With room to fit the stack on the drawn bond the inside fragment is
// pushed along the bond, lengthening it; with room enough nothing moves.
TEST(BracketLayout, ATooShortCrossingBondIsLengthenedByPushingTheInsideFragment) {
  TextTarget text;
  for (int32_t step : {20, 2000}) {
    SCOPED_TRACE(step);
    SketchHolder s(NewSketch(32));
    std::vector<int32_t> c;
    for (int32_t i = 0; i < 3; ++i) {
      c.push_back(AddAtomObj(s, {step * i, 50}));
      if (i > 0) AddBondObj(s, 1, c[i - 1], c[i]);
    }
    int32_t g = FindByNumber(s, Bracket(s, {c[1], c[2]}));
    SetDefaultBrackets(s, g);
    DrawnEndsAtAtoms(s);
    LayoutSgroupBrackets(s, g, kLayoutDefault);
    SkPoint a0 = SkGetAtomPoint(s, c[0]), a1 = SkGetAtomPoint(s, c[1]), a2 = SkGetAtomPoint(s, c[2]);
    EXPECT_EQ(a0.x, 0) << "the outside atom stays";
    EXPECT_EQ(a1.y, 50);
    EXPECT_EQ(a2.x - a1.x, step) << "the fragment moves whole";
    SkRect b0 = BracketOf(s, g, 0);
    EXPECT_GT(b0.left, a0.x);
    EXPECT_LT(b0.left, a1.x) << "the bracket stands on the bond";
    if (step == 2000)
      EXPECT_EQ(a1.x, step) << "room enough: nothing moves";
    else
      EXPECT_GT(a1.x, step) << "too short: the bond is lengthened";
  }
}

// A crossing bond on a ring with the fragment cannot be lengthened: the
// brackets are spaced on it and no atom moves.
TEST(BracketLayout, ACrossingBondOnARingIsNeverLengthened) {
  TextTarget text;
  SketchHolder s(NewSketch(48));
  std::vector<int32_t> ring;
  for (int32_t k = 0; k < 6; ++k) {
    double t = k * 3.14159265358979 / 3;
    ring.push_back(AddAtomObj(s, {static_cast<int32_t>(std::lround(400 + 20 * std::cos(t))),
                                  static_cast<int32_t>(std::lround(400 + 20 * std::sin(t)))}));
    if (k > 0) AddBondObj(s, 1, ring[k - 1], ring[k]);
  }
  AddBondObj(s, 1, ring[5], ring[0]);
  std::vector<SkPoint> before;
  for (int32_t a : ring) before.push_back(SkGetAtomPoint(s, a));
  int32_t g = FindByNumber(s, Bracket(s, {ring[0], ring[1], ring[2]}));
  ASSERT_EQ(SkGetSgroupXBondCount(s, g), 2);
  SetDefaultBrackets(s, g);
  DrawnEndsAtAtoms(s);
  LayoutSgroupBrackets(s, g, kLayoutDefault);
  for (size_t k = 0; k < ring.size(); ++k) {
    EXPECT_EQ(SkGetAtomPoint(s, ring[k]).x, before[k].x) << k;
    EXPECT_EQ(SkGetAtomPoint(s, ring[k]).y, before[k].y) << k;
  }
}

}  // namespace
