// The bond-order sum of 12093 over a scripted list of bond types.
#include "addins/vokaaim/bond_orders.h"

#include <gtest/gtest.h>

#include <vector>

namespace vokaaim {
namespace {

long Sum(const std::vector<long>& types) {
  return GetAtomBondOrderSum(static_cast<long>(types.size()),
                             [&](long index) { return types[static_cast<size_t>(index - 1)]; });
}

TEST(BondOrders, KindsCountTheirOrder) {
  EXPECT_EQ(Sum({2, 1, 1}), 4);
  EXPECT_EQ(Sum({50}), 2);  // a double bond with its stereo mark
  EXPECT_EQ(Sum({3, 1}), 4);
  EXPECT_EQ(Sum({4, 5, 6, 7, 8, 17, 65, 97}), 8);
  EXPECT_EQ(Sum({9}), 0);
  EXPECT_EQ(Sum({}), 0);
  EXPECT_EQ(GetAtomBondOrderSum(-3, [](long) { return 1L; }), 0);
}

}  // namespace
}  // namespace vokaaim
