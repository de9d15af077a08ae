// The X-ray reader's distance bands at their very edges (each limit is the
// first distance of the next band) and the cell formulas of a cell whose
// three angles differ, where exchanging two angles changes every coordinate.
#include <string>

#include "converter/formats/xray.h"
#include "converter/store/element_table.h"
#include "test_env.h"

namespace {

class XRayBandEdgesTest : public FormatsTest {};

int Radius(uint16_t code) {
  AtomRec a{};
  a.atom_code = code;
  return QvxElementRadius(&a);
}

TEST_F(XRayBandEdgesTest, EachLimitStartsTheNextBand) {
  const uint16_t C = kCodeC, N = kCodeN, O = kCodeO, H = kCodeH;
  struct {
    uint16_t p, q;
    int limit;
    int below, at;
  } cases[] = {
      {C, C, 128, 4, 2}, {C, C, 137, 2, 8}, {C, C, 145, 8, 1}, {C, C, 160, 1, 0},
      {C, N, 122, 4, 2}, {N, C, 132, 2, 1}, {C, N, 155, 1, 0},
      {C, O, 130, 2, 1}, {O, C, 153, 1, 0},
      {N, N, 118, 4, 2}, {N, N, 130, 2, 1}, {N, N, 153, 1, 0},
      {N, O, 127, 2, 1}, {O, N, 150, 1, 0},
      {O, O, 135, 2, 1}, {O, O, 160, 1, 0},
      {H, C, 120, 1, 0}, {N, H, 120, 1, 0}, {H, O, 120, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.p << " " << c.q << std::dec << " at " << c.limit);
    EXPECT_EQ(QvxXRayBondType(c.p, c.q, c.limit - 1), c.below);
    EXPECT_EQ(QvxXRayBondType(c.p, c.q, c.limit), c.at);
  }
}

// Other elements: the other atom's radius plus an offset for H, C, N and O;
// the sum of both radii plus 20 for two others.
TEST_F(XRayBandEdgesTest, RadiusOffsetsForOtherElements) {
  const uint16_t S = kCodeS, Cl = QvxElementCode("Cl");
  ASSERT_GT(Radius(S), 0);
  ASSERT_GT(Radius(Cl), 0);
  struct {
    uint16_t p, q;
    int limit;
  } cases[] = {
      {kCodeH, S, Radius(S) + 57},  {S, kCodeH, Radius(S) + 57},  {kCodeC, S, Radius(S) + 97},
      {Cl, kCodeC, Radius(Cl) + 97}, {kCodeN, S, Radius(S) + 95}, {kCodeO, Cl, Radius(Cl) + 93},
      {S, Cl, Radius(S) + Radius(Cl) + 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.p << " " << c.q << std::dec << " at " << c.limit);
    EXPECT_EQ(QvxXRayBondType(c.p, c.q, c.limit - 1), 1);
    EXPECT_EQ(QvxXRayBondType(c.p, c.q, c.limit), 0);
  }
}

// a = b = c = 10, alpha 80, beta 100, gamma 70; the fraction (0.1, 0.2, 0.3)
// is X = 1 + 2 cos 70 + 3 cos 100, Y = 2 sin 70 + 3 cos 80,
// Z = 3 sin 100 + 2 cos 80 Angstrom.
TEST_F(XRayBandEdgesTest, SkewCellCoordinates) {
  std::string text =
      "title\n10 10 10 80 100 70\n"
      "C1 0 0 0\nC2 0.1 0.2 0.3\nC3 0.5 0.5 0.5\nC4 0.9 0.9 0.1\n";
  MemBuffer b(text);
  ASSERT_TRUE(QvxBufferIsXRay(b.get()));
  ASSERT_EQ(QvxReadXRay(b.get(), 1), 1);
  ASSERT_EQ(QvxAtomCount(1), 4);
  EXPECT_NEAR(QvxAtom(1, 2)->x, 11631, 1);
  EXPECT_NEAR(QvxAtom(1, 2)->y, 24003, 1);
  EXPECT_NEAR(QvxAtom(1, 2)->z, 33017, 1);
}

}  // namespace
