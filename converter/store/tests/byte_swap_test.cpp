#include "converter/store/byte_swap.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteSwap, CopiesInHostOrder) {
  const uint8_t be[2] = {0x12, 0x34};
  uint16_t v = 0;
  GetBE16(&v, be);
  EXPECT_EQ(v, 0x1234);
  const uint8_t le[5] = {0, 0x78, 0x56, 0x34, 0x12};
  uint32_t w = 0;
  GetLE32(&w, le + 1);  // unaligned source
  EXPECT_EQ(w, 0x12345678u);
  uint16_t x = 0;
  GetLE16(&x, le + 1);
  EXPECT_EQ(x, 0x5678);
  // Its own inverse: applied to a host value it gives file order.
  uint16_t file = 0;
  GetBE16(&file, &v);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&file);
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0x34);
  EXPECT_EQ(HostIsBigEndian(), 0);
  uint16_t a = 1, b = 2;
  SwapWords(&a, &b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

}  // namespace
