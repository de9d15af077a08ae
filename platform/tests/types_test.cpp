/*
 * Pins the widths of the Win32 types and the way the packing macros lay out their parts.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>

TEST(WinTypes, SizesFollowTheStoredLayouts) {
  EXPECT_EQ(sizeof(LONG), 4u);
  EXPECT_EQ(sizeof(DWORD), 4u);
  EXPECT_EQ(sizeof(HANDLE), 4u);
  EXPECT_EQ(sizeof(WPARAM), sizeof(void*));
  EXPECT_EQ(sizeof(LPARAM), sizeof(void*));
  EXPECT_EQ(sizeof(RECT), 16u);
}

TEST(WinTypes, PackingMacros) {
  EXPECT_EQ(MAKELONG(0x1234, 0xABCD), static_cast<LONG>(0xABCD1234u));
  // -5 is packed as 0xFFFB and must be sign-extended when read.
  EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(-5, 7)), -5);
  EXPECT_EQ(GET_Y_LPARAM(MAKELPARAM(-5, 7)), 7);
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
}
