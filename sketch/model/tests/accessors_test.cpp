/*
 * Exercises the getters and setters of single sketch items: bounds, arrowheads, fonts, text, links
 * and type capabilities. Each test builds a small sketch, changes an item through a setter and
 * reads it back through the matching getter or straight from the item header. Refused input is
 * checked by comparing the stored state before and after.
 */
#include "sketch/model/obj_accessors.h"

#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(Accessors, BoundsPlacesByType) {
  SketchHolder s(NewSketch(0));
  int32_t e = AddEllipseObj(s, {0, 0, 1, 1});
  // The corners arrive swapped. An ellipse stores them sorted, so left 100 and right 10 read back
  // as 10 and 100; the line below keeps its corners as given because they are its end points.
  SetObjBounds(s, e, {100, 50, 10, 20});
  SkRect r;
  GetObjBounds(s, e, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 50);
  int32_t l = AddLineObj(s, {0, 0, 1, 1});
  SetObjBounds(s, l, {100, 50, 10, 20});
  GetObjBounds(s, l, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 20);
  int32_t p = AddPolylineObj(s, 1, 0);
  SkHeader(s, p)->bounds = {1, 2, 3, 4};
  // A polyline ignores the setter, so the header's left of 1 survives.
  SetObjBounds(s, p, {9, 9, 9, 9});
  GetObjBounds(s, p, &r);
  EXPECT_EQ(r.left, 1);
}

TEST(Accessors, ArrowsAndFonts) {
  SketchHolder s(NewSketch(0));
  int32_t l = AddLineObj(s, {0, 0, 1, 1});
  SetObjArrowDir(s, l, 2);
  uint32_t before = SkHeader(s, l)->arrowWord;
  SetObjArrowDir(s, l, 7);
  EXPECT_EQ(SkHeader(s, l)->arrowWord, before);
  SetObjArrowSize(s, l, 40, 100);
  // With the last argument 1 the smaller side ends at 30 and the ratio is kept: 40 x 100 halves to
  // 20 x 50, then grows to 30 x 75. Likewise 40 x 20 gives 20 x 10, then 60 x 30.
  ScaleArrowheads(s, l, 0.5, 1);
  int32_t len = 0, wid = 0;
  GetObjArrowSize(s, l, &len, &wid);
  EXPECT_EQ(len, 30);
  EXPECT_EQ(wid, 75);
  SetObjArrowSize(s, l, 40, 20);
  ScaleArrowheads(s, l, 0.5, 1);
  GetObjArrowSize(s, l, &len, &wid);
  EXPECT_EQ(len, 60);
  EXPECT_EQ(wid, 30);
  SetObjArrowSize(s, l, 40, 100);
  ScaleArrowheads(s, l, 0.5, 0);
  GetObjArrowSize(s, l, &len, &wid);
  EXPECT_EQ(len, 20);
  EXPECT_EQ(wid, 50);
  EXPECT_EQ(GetObjFontIndex(s, l), -1);
  int32_t b = AddBondObj(s, 1, -1, -1);
  SetObjFontIndex(s, b, 0x1FF);
  EXPECT_EQ(GetObjFontIndex(s, b), 0xFF);
}

TEST(Accessors, PlusFlagFollowsTheText) {
  SketchHolder s(NewSketch(0));
  struct Case { const char* text; int plus; };
  // Surrounding white space is ignored, but exactly one plus must remain.
  for (Case c : {Case{" + ", 1}, Case{"A+", 0}, Case{"++", 0}, Case{"\t+\n", 1}}) {
    int32_t t = AddTextObj(s, {0, 0, 1, 1}, EditTextFromStr(c.text));
    EXPECT_EQ(IsTextPlusSign(s, t), c.plus) << c.text;
  }
}

TEST(Accessors, SgroupLinkOfMolGroupSetsMolType) {
  SketchHolder s(NewSketch(0));
  int32_t g = AddChildSketchObj(s, nullptr);
  SetObjSgroupLink(s, g, 4);
  EXPECT_EQ(GetObjSgroupLink(s, g), 4);
  EXPECT_EQ(GetMolType(s, g), kMolTypeSgroupMember);
  int32_t r = AddRectObj(s, {0, 0, 1, 1});
  EXPECT_EQ(GetMolType(s, r), 0);
  EXPECT_EQ(AddObjCheckFlags(s, r, 3, 1), 0);
  EXPECT_EQ(AddObjCheckFlags(s, r, 8, 5), 1);
  EXPECT_EQ(SkHeader(s, r)->markWords[3], 5u);
  EXPECT_EQ(AddObjCheckFlags(nullptr, r, 8, 5), 0);
}

TEST(Accessors, Capabilities) {
  EXPECT_EQ(HasObjCoordsType(kObjAtom), 0);
  EXPECT_EQ(HasObjCoordsType(kObjRect), 1);
  SketchHolder s(NewSketch(0));
  int32_t r = AddRectObj(s, {0, 0, 1, 1});
  int32_t a = AddAtomObj(s, {0, 0});
  EXPECT_EQ(ObjCanBeFilled(s, r), 1);
  EXPECT_EQ(ObjTypeAllowsCrop(s, a), 0);
  EXPECT_EQ(IsLabelObj(s, a), 1);
  EXPECT_EQ(ObjHasFont(s, a), 1);
  EXPECT_EQ(ObjHasPenWidth(s, AddBondObj(s, 1, -1, -1)), 1);
}

}  // namespace
