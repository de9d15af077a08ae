// Common attributes of a selection and the alignment of text objects.
#include "sketch/tools/attributes_common.h"

#include "core/styledtext/edit_text.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/item_texts.h"

#include "sketch/tools/tests/tools_fixtures.h"

#include <gtest/gtest.h>

namespace {

// A clear mask bit means the selected objects disagree on that attribute, while the present bit
// says it applies to the selection at all. Widths 7 and 14 therefore clear the width bit but keep
// it present, and the shared unit 1 keeps its mask bit. Nothing here sets kItemSelected, so the
// test relies on AddRectObj leaving its objects selected.
TEST(AttributesCommon, DifferentWidthsWithOneUnit) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddRectObj(s, {0, 0, 100, 100});
  int32_t b = AddRectObj(s, {200, 0, 300, 100});
  SkHeader(s, a)->penWidth = 7;
  SkHeader(s, b)->penWidth = 14;
  SkHeader(s, a)->penWidthUnit = SkHeader(s, b)->penWidthUnit = 1;
  ObjectAttributes current;
  GetCurrentAttributes(&current);
  ObjectAttributes r;
  GatherSelectionAttributes(s, &r);
  EXPECT_EQ(r.mask & kAttrMaskPenWidth, 0u);
  EXPECT_EQ(r.mask & kAttrMaskWidthUnit, kAttrMaskWidthUnit);
  // With no common width, the result carries the current attribute's width instead of either
  // object's.
  EXPECT_EQ(r.penWidth, current.penWidth);
  EXPECT_EQ(r.penWidthUnit, 1);
  EXPECT_EQ(r.present & kPresentPenWidth, kPresentPenWidth);
  EXPECT_TRUE(r.present & kPresentFill);
}

TEST(AttributesCommon, AGroupsLinesOfTwoColoursShareNoColour) {
  SketchHolder s(NewSketch(2));
  Sketch* c = NewSketch(2);
  int32_t l1 = AddLineObj(c, {0, 0, 100, 0});
  int32_t l2 = AddLineObj(c, {0, 50, 100, 50});
  SkHeader(c, l1)->penColor = 0x0000FF;
  SkHeader(c, l2)->penColor = 0xFF0000;
  // Deselects the lines inside, so that only the flag set on the group below brings them into the
  // selection.
  SelectNone(c);
  int32_t g = AddSubsketchObj(s, c);
  ASSERT_GE(g, 0);
  s->items[g].flags |= kItemSelected;
  ObjectAttributes r;
  GatherSelectionAttributes(s, &r);
  EXPECT_TRUE(r.present & kPresentPenColor);
  EXPECT_EQ(r.mask & kAttrMaskPenColor, 0u);
}

TEST(AttributesCommon, ArcPlacementsReadTheOtherWayRound) {
  SketchHolder s(NewSketch(2));
  int32_t a = AddArcObj(s, {0, 0, 200, 200}, {200, 100}, {100, 0}, 0);
  ASSERT_GE(a, 0);
  SetObjArrowStyle(s, a, 1);
  SetObjArrowDir(s, a, 1);
  ObjectAttributes r;
  GatherSelectionAttributes(s, &r);
  // Bits 8 to 11 of arrowWord hold the placement: direction 1 set on the arc comes back as 2, from
  // the selection and from the single item alike.
  EXPECT_EQ((r.arrowWord >> 8) & 0xF, 2u);
  EXPECT_TRUE(r.mask & kAttrMaskArrowPlace);
  ObjectAttributes one;
  GetItemStyleAttrs(s, a, &one);
  EXPECT_EQ((one.arrowWord >> 8) & 0xF, 2u);
}

TEST(AttributesCommon, OnlyAtomsShowColourAlone) {
  SketchHolder s(NewSketch(4));
  AddChain(s, 2, 0, 0);
  SelectNone(s);
  s->items[0].flags |= kItemSelected;
  s->items[1].flags |= kItemSelected;
  ObjectAttributes r;
  GatherSelectionAttributes(s, &r);
  // Equality over the low eight bits also rules out the other attributes there, which a test of
  // the colour bit alone would miss.
  EXPECT_EQ(r.present & 0xFF, kPresentPenColor);
}

TEST(AttributesCommon, TextAlignmentAxesAreSetApart) {
  SketchHolder s(NewSketch(2));
  int32_t t = AddTextObj(s, {0, 0, 100, 100}, EditTextFromStr("x"));
  EditTextHandle text = GetTextObjText(s, t);
  QELEditTextSetAlign(text, 64);
  // The horizontal setter must keep the vertical bit: 64 + 4 = 68.
  SetTextObjHAlign(s, t, 4);
  EXPECT_EQ(QELEditTextGetAlign(text), 68u);
  QELEditTextSetAlign(text, 2);
  // The word 2 has no vertical bit, and the getter then answers 16.
  EXPECT_EQ(GetTextObjVAlign(s, t), 16);
  EXPECT_EQ(GetTextObjHAlign(s, t), 2);
  SetTextObjVAlign(s, t, 32);
  EXPECT_EQ(QELEditTextGetAlign(text), 34u);
}

TEST(AttributesCommon, ApplyingReachesIntoSelectedGroups) {
  SketchHolder s(NewSketch(2));
  Sketch* c = NewSketch(2);
  int32_t r = AddRectObj(c, {0, 0, 100, 100});
  SelectNone(c);
  int32_t g = AddSubsketchObj(s, c);
  int32_t out = AddRectObj(s, {500, 0, 600, 100});
  SelectNone(s);
  s->items[g].flags |= kItemSelected;
  ObjectAttributes a;
  GetCurrentAttributes(&a);
  // The mask limits what is applied, so the other fields copied from the current attributes stay
  // unused.
  a.mask = kAttrMaskPenColor;
  a.penColor = 0x00FF00;
  ApplyAttributesToSelection(s, &a);
  EXPECT_EQ(SkHeader(GetObjChildSketch(s, g), r)->penColor, 0x00FF00u);
  // The unselected rectangle outside the group must not take the colour.
  EXPECT_NE(SkHeader(s, out)->penColor, 0x00FF00u);
}

}  // namespace
