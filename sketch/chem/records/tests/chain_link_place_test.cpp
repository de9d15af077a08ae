// Placement of reaction-scheme links from their neighbours' positions.
#include "sketch/chem/records/chain_link_place.h"

#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

// A mol group with a given box (boxes are measured only while a drawing
// target is open, so the tests set them).
int32_t Molecule(Sketch* s, SkRect box) {
  Sketch* child = NewSketch(4);
  AddChain(child, 2, box.left, box.top);
  int32_t g = AddContainerObj(s, child, kObjMolGroup);
  SkHeader(s, g)->bounds = box;
  return g;
}

SkRect Geometry(Sketch* s, int32_t item) {
  SkRect r;
  GetObjBounds(s, item, &r);
  return r;
}

TEST(ChainLinkPlace, ArrowBetweenMoleculesIsCentredIn200Units) {
  SketchHolder s(NewSketch(8));
  int32_t a = Molecule(s, {0, 0, 400, 200});
  int32_t b = Molecule(s, {1400, 100, 1800, 500});
  int32_t arrow = AddRxnArrowObj(s, a, b, nullptr);
  SkRect r = Geometry(s, arrow);
  EXPECT_EQ(r.left, 800);
  EXPECT_EQ(r.right, 1000);
  EXPECT_EQ(r.top, 200);  // (0 + 200 + 100 + 500) / 4
  EXPECT_EQ(r.bottom, 200);
  SkPoint c;
  EXPECT_EQ(ChainGapCentre(s, a, b, &c), 1000);
}

TEST(ChainLinkPlace, WithoutAGapLinksSitBesideTheirNeighbour) {
  SketchHolder s(NewSketch(8));
  int32_t a = Molecule(s, {0, 0, 400, 200});
  // An arrow after the last molecule starts 50 right of it, 200 long.
  int32_t arrow = AddRxnArrowObj(s, a, -1, nullptr);
  SkRect r = Geometry(s, arrow);
  EXPECT_EQ(r.left, 450);
  EXPECT_EQ(r.right, 650);
  EXPECT_EQ(r.top, 100);
  // A plus sign between overlapping molecules: 100 left of the second.
  int32_t b = Molecule(s, {300, 0, 700, 400});
  int32_t plus = AddRxnPlusObj(s, a, b, nullptr);
  r = Geometry(s, plus);
  EXPECT_EQ((r.left + r.right) / 2, 200);
  EXPECT_EQ((r.top + r.bottom) / 2, 200);
  // A plus sign after the last molecule: two margins right of it, not at
  // the origin.
  int32_t tail = AddRxnPlusObj(s, b, -1, nullptr);
  r = Geometry(s, tail);
  EXPECT_EQ((r.left + r.right) / 2, 800);
  EXPECT_EQ((r.top + r.bottom) / 2, 200);
}

TEST(ChainLinkPlace, ALinkWithoutNeighboursKeepsItsRectangle) {
  SketchHolder s(NewSketch(8));
  SkRect given{10, 20, 300, 20};
  int32_t line = AddLineObj(s, given);
  PlaceChainLinkObj(s, line);
  SkRect r = Geometry(s, line);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 300);
  SkRect out;
  EXPECT_EQ(ComputeChainLinkRect(s, line, &out), 0);
}

}  // namespace
