// Rectangle scaling with attributes, texts and z, fitting to the window or
// a box, bond-length normalisation and the form-box setting.
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/styledtext/edit_text.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/change_tracking.h"
#include "sketch/geometry/display_reset.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/grouping.h"
#include "sketch/geometry/scaling.h"
#include "sketch/tools/settings_services.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/view/arrowhead_table.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/grid.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// What the settings were offered after a fit.
double g_offered = 0;
// Counts the calls as well as keeping the value, so a test can tell a fit that offered nothing
// from one that offered a factor, and can catch an offer made twice.
int32_t g_offerCount = 0;

// The offerScale hook captures nothing, so it reports through the two globals above. SetUp zeroes
// them before each test because they outlive the fixture object.
class ScalingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_offered = 0;
    g_offerCount = 0;
    DrawSettingsServices services;
    services.offerScale = [](Sketch*, double factor) {
      g_offered = factor;
      ++g_offerCount;
      return 0;
    };
    SetDrawSettingsServices(&services);
    // Texts made from strings take the default style; sizes tell looks
    // apart through their pixel size at the device resolution.
    QELSetRes(96, 96);
    QELEditTextStyle("Arial", 120, 0);
  }
  // The services pointer and the interactive scaling switch outlive a test. Resetting both here
  // also covers a test that stops at a failed assertion while the switch is on.
  void TearDown() override {
    SetDrawSettingsServices(nullptr);
    SetInteractiveScaling(0);
  }
};

// Sizes count ten to a point: 120 is 12 points. TextSize reads the same unit back.
void SetTextSize(QELGlobalHandle text, int32_t size) { QELEditTextRestyleFromHdl(text, "", size, 0, 0); }

int32_t TextSize(QELGlobalHandle text) {
  int32_t size = -1;
  QELEditTextGetStyleFromHdl(text, nullptr, &size, nullptr, nullptr);
  return size;
}

// Fills the record by position, and the record takes attrs and text before the factor, unlike the
// parameters here. The rectangles and the factor are kept as pointers, so the variables passed in
// must stay alive until the scaling call has returned.
SkScaleSpec Spec(const SkRect* from, const SkRect* to, const double* f, int attrs, int text, int keepMin) {
  return SkScaleSpec{from, to, attrs, text, f, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, keepMin};
}

// Target and source half sides are both 250, so the factor is 501/501 = 1. The atom and the text
// size must come back exactly, with no rounding drift.
TEST_F(ScalingTest, EqualSquaresLeaveCoordinatesTextAndFactorAlone) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddAtomObj(s, {130, 170});
  QELGlobalHandle text = EditTextFromStr("abc");
  int32_t t = AddTextObj(s, {0, 0, 100, 50}, text);
  SetTextSize(text, 120);
  ScaleSketchAround(s, 100, 100, 250, 250, 0);
  EXPECT_EQ(AtomRec(s, a)->xInt, 130);
  EXPECT_EQ(AtomRec(s, a)->yInt, 170);
  EXPECT_EQ(TextSize(GetTextObjText(s, t)), 120);
  SkRect from = {0, 0, 500, 500};
  EXPECT_DOUBLE_EQ(ScaleFactorOf(from, from), 1.0);
}

// The rectangles shrink about tenfold, so size 120 becomes about 12, which rounds to one whole
// point, 10. With keepMin set the plus sign stops at 80 instead.
TEST_F(ScalingTest, PlusSignKeepsSizeEightyOnlyWithTheMinimumFlag) {
  for (int keepMin = 0; keepMin < 2; ++keepMin) {
    SketchHolder s(NewSketch(2));
    QELGlobalHandle text = EditTextFromStr("+");
    int32_t t = AddTextObj(s, {0, 0, 100, 100}, text);
    SetTextPlusFlag(s, t, 1);
    SetTextSize(text, 120);
    SkRect from = {0, 0, 999, 999}, to = {0, 0, 99, 99};
    double f = ScaleFactorOf(to, from);
    ScaleObj(s, t, Spec(&from, &to, &f, 1, 1, keepMin));
    // Sizes are rounded to whole points.
    EXPECT_EQ(TextSize(GetTextObjText(s, t)), keepMin ? 80 : 10);
  }
}

// With attributes on but text off, the box still follows the rectangles, so its right edge goes
// from 100 to 200, while the font stays at 120.
TEST_F(ScalingTest, TextsNotScaledBecomeFixedBoxes) {
  SketchHolder s(NewSketch(2));
  QELGlobalHandle text = EditTextFromStr("abc");
  int32_t t = AddTextObj(s, {0, 0, 100, 100}, text);
  SetTextSize(text, 120);
  SkRect from = {0, 0, 100, 100}, to = {0, 0, 200, 200};
  double f = 2;
  ScaleObj(s, t, Spec(&from, &to, &f, 1, 0, 0));
  // Compares the whole flag word, so the test also fails if some other flag is left set beside
  // 0x2000.
  EXPECT_EQ(QELEditTextGetFlags(text), 0x2000u);
  EXPECT_EQ(TextSize(text), 120);
  SkRect r;
  GetObjBounds(s, t, &r);
  EXPECT_EQ(r.right, 200);
}

// The third point starts at x = 100. Doubling both sides must move it, while the 200 x 100 and 100
// x 300 targets each leave one direction unstretched and must leave it at 100.
TEST_F(ScalingTest, CircularArcChangesOnlyWhenStretchedInBothDirections) {
  const SkPoint pts[3] = {{0, 50}, {50, 0}, {100, 50}};
  struct Case {
    SkRect to;
    bool changes;
  };
  const Case cases[] = {{{0, 0, 200, 200}, true}, {{0, 0, 200, 100}, false}, {{0, 0, 100, 300}, false}};
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(2));
    int32_t arc = AddCircArcObj(s, pts, {0, 0, 100, 100});
    // A negative index means that the item was not added; it must not reach ScaleObj or the record
    // lookup.
    ASSERT_GE(arc, 0);
    SkRect from = {0, 0, 100, 100};
    double f = ScaleFactorOf(c.to, from);
    ScaleObj(s, arc, Spec(&from, &c.to, &f, 0, 0, 0));
    EXPECT_EQ(SkRec<SkGraphicRec>(s, arc)->circArc[2].x != 100, c.changes) << c.to.right << "x" << c.to.bottom;
  }
}

// Both atoms share x and y and differ in z alone, 100 and 300, so their centre is z = 200 and the
// half extent is 100. The factor is (2*200+1)/(2*100+1) = 401/201, which makes the new half extent
// 199.5 before truncation.
TEST_F(ScalingTest, ScalingAboutACentreScalesZAboutTheAtomsCentre) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddAtomObj(s, {0, 0});
  int32_t b = AddAtomObj(s, {0, 0});
  const double za[3] = {0, 0, 100}, zb[3] = {0, 0, 300};
  SkSetAtomXYZ(s, a, za);
  SkSetAtomXYZ(s, b, zb);
  ScaleSketchAround(s, 0, 0, 200, 100, 0);
  // Boxes of half side 100 and trunc(199.5) about z 200.
  EXPECT_EQ(AtomRec(s, a)->zInt, 1);
  // The atoms lie on the two faces of the source box and so land on the faces of the target box:
  // 200 - 199 = 1 and 200 + 199 = 399. An exact doubling would have given 0 and 400.
  EXPECT_EQ(AtomRec(s, b)->zInt, 399);
}

TEST_F(ScalingTest, AttributeScalersOfFontsAndThreeDFeatures) {
  SketchHolder s(NewSketch(4));
  int32_t chiral = AddChiralObj(s, 10, 10);
  AddDefaultFont();  // index 0 stands for the default font
  FontSpec font{};
  std::snprintf(font.faceName, sizeof font.faceName, "%s", "Arial");
  font.fontSize = 100;
  int32_t idx = AddFontToTable(&font);
  // A result of 0 would mean the default font and a negative one a failure, so the scaling below
  // needs a row of at least 1.
  ASSERT_GE(idx, 1);
  SetObjFontIndex(s, chiral, idx);
  // The scaled font gets a table index of its own, which is both returned and stored on the item.
  // The size goes from 100 to 100 * 1.5 = 150.
  int32_t scaled = ScaleObjFont(s, chiral, 1.5);
  FontSpec got{};
  ASSERT_TRUE(GetTableFont(scaled, &got));
  EXPECT_EQ(got.fontSize, 150);
  EXPECT_EQ(GetObjFontIndex(s, chiral), scaled);

  int32_t point = InsertObjOfType(s, 48);
  int32_t sphere = InsertObjOfType(s, 63);
  ASSERT_GE(point, 0);
  ASSERT_GE(sphere, 0);
  SkRec<Sk3DObject>(s, point)->distance = 2;
  SkRec<Sk3DObject>(s, point)->drawDistance = 3;
  // Only element 0 is set here, while the check below reads element 1: the doubled radius, 5 * 2 =
  // 10, is expected there.
  SkRec<Sk3DObject>(s, sphere)->exclusionRadius[0] = 5;
  Scale3DAttributes(s, point, 2);
  Scale3DAttributes(s, sphere, 2);
  EXPECT_DOUBLE_EQ(SkRec<Sk3DObject>(s, point)->distance, 4);
  EXPECT_DOUBLE_EQ(SkRec<Sk3DObject>(s, point)->drawDistance, 6);
  EXPECT_DOUBLE_EQ(SkRec<Sk3DObject>(s, sphere)->exclusionRadius[1], 10);
}

// Attributes and text are both off in the spec, which makes this a geometry-only scaling. While
// the switch is on, ScaleObj leaves its factor where GetInteractiveScale can fetch it.
TEST_F(ScalingTest, InteractiveScalingRecordsTheFactorOfGeometryOnlyScalings) {
  SketchHolder s(NewSketch(2));
  int32_t a = AddAtomObj(s, {100, 100});
  SkRect from = {0, 0, 100, 100}, to = {0, 0, 300, 300};
  double f = ScaleFactorOf(to, from);
  SetInteractiveScaling(1);
  ScaleObj(s, a, Spec(&from, &to, &f, 0, 0, 0));
  double got = 0;
  EXPECT_EQ(GetInteractiveScale(&got), 1);
  EXPECT_DOUBLE_EQ(got, f);
  SetInteractiveScaling(0);
  EXPECT_EQ(GetInteractiveScale(&got), 0);
  // The variable still held f from the first query, so reading 1.0 shows that the getter writes
  // its output even when it returns 0. A caller may then multiply by it without checking the
  // result.
  EXPECT_DOUBLE_EQ(got, 1.0);
}

TEST_F(ScalingTest, FitToWindowFillsTheInsetVisibleAreaAndOffersTheFactor) {
  // A window showing 7200 x 5400 virtual units on 720 x 540 pixels; the
  // visible area starts one pixel in.
  TestSketchWindow window;
  // 720 pixels cover 7200 units, so one pixel is 10 units; this is why the visible area starts at
  // (10, 10).
  window.record()->local_rect = {0, 0, 720, 540};
  window.record()->virtual_rect = {0, 0, 7200, 5400};
  window.data()->clientRect = {0, 0, 720, 540};
  window.data()->pageVirtualRect = {0, 0, 7200, 5400};
  SketchHolder s(NewSketch(2));
  int32_t r = AddRectObj(s, {0, 0, 1000, 500});
  // Bounds are computed inside the window's drawing bracket.
  BeginSketchDrawing();
  // The fit works from the stored bounds, so they must be brought up to date before
  // FitSketchToWindow runs.
  RecalcChangedBounds(s);
  FitSketchToWindow(s);
  EndSketchDrawing();
  SkRect g;
  GetObjBounds(s, r, &g);
  // The visible (10, 10)-(7200, 5390) brought to the aspect of the
  // rectangle's bounds (its geometry and a margin of 25 units), inset by
  // 45, brought to that aspect again; the rectangle fills it.
  EXPECT_EQ(g.left, 123);
  // The result is centred on (3600, 2700). The width grows from 1000 to 6954 and the height from
  // 500 to 3616, about 6.95 and 7.23 times, so neither ratio equals the single factor offered
  // below.
  EXPECT_EQ(g.top, 892);
  EXPECT_EQ(g.right, 7077);
  EXPECT_EQ(g.bottom, 4508);
  EXPECT_EQ(g_offerCount, 1);
  EXPECT_NEAR(g_offered, 7.214946, 1e-9);
}

// No TestSketchWindow is created here. The fit must then return without touching the geometry and
// without offering a factor to the settings.
TEST_F(ScalingTest, FitToWindowLeavesTheSketchAloneWithoutAWindow) {
  SketchHolder s(NewSketch(2));
  int32_t r = AddRectObj(s, {0, 0, 1000, 500});
  RecalcChangedBounds(s);
  FitSketchToWindow(s);
  SkRect g;
  GetObjBounds(s, r, &g);
  EXPECT_EQ(g.right, 1000);
  EXPECT_EQ(g_offerCount, 0);
}

// The return value tells whether anything was scaled. A 1000 x 500 drawing already fits into 5000
// x 5000, so the first call gives 0 and enlarges nothing.
TEST_F(ScalingTest, FitIntoRectOnlyShrinks) {
  ScopedVirtualDrawing drawing;
  SketchHolder s(NewSketch(2));
  int32_t r = AddRectObj(s, {0, 0, 1000, 500});
  RecalcChangedBounds(s);
  EXPECT_EQ(FitSketchIntoRect(s, {0, 0, 5000, 5000}), 0);
  SkRect g;
  GetObjBounds(s, r, &g);
  EXPECT_EQ(g.right, 1000);
  // An inset of 45 on each side of the 490 square leaves 490 - 90 = 400, hence the limits of 400
  // on the width and 45 on the left edge checked below.
  EXPECT_EQ(FitSketchIntoRect(s, {0, 0, 490, 490}), 1);
  GetObjBounds(s, r, &g);
  EXPECT_LE(g.right - g.left, 400);
  EXPECT_GE(g.left, 45);
  EXPECT_EQ(g_offerCount, 0);
}

// Two atoms on the x axis joined by a single bond. The atoms are items 0 and 1, which the tests
// use as fixed indexes. The sketch comes back without a holder, and each test here passes it on to
// AddChildSketchObj.
Sketch* Molecule(int32_t x, int32_t length) {
  Sketch* c = NewSketch(4);
  int32_t a = AddAtomObj(c, {x, 0});
  int32_t b = AddAtomObj(c, {x + length, 0});
  AddBondObj(c, 1, a, b);
  return c;
}

// Each molecule gets a factor of its own: lengths 100 and 300 both become about 198, the standard
// 198.4248 within the rounding of integer coordinates.
TEST_F(ScalingTest, NormalizingBringsEveryMoleculeToTheStandardLengthAndKeepsTheCentre) {
  ScopedVirtualDrawing drawing;
  SketchHolder s(NewSketch(4));
  int32_t g1 = AddChildSketchObj(s, Molecule(0, 100));
  int32_t g2 = AddChildSketchObj(s, Molecule(1000, 300));
  RecalcChangedBounds(s);
  NormalizeBondLength(s, 0, 1);
  for (int32_t g : {g1, g2}) {
    Sketch* c = GetObjChildSketch(s, g);
    EXPECT_NEAR(AtomRec(c, 1)->xInt - AtomRec(c, 0)->xInt, 198, 1) << g;
  }
  Sketch* c1 = GetObjChildSketch(s, g1);
  Sketch* c2 = GetObjChildSketch(s, g2);
  // Atom 0 of the first molecule and atom 1 of the second are the outer ends of the drawing. They
  // start at 0 and 1300, so the middle is 650 and must stay there.
  EXPECT_NEAR((AtomRec(c1, 0)->xInt + AtomRec(c2, 1)->xInt) / 2.0, 650, 1);
  EXPECT_EQ(GetDisplayResetMode(), 1);
}

// An import is scaled by one factor: its mean bond length becomes the
// standard one, its molecules keep their sizes relative to each other and
// the drawing keeps its centre.
TEST_F(ScalingTest, ScalingToTheStandardLengthUsesOneFactorAboutTheCentre) {
  ScopedVirtualDrawing drawing;
  SketchHolder s(NewSketch(4));
  int32_t g1 = AddChildSketchObj(s, Molecule(0, 300));
  int32_t g2 = AddChildSketchObj(s, Molecule(1000, 600));
  RecalcChangedBounds(s);
  const double standard = GetStdBondLength();
  // The mean length is (300 + 600) / 2 = 450, so the common factor is about 198.42 / 450 = 0.441.
  // The bonds become about 132 and 265 long and keep their ratio of 2.
  ASSERT_EQ(ScaleToStdBondLength(s, 0), 1);
  EXPECT_NEAR(GetAverageBondLength(s, 0), standard, 1.0);
  Sketch* c1 = GetObjChildSketch(s, g1);
  Sketch* c2 = GetObjChildSketch(s, g2);
  double l1 = SkGetAtomXY(c1, 1).x - SkGetAtomXY(c1, 0).x, l2 = SkGetAtomXY(c2, 1).x - SkGetAtomXY(c2, 0).x;
  EXPECT_NEAR(l2 / l1, 2.0, 0.01);
  // The outer ends start at 0 and 1600, which puts the centre at 800.
  EXPECT_NEAR((SkGetAtomXY(c1, 0).x + SkGetAtomXY(c2, 1).x) / 2, 800, 2);
  // At the standard length already: nothing to do.
  EXPECT_EQ(ScaleToStdBondLength(s, 0), 0);
}

// Parent and child are both set to 2 beforehand, so clearing the top sketch alone would fail the
// last check.
TEST_F(ScalingTest, ClearingTheFormBoxSettingReachesEveryChildSketch) {
  SketchHolder s(NewSketch(4));
  int32_t g = AddChildSketchObj(s, Molecule(0, 100));
  s->formBoxSetting = 2;
  GetObjChildSketch(s, g)->formBoxSetting = 2;
  ClearFormBoxSetting(s);
  EXPECT_EQ(s->formBoxSetting, 0);
  EXPECT_EQ(GetObjChildSketch(s, g)->formBoxSetting, 0);
}

// The setting is used up by the call: it reads 0 afterwards whether it was 0 or 2. The return
// value is 1 only for the run that normalised and laid out.
TEST_F(ScalingTest, FormBoxSettingTwoNormalisesAndLaysOutOtherSettingsOnlyPlaceFlags) {
  ScopedVirtualDrawing drawing;
  // A molecule whose chiral flag lies away from it, and the same molecule
  // as the reactant of a reaction whose arrow points left.
  auto flagged = [](Sketch* s) {
    int32_t g = AddChildSketchObj(s, Molecule(0, 100));
    Sketch* c = GetObjChildSketch(s, g);
    AddChiralObj(c, 5000, 5000);
    return g;
  };
  for (int16_t setting : {int16_t{0}, int16_t{2}}) {
    SCOPED_TRACE(setting);
    SketchHolder s(NewSketch(4));
    int32_t g = flagged(s);
    s->formBoxSetting = setting;
    EXPECT_EQ(ApplyFormBoxSetting(s), setting == 2 ? 1 : 0);
    EXPECT_EQ(s->formBoxSetting, 0);
    Sketch* c = GetObjChildSketch(s, g);
    int32_t flag = FindNextObjOfType(c, kObjChiral, 0);
    SkRect f;
    GetObjBoundingBox(c, flag, &f);
    EXPECT_LT(f.left, 5000);  // moved to the molecule's top right
  }
  SketchHolder r(NewSketch(8));
  int32_t a = AddChildSketchObj(r, Molecule(2200, 100));
  int32_t b = AddChildSketchObj(r, Molecule(300, 100));
  // The line runs from x = 1500 to x = 1000. Molecule a, at 2200, therefore stands at its tail and
  // is the reactant; b, at 300, stands at its head and is the product.
  SkRect arrow{1500, 100, 1000, 100};
  int32_t line = AddLineObj(r, arrow);
  SetObjArrowDir(r, line, 1);
  SetObjArrowStyle(r, line, 1);
  r->formBoxSetting = 2;
  EXPECT_EQ(ApplyFormBoxSetting(r), 1);
  // Laid out as a reaction: the arrow now points right, the reactant on
  // its left.
  ASSERT_EQ(r->items[line].type, kObjRxnArrow);
  SkRect placed;
  GetObjBounds(r, line, &placed);
  // The rectangle of a line holds its start in left and its end in right without sorting them, so
  // comparing the two gives the direction.
  EXPECT_LT(placed.left, placed.right);
  SkRect ra, rb;
  GetObjBoundingBox(r, a, &ra);
  GetObjBoundingBox(r, b, &rb);
  EXPECT_LT(ra.right, placed.left);
  EXPECT_GT(rb.left, placed.right);
}

TEST_F(ScalingTest, ScalingTheSelectionTakesTheAtomsOfSelectedBonds) {
  ScopedVirtualDrawing drawing;
  SketchHolder s(NewSketch(8));
  auto atoms = AddChain(s, 3, 0, 0);  // 0 - 240 - 480, bonds are items 2 and 4
  int32_t bond = 2;
  RecalcChangedBounds(s);
  // Clears the selection on every item first, so that the bond alone decides which atoms are
  // scaled.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  s->items[bond].flags |= kItemSelected;
  ScaleSelection(s, 0, 200);
  // About the bond's centre (120, 0), twice as long.
  EXPECT_EQ(AtomRec(s, atoms[0])->xInt, -120);
  EXPECT_EQ(AtomRec(s, atoms[1])->xInt, 360);
  EXPECT_EQ(AtomRec(s, atoms[2])->xInt, 480);
  // kItemScratch8 is a working mark that other operations use to choose their items, so none may
  // remain set after the call.
  for (int32_t i = 0; i < s->itemCount; ++i) EXPECT_FALSE(s->items[i].flags & kItemScratch8);
}

TEST_F(ScalingTest, NormalizingAPlusSignGivesItThePlusSizeAndTheAutomaticFlags) {
  SketchHolder s(NewSketch(2));
  QELGlobalHandle text = EditTextFromStr("+");
  int32_t t = AddTextObj(s, {0, 0, 100, 100}, text);
  SetTextPlusFlag(s, t, 1);
  EXPECT_EQ(NormalizeItem(s, t), 1);
  EXPECT_EQ(TextSize(GetTextObjText(s, t)), 180);
  EXPECT_EQ(QELEditTextGetFlags(GetTextObjText(s, t)), 0xC000u);
  // A text without the plus flag has no standard size to take, and 0 reports that nothing was
  // changed.
  int32_t plain = AddTextObj(s, {0, 0, 100, 100}, EditTextFromStr("x"));
  EXPECT_EQ(NormalizeAttrSizes(s, plain, 1.0), 0);
}

// At the default standard bond length the ratio to it is 1, so a
// normalised reaction arrow takes the head of the table's first row as it
// stands.
TEST_F(ScalingTest, NormalizingAReactionArrowGivesItTheFirstRowsHead) {
  SketchHolder s(NewSketch(2));
  ASSERT_NEAR(GetStdBondLength(), 198.4248, 1e-9);
  int32_t arrow = AddObjWithAttributes(s, kObjRxnArrow);
  // Starts from a head of 10 x 10, so that the comparison with the table row shows a change made
  // by the call.
  SetObjArrowSize(s, arrow, 10, 10);
  ASSERT_EQ(NormalizeAttrSizes(s, arrow, 1.0), 1);
  int32_t length = 0, width = 0, rowLength = 0, rowWidth = 0;
  GetObjArrowSize(s, arrow, &length, &width);
  GetArrowSizeRowSize(1, &rowLength, &rowWidth);
  EXPECT_EQ(length, rowLength);
  EXPECT_EQ(width, rowWidth);
}

// The rectangle grows from the origin and not from the first atom, so left and top stay 0 although
// the atoms begin at (100, 100).
TEST_F(ScalingTest, AtomsRectangleStartsAtTheOriginUnitSquare) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddAtomObj(s, {100, 100});
  int32_t b = AddAtomObj(s, {300, 200});
  const double oa[3] = {-1, 0.5, 0}, ob[3] = {2, 1, 0};
  SkSetAtomFileXYZ(s, a, oa);
  SkSetAtomFileXYZ(s, b, ob);
  SkRect r;
  GetAtomsRect(s, &r, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.bottom, 200);
  // The last argument selects the molfile coordinates. x runs from -1 * 240 to 2 * 240; the
  // smallest y is 0.5 * 240 = 120, but top remains 0 because the origin is already included.
  GetAtomsRect(s, &r, 1);  // 240 sketch units a molfile unit
  EXPECT_EQ(r.left, -240);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 480);
  EXPECT_EQ(r.bottom, 240);
}

// The filter is tested on the group items in the parent. The atom inside the marked group is
// reached without a mark of its own, and its dot width goes from 30 to 60.
TEST_F(ScalingTest, DeepAttributeScalingReachesOnlyGroupsPassingTheFilter) {
  SketchHolder s(NewSketch(4));
  Sketch* a = NewSketch(4);
  AddChain(a, 2);
  Sketch* b = NewSketch(4);
  AddChain(b, 2, 1000);
  int32_t g1 = AddChildSketchObj(s, a);
  int32_t g2 = AddChildSketchObj(s, b);
  Sketch* c1 = GetObjChildSketch(s, g1);
  Sketch* c2 = GetObjChildSketch(s, g2);
  AtomRec(c1, 0)->dotWidth = 30;
  AtomRec(c2, 0)->dotWidth = 30;
  s->items[g1].flags |= kItemScratch8;
  SkAttrScaleSpec spec{2.0, 1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}};
  ScaleAttributesDeep(s, kItemScratch8, &spec);
  EXPECT_EQ(AtomRec(c1, 0)->dotWidth, 60);
  EXPECT_EQ(AtomRec(c2, 0)->dotWidth, 30);
}

TEST_F(ScalingTest, ANoStructureBoxIsSizedToItsLabelAndCentredWhereItWasMapped) {
  // Text is measured on a drawing target.
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bm = CreateBitmap(50, 50, 1, 32, nullptr);
  // A new memory DC holds a 1 x 1 bitmap. The previous object is kept because the bitmap must be
  // selected out again before it can be deleted.
  HGDIOBJ old = SelectObject(dc, bm);
  QELSetTargetDC(dc);
  SketchHolder s(NewSketch(2));
  int32_t n = InsertObjOfType(s, kObjNoStruct);
  ASSERT_GE(n, 0);
  SkRec<SkGraphicRec>(s, n)->texts[0] = EditTextFromStr("ABC");
  SetObjBounds(s, n, {0, 0, 100, 100});
  SkRect from = {0, 0, 100, 100}, to = {0, 0, 400, 400};
  double f = ScaleFactorOf(to, from);
  // The mapping alone would give a box from 0 to 400. The item keeps only the centre of that, 200,
  // and takes its width and height from the label.
  ScaleObj(s, n, Spec(&from, &to, &f, 1, 1, 0));
  // The expected size is measured in the system font, which must be current before the width and
  // line height are asked for.
  QELSetFont(QELSystemFont());
  int32_t w = QELStringWidth("ABC"), h = QELYSize(1);
  SkRect r;
  GetObjBounds(s, n, &r);
  EXPECT_GT(w, 0);
  EXPECT_EQ(r.right - r.left, w);
  EXPECT_EQ(r.bottom - r.top, h);
  EXPECT_EQ((r.left + r.right) / 2, 200);
  EXPECT_EQ((r.top + r.bottom) / 2, 200);
  QELClearTarget();
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

TEST_F(ScalingTest, PlusSignSizeFollowsTheStandardBondLength) { EXPECT_NEAR(GetPlusSignSize(), 180, 1e-9); }

}  // namespace
