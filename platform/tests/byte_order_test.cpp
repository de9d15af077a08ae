/*
 * Checks that values written in a stated byte order land in the right bytes and read back
 * unchanged.
 */
#include "platform/byte_order.h"

#include <gtest/gtest.h>

TEST(ByteOrder, ReadsAndWritesBothOrders) {
  uint8_t buf[8] = {};
  voka::PutLE32(buf, 0x11223344u);
  EXPECT_EQ(buf[0], 0x44);
  EXPECT_EQ(voka::GetLE32(buf), 0x11223344u);
  EXPECT_EQ(voka::GetBE32(buf), 0x44332211u);
  voka::PutBE16(buf + 5, 0xFFFE);
  EXPECT_EQ(voka::GetBE16s(buf + 5), -2);
  voka::PutLEDouble(buf, -1.5);
  EXPECT_EQ(voka::GetLEDouble(buf), -1.5);
  // -1.5 is 0xBFF8000000000000, whose top byte comes last.
  EXPECT_EQ(buf[7], 0xBF);
}
