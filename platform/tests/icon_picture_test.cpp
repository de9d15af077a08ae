// A program icon's picture from its resource, drawn by DrawIcon and the
// "Static" class; damaged icon images are refused without a fault.
#include "../src/icon_picture.h"

#include "fixtures/resource_ids.h"
#include "gdi_test_support.h"
#include "platform/byte_order.h"
#include "platform/modules.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <string>

using gditest::Surface;

namespace {

const COLORREF kGreen = RGB(0, 255, 0);

HICON Halves() { return LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_HALVES_ICON)); }

TEST(IconPicture, DrawIconPaintsTheProgramIconsPixels) {
  HICON icon = Halves();
  ASSERT_NE(icon, static_cast<HICON>(0));
  Surface s(20, 20, kGreen);
  ASSERT_TRUE(DrawIcon(s.dc(), 4, 6, icon));
  // Drawn at (4, 6), the 8 by 8 picture covers x 4 to 11 and y 6 to 13, so its colours meet
  // between rows 9 and 10. Its first column is transparent and leaves the green at x 4.
  struct Case {
    int x, y;
    COLORREF want;
  } cases[] = {
      {5, 6, RGB(255, 0, 0)}, {11, 9, RGB(255, 0, 0)},   // the top half
      {5, 10, RGB(0, 0, 255)}, {11, 13, RGB(0, 0, 255)},  // the bottom half
      {4, 6, kGreen}, {4, 13, kGreen},                    // the transparent column
      {12, 6, kGreen}, {5, 14, kGreen}, {3, 8, kGreen},   // outside
  };
  for (const Case& c : cases) EXPECT_EQ(s.At(c.x, c.y), c.want) << c.x << "," << c.y;
  // The system's icons stay framed squares.
  EXPECT_EQ(voka::IconPictureOf(LoadIconA(0, IDI_APPLICATION)), nullptr);
}

TEST(IconPicture, AStaticIconControlDrawsThePicture) {
  HICON icon = Halves();
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, 0, 0, 0, nullptr);
  ASSERT_NE(parent, static_cast<HWND>(0));
  HWND control = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 32, 32, parent, 0, 0,
                                 nullptr);
  SendMessageA(control, STM_SETICON, static_cast<WPARAM>(icon), 0);
  // Paints now; the pixels read below could otherwise still be waiting for a WM_PAINT.
  UpdateWindow(parent);
  HDC dc = GetDC(control);
  EXPECT_EQ(GetPixel(dc, 3, 1), RGB(255, 0, 0));
  // Row 6 is blue only if the picture keeps its 8 rows; stretched to the control's 32, the red
  // half would reach row 15.
  EXPECT_EQ(GetPixel(dc, 3, 6), RGB(0, 0, 255));
  EXPECT_NE(GetPixel(dc, 0, 0), RGB(0, 0, 0)) << "no frame of the stand-in square";
  ReleaseDC(control, dc);
  DestroyWindow(parent);
}

TEST(IconPicture, DamagedImagesAreRefused) {
  HMODULE self = GetModuleHandleA(nullptr);
  HRSRC group = FindResourceA(self, MAKEINTRESOURCE(IDR_HALVES_ICON), RT_GROUP_ICON);
  ASSERT_NE(group, static_cast<HRSRC>(0));
  const auto* dir = static_cast<const uint8_t*>(LockResource(LoadResource(self, group)));
  // A group icon resource has a 6-byte header, then entries with the image id at offset 12, so
  // this reads the first entry's RT_ICON id.
  HRSRC image = FindResourceA(self, MAKEINTRESOURCE(voka::GetLE16(dir + 6 + 12)), RT_ICON);
  ASSERT_NE(image, static_cast<HRSRC>(0));
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(self, image)));
  const std::string whole(reinterpret_cast<const char*>(data), SizeofResource(self, image));
  voka::IconPicture pic;
  // The untouched copy has to decode first, or the refusals below would prove nothing.
  ASSERT_TRUE(voka::DecodeIconPicture(reinterpret_cast<const uint8_t*>(whole.data()), whole.size(), &pic));
  EXPECT_EQ(pic.width, 8);
  EXPECT_EQ(pic.height, 8);
  // Offsets are into the BITMAPINFOHEADER that starts the image. Its height counts colour and mask
  // rows together, 16 for this 8-row icon, so an odd 15 cannot be halved.
  struct Case {
    const char* name;
    size_t offset;  // SIZE_MAX cuts the image short instead
    uint32_t value;
  } cases[] = {
      {"cut short", SIZE_MAX, 0},         {"header size beyond the image", 0, 4000},
      {"width 0", 4, 0},                  {"too wide", 4, 300},
      {"odd height", 8, 15},              {"compressed", 16, 1},
      {"unknown bit count", 14, 5},
  };
  for (const Case& c : cases) {
    std::string bytes = whole;
    if (c.offset == SIZE_MAX) {
      bytes.resize(bytes.size() - 3);
    } else if (c.offset == 14) {
      // The bit count is 16 bits wide; only its low byte is set, so the compression field at 16
      // keeps its value.
      bytes[c.offset] = static_cast<char>(c.value);
    } else {
      // Little-endian, low byte first: 300 is 0x12C and becomes 2C 01 00 00.
      for (int i = 0; i < 4; ++i) bytes[c.offset + i] = static_cast<char>((c.value >> (8 * i)) & 0xFF);
    }
    EXPECT_FALSE(voka::DecodeIconPicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &pic))
        << c.name;
  }
  EXPECT_FALSE(voka::DecodeIconPicture(nullptr, 0, &pic));
}

}  // namespace
