/*
 * Pins the conventions of the drawing geometry: which way bearings run, how segments stretch, what
 * flips and scaling move, and which ring a shared bond prefers. Molecule tests rebuild slot 1, set
 * coordinates and read the atoms back, so later expectations in a test build on the transforms
 * before them.
 */
#include "converter/perception/geometry.h"

#include <gtest/gtest.h>

#include "converter/perception/connections.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"
#include "mol_builder.h"

namespace {

constexpr uint16_t C = 0x8006;

// Bearings start at +y and grow clockwise towards +x, staying positive: (-100, 100) gives 7 pi/4,
// not -pi/4. Coincident points give 0.
TEST(Geometry, Bearings) {
  struct Case {
    int32_t x, y;
    double bearing;
  } cases[] = {{0, 100, 0}, {100, 0, kQvxHalfPi}, {0, -100, kQvxPi}, {-100, 0, 3 * kQvxHalfPi},
               {100, -100, 3 * kQvxPi / 4}, {-100, 100, 7 * kQvxPi / 4}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_NEAR(QvxBearing(0, 0, c.x, c.y), c.bearing, 1e-6) << c.x << "," << c.y;
}

TEST(Geometry, DistanceIsAtLeastOne) {
  EXPECT_EQ(QvxDistance(5, 5, 5, 5), 1.0L);
  EXPECT_NEAR(static_cast<double>(QvxDistance(0, 0, 3, 4)), 5.0, 1e-12);
  // The x difference, 4e9, does not fit in int32_t, so the coordinates must be widened before they
  // are subtracted.
  EXPECT_NEAR(static_cast<double>(QvxDistance(-2000000000, 0, 2000000000, 0)), 4e9, 1);
}

TEST(Geometry, StretchAndPerpendicular) {
  QvxPoint p{0, 0}, q{0, 100};
  // Mode 0 shares the change between both ends, 50 each; mode 1 below moves the second end only.
  QvxStretchSegment(0, &p, &q, 100);
  EXPECT_EQ(p.y, -50);
  EXPECT_EQ(q.y, 150);
  QvxPoint a{0, 0}, b{0, 100};
  QvxStretchSegment(1, &a, &b, -50);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(b.y, 50);
  QvxPoint o;
  QvxPerpendicular(QvxPoint{0, 0}, QvxPoint{0, 100}, 10, &o);
  EXPECT_EQ(o.x, 10);
  EXPECT_EQ(o.y, 0);
}

void TwoAtoms(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  BuildMol(1, {C, C}, {{1, 2, 1}});
  SetXY(1, 1, x1, y1);
  SetXY(1, 2, x2, y2);
}

TEST(Geometry, FlipsAndRotation) {
  TwoAtoms(0, 0, 0, 10000);
  QvxRotate(1, 90);
  EXPECT_GT(QvxAtom(1, 2)->x - QvxAtom(1, 1)->x, 9990);
  EXPECT_LT(std::abs(QvxAtom(1, 2)->y - QvxAtom(1, 1)->y), 10);
  TwoAtoms(100, 300, 500, 1000);
  QvxGraphicBegin(1, 1);
  QvxGraphicPoints(200, 400, 300, 2000);
  QvxGraphicEnd();
  // The mirror axis comes from atoms and graphic together: y runs from 300 to 2000, so y becomes
  // 2300 - y and atom 1 goes from 300 to 2000.
  QvxFlipVertical(1);
  EXPECT_EQ(QvxAtom(1, 1)->y, 2000);
  EXPECT_EQ(GobjGet32(QvxGraphic(1, 1), gobj::kY2), 300);
  QvxFlipVertical(1);
  EXPECT_EQ(QvxAtom(1, 1)->y, 300);
  EXPECT_EQ(QvxAtom(1, 2)->y, 1000);
  QvxFlipHorizontal(1);
  EXPECT_EQ(QvxAtom(1, 1)->x, 500);
  EXPECT_EQ(GobjGet32(QvxGraphic(1, 1), gobj::kX1), 200);  // objects stay
}

TEST(Geometry, MoveCentreAndScale) {
  TwoAtoms(1000, 2000, 6000, 2000);
  EXPECT_EQ(QvxMeanBondLength(1), 5000);
  // Scaling by 10000 / 5000 also moves the drawing to the origin; doubling alone would leave atom
  // 1 at (2000, 4000).
  QvxScaleToBondLength(1, 10000);
  EXPECT_EQ(QvxAtom(1, 1)->x, 0);
  EXPECT_EQ(QvxAtom(1, 2)->x, 10000);
  EXPECT_EQ(QvxAtom(1, 2)->y, 0);
  QvxCentreAtOrigin(1);
  EXPECT_EQ(QvxAtom(1, 1)->x, -5000);
  BuildMol(1, {0x8008, 0x8008}, {{1, 2, 1}});
  EXPECT_EQ(QvxMeanBondLength(1), 10000);
}

TEST(Geometry, BoundingBoxOfAnEmptySlot) {
  BuildMol(1, {}, {});
  int32_t box[4];
  QvxBoundingBox(1, box);
  // With no atoms the limits keep their start values, so the minimum exceeds the maximum.
  EXPECT_EQ(box[0], 999999);
  EXPECT_EQ(box[2], -999999);
  EXPECT_EQ(QvxMoveToOrigin(1), 0);
}

TEST(Geometry, PreferredRingIsTheBenzeneRing) {
  // Benzene (atoms 1-6) fused to cyclopentane (5, 6, 7, 8, 9).
  std::vector<TestBond> b = Ring(1, 6, {2, 1});
  for (TestBond t : std::vector<TestBond>{{6, 7, 1}, {7, 8, 1}, {8, 9, 1}, {9, 5, 1}}) b.push_back(t);
  BuildMol(1, std::vector<uint16_t>(9, C), b);
  QvxBuildConnections(1);
  Findring(1);
  QvxPerceiveAromatic(1);
  int shared = QvxFindBond(1, 5, 6);
  int ring = QvxPreferredRing(1, shared);
  EXPECT_EQ(QvxRingBondCount(1, ring), 6);
  // Reversed ring order on the bond gives the same answer.
  std::swap(QvxBond(1, shared)->rings[0], QvxBond(1, shared)->rings[1]);
  EXPECT_EQ(QvxRingBondCount(1, QvxPreferredRing(1, shared)), 6);
  EXPECT_EQ(QvxPreferredRing(1, QvxFindBond(1, 7, 8)), QvxBond(1, QvxFindBond(1, 7, 8))->rings[0]);
  for (int i = 1; i <= 6; ++i) SetXY(1, i, i * 100, 0);
  QvxPoint c{};
  EXPECT_EQ(QvxRingCentre(1, ring, 1, &c), 6);
}

}  // namespace
