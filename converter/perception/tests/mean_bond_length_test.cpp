// The mean bond length that decides whether a drawing is rescaled: the
// first ten carbon-carbon bonds among the first 500 bonds, truncated.
#include <gtest/gtest.h>

#include <vector>

#include "converter/perception/geometry.h"
#include "mol_builder.h"

namespace {

constexpr uint16_t C = 0x8006, O = 0x8008;

// A chain of carbons along x, one bond per given length.
void Chain(const std::vector<int32_t>& lengths) {
  std::vector<uint16_t> codes(lengths.size() + 1, C);
  std::vector<TestBond> bonds;
  for (size_t i = 0; i < lengths.size(); ++i) bonds.push_back({static_cast<int>(i + 1), static_cast<int>(i + 2), 1});
  BuildMol(1, codes, bonds);
  int32_t x = 0;
  SetXY(1, 1, 0, 0);
  for (size_t i = 0; i < lengths.size(); ++i) SetXY(1, static_cast<int>(i + 2), x += lengths[i], 0);
}

// `before` carbon-oxygen bonds, then one carbon-carbon bond of 3000.
void OxygensThenOneCarbonBond(int before) {
  std::vector<uint16_t> codes;
  std::vector<TestBond> bonds;
  for (int k = 0; k < before; ++k) {
    codes.push_back(C);
    codes.push_back(O);
    bonds.push_back({2 * k + 1, 2 * k + 2, 1});
  }
  codes.push_back(C);
  codes.push_back(C);
  bonds.push_back({2 * before + 1, 2 * before + 2, 1});
  BuildMol(1, codes, bonds);
  for (int k = 0; k <= before; ++k) {
    SetXY(1, 2 * k + 1, 0, k * 100);
    SetXY(1, 2 * k + 2, k == before ? 3000 : 100, k * 100);
  }
}

TEST(MeanBondLength, FirstTenCarbonBondsOnly) {
  struct {
    std::vector<int32_t> lengths;
    int32_t mean;
  } cases[] = {
      {{1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 50000, 50000}, 1000},
      {{1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 12000}, 2100},
      {{1000, 1001}, 1000},
  };
  for (const auto& c : cases) {
    Chain(c.lengths);
    EXPECT_EQ(QvxMeanBondLength(1), c.mean) << c.lengths.size();
  }
}

TEST(MeanBondLength, OnlyTheFirst500BondsAreLookedAt) {
  OxygensThenOneCarbonBond(499);
  EXPECT_EQ(QvxMeanBondLength(1), 3000);
  OxygensThenOneCarbonBond(500);
  EXPECT_EQ(QvxMeanBondLength(1), 10000);
}

}  // namespace
