// The Arrow page: what a selection's arrows have in common, the head ends
// read from the two boxes, the style choice on headless lines, OK on a
// mixed selection.
#include "sketch/view/arrow_page.h"

#include "core/menus/popup_defs.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/arrow_objects.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>


namespace {

// Runs selected lines through the page's cycle: InitArrowPageState reads the selection into a
// shared state, a test changes that state directly or through ChooseArrowPageStyle, and
// ApplyArrowPage writes it back to the objects. The state lives outside the fixture, so each
// fixture test calls InitArrowPageState before reading it. The remaining tests need no sketch:
// they check how two boxes give a position, how popup choices map to styles, and the pixels of the
// popup's pictures.
class ArrowPageState_ : public ::testing::Test {
 protected:
  // Sets the selected flag itself, so the new line is part of what InitArrowPageState reads. Size
  // and units are equal by default, so two arrows differ only in what the test passes.
  int32_t Arrow(SkRect r, int32_t style, int32_t dir, int32_t length = 75, int32_t width = 34) {
    int32_t i = AddLineObj(s, r);
    SetObjArrowStyle(s, i, style);
    SetObjArrowDir(s, i, dir);
    SetObjArrowSize(s, i, length, width);
    SetObjArrowUnits(s, i, 0, 0);
    s->items[i].flags |= kItemSelected;
    return i;
  }
  SketchHolder s{NewSketch(8)};
};

TEST_F(ArrowPageState_, TwoStylesShowMixedAndOkKeepsBoth) {
  int32_t a = Arrow({0, 0, 500, 0}, 4, 1);
  int32_t b = Arrow({0, 300, 500, 300}, 10, 1);
  InitArrowPageState(s);
  const ArrowPageState* st = GetArrowPageStateForTest();
  EXPECT_EQ(st->kind, 1);
  EXPECT_EQ(st->styleState, kArrowFieldMixed);
  EXPECT_EQ(st->lengthState, kArrowFieldKnown);
  EXPECT_EQ(st->spacingState, kArrowFieldNotApplicable);
  // Nothing was chosen since the state was read, so the mixed style must be skipped; writing one
  // value to both lines would lose 4 or 10.
  ApplyArrowPage(s);
  EXPECT_EQ(GetObjArrowStyle(s, a), 4);
  EXPECT_EQ(GetObjArrowStyle(s, b), 10);
  EXPECT_EQ(GetObjArrowDir(s, a), 1);
}

TEST_F(ArrowPageState_, AHeadlessLineTakesTheFirstHeadsAtItsFinish) {
  int32_t l = AddLineObj(s, {0, 0, 500, 0});
  s->items[l].flags |= kItemSelected;
  InitArrowPageState(s);
  EXPECT_EQ(GetArrowPageStateForTest()->kind, 2);
  EXPECT_EQ(GetArrowPageStateForTest()->styleState, kArrowStyleHeadless);
  // Choice 2 is style 4. The line had no head, so direction 1 and the size 75 by 34 expected below
  // must come from the page.
  ChooseArrowPageStyle(ArrowStyleOfChoice(2));
  ApplyArrowPage(s);
  int32_t length = 0, width = 0;
  GetObjArrowSize(s, l, &length, &width);
  EXPECT_EQ(GetObjArrowStyle(s, l), 4);
  EXPECT_EQ(GetObjArrowDir(s, l), 1);
  EXPECT_EQ(length, 75);
  EXPECT_EQ(width, 34);
}

TEST_F(ArrowPageState_, NoStyleTakesTheHeadsAwayAndAnEquilibriumKeepsItsPosition) {
  int32_t a = Arrow({0, 0, 500, 0}, 4, 1);
  int32_t e = Arrow({0, 300, 500, 300}, 10, 4);
  SetObjArrowType(s, e, 4);
  InitArrowPageState(s);
  ArrowPageState* st = GetArrowPageStateForTest();
  // The first arrow's position is known; the equilibrium's does not apply.
  EXPECT_EQ(st->positionState, kArrowFieldKnown);
  // Position 3 means heads at both ends. It reaches the plain arrow only, as the equilibrium must
  // stay at 4.
  st->position = 3;
  ApplyArrowPage(s);
  EXPECT_EQ(GetObjArrowDir(s, a), 3);
  EXPECT_EQ(GetObjArrowDir(s, e), 4);
  // The argument is a style, not a popup choice: 0 is no head, which the popup lists as choice 1.
  ChooseArrowPageStyle(0);
  ApplyArrowPage(s);
  // The starting values differ from the expected ones, so a getter that wrote nothing would fail
  // the checks.
  int32_t lu = 0, wu = 0, length = 1, width = 1;
  GetObjArrowUnits(s, a, &lu, &wu);
  GetObjArrowSize(s, a, &length, &width);
  EXPECT_EQ(GetObjArrowStyle(s, a), 0);
  EXPECT_EQ(GetObjArrowDir(s, a), 0);
  EXPECT_EQ(length + width, 0);
  EXPECT_EQ(lu, 15);
  EXPECT_EQ(wu, 15);
}

TEST(ArrowPagePosition, TheTwoBoxesGiveThePosition) {
  struct Case {
    int32_t start, finish, position, state;
  };
  // A set start box adds 2 and a set finish box adds 1, so both give 3. A box at 2 counts as set
  // beside an empty one, but beside another nonzero box the result is mixed with position 0.
  const Case cases[] = {
      {0, 0, 0, kArrowFieldKnown}, {1, 0, 2, kArrowFieldKnown}, {0, 1, 1, kArrowFieldKnown},
      {1, 1, 3, kArrowFieldKnown}, {2, 0, 2, kArrowFieldKnown}, {0, 2, 1, kArrowFieldKnown},
      {2, 1, 0, kArrowFieldMixed}, {1, 2, 0, kArrowFieldMixed}, {2, 2, 0, kArrowFieldMixed},
  };
  for (const Case& c : cases) {
    int32_t state = -1;
    EXPECT_EQ(ArrowPositionFromBoxes(c.start, c.finish, &state), c.position) << c.start << c.finish;
    EXPECT_EQ(state, c.state) << c.start << c.finish;
  }
}

TEST(ArrowPageStyles, ChoicesAndStylesMapBothWays) {
  // Indexed by choice minus one: choice 7 is k = 6, style 10. Style 6 is not listed, so it maps to
  // choice 0.
  const int32_t styles[] = {0, 4, 1, 5, 2, 3, 10, 11, 12, 13, 14};
  for (int32_t k = 0; k < 11; ++k) {
    EXPECT_EQ(ArrowStyleOfChoice(k + 1), styles[k]);
    EXPECT_EQ(ArrowChoiceOfStyle(styles[k]), k + 1);
  }
  EXPECT_EQ(ArrowStyleOfChoice(0), -1);
  EXPECT_EQ(ArrowStyleOfChoice(12), -1);
  EXPECT_EQ(ArrowChoiceOfStyle(6), 0);
}

// The style popup's choices show pictures of their own heads: a filled
// head is ink where an outline or open head is hollow, and only the full
// heads have a lower barb.
TEST(ArrowPageStyles, EachChoiceShowsThePictureOfItsHead) {
  QELPopupInitDefs();
  int32_t def = QELPopupFindDef(kArrowStylePopup);
  ASSERT_GE(def, 0);
  QELPopupDef* d = qelPopupDef(def);
  ASSERT_EQ(d->count, 11);
  HDC dc = CreateCompatibleDC(0);
  std::set<std::vector<COLORREF>> pictures;
  for (int32_t n = 1; n <= 11; ++n) {
    // Choices count from 1, so with a count of 11 the last index is 11.
    const QELPopupItem& item = d->items[static_cast<size_t>(n)];
    ASSERT_EQ(item.kind, kQELPopupItemBitmap) << n;
    // GetPixel reads through the device context, so the bitmap must be selected first. The old one
    // is put back before the next round and before DeleteDC.
    HGDIOBJ old = SelectObject(dc, item.bitmap);
    std::vector<COLORREF> px;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) px.push_back(GetPixel(dc, x, y));
    int32_t style = ArrowStyleOfChoice(n);
    bool filled = style == 1 || style == 4 || style == 10 || style == 11;
    bool full = style >= 1 && style <= 5;
    // This pixel lies above the shaft's row 8, inside the head; the next one, at row 10, is inked
    // only by a lower barb.
    EXPECT_EQ(GetPixel(dc, 15, 6) == RGB(0, 0, 0), filled) << n;
    EXPECT_EQ(GetPixel(dc, 16, 10) == RGB(0, 0, 0), full) << n;
    // Every choice shows a shaft.
    EXPECT_EQ(GetPixel(dc, 4, 8), RGB(0, 0, 0)) << n;
    pictures.insert(px);
    SelectObject(dc, old);
  }
  DeleteDC(dc);
  // The set drops duplicates, so 11 entries prove that no two choices share a picture.
  EXPECT_EQ(pictures.size(), 11u);
  QELPopupFreeDefs();
}

}  // namespace
