// A program cursor's picture from its resource, and damaged cursor images
// refused without a fault.
#include "../src/cursor_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/resource_ids.h"
#include "platform/byte_order.h"
#include "platform/modules.h"
#include "platform/resources.h"

namespace {

// The cross cursor comes from this test program's own resources, so the expected size, hot spot
// and colours are those of the fixture.
TEST(CursorPicture, ProgramCursorKeepsItsShapeAndHotSpot) {
  HCURSOR own = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_CROSS_CURSOR));
  ASSERT_NE(own, static_cast<HCURSOR>(0));
  VokaCursorPicture pic;
  ASSERT_TRUE(VokaGetCursorPicture(own, &pic));
  EXPECT_EQ(pic.width, 32);
  EXPECT_EQ(pic.height, 32);
  EXPECT_EQ(pic.hot_x, 16);
  EXPECT_EQ(pic.hot_y, 15);
  // Pixels lie row by row, 32 to a row: at(15, 3) reads entry 3 * 32 + 15 = 111.
  auto at = [&pic](int x, int y) { return pic.pixels[static_cast<size_t>(y) * 32 + x]; };
  EXPECT_EQ(at(0, 0), 2) << "white";
  EXPECT_EQ(at(31, 31), 3) << "inverted";
  EXPECT_EQ(at(15, 3), 1) << "the cross";
  EXPECT_EQ(at(28, 16), 1) << "the cross";
  EXPECT_EQ(at(3, 3), 0) << "transparent";
  // Standard cursors have no picture of their own.
  EXPECT_FALSE(VokaGetCursorPicture(LoadCursorA(0, IDC_ARROW), &pic));
}

TEST(CursorPicture, DamagedImagesAreRefused) {
  HMODULE self = GetModuleHandleA(nullptr);
  HRSRC group = FindResourceA(self, MAKEINTRESOURCE(IDR_CROSS_CURSOR), RT_GROUP_CURSOR);
  ASSERT_NE(group, static_cast<HRSRC>(0));
  const auto* dir = static_cast<const uint8_t*>(LockResource(LoadResource(self, group)));
  // A group resource has a 6-byte header, then its entries; the WORD at offset 12 of the first
  // entry is the id of the RT_CURSOR image.
  int image_id = voka::GetLE16(dir + 6 + 12);
  HRSRC image = FindResourceA(self, MAKEINTRESOURCE(image_id), RT_CURSOR);
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(self, image)));
  std::string whole(reinterpret_cast<const char*>(data), SizeofResource(self, image));
  VokaCursorPicture pic;
  // The undamaged copy has to decode first, or the refusals below would prove nothing.
  ASSERT_TRUE(voka::DecodeCursorPicture(reinterpret_cast<const uint8_t*>(whole.data()), whole.size(), &pic));
  struct Case {
    const char* name;
    size_t offset;  // into the image; SIZE_MAX cuts it instead
    uint32_t value;
  };
  // Offsets skip the 4-byte hot spot before the bitmap header: 4 is the header size, 4 + 4 the
  // width, 4 + 8 the height, 4 + 16 the compression. The height counts both masks, so 63 cannot be
  // halved, and 0xFFFFFFC0 is -64.
  const Case cases[] = {
      {"cut in the masks", SIZE_MAX, static_cast<uint32_t>(whole.size() - 1)},
      {"cut in the header", SIZE_MAX, 20},
      {"width 0", 4 + 4, 0},
      {"huge width", 4 + 4, 100000},
      {"odd height", 4 + 8, 63},
      {"negative height", 4 + 8, 0xFFFFFFC0u},
      {"compressed", 4 + 16, 1},
      {"header larger than the data", 4, 100000},
  };
  for (const Case& c : cases) {
    std::string bytes = whole;
    if (c.offset == SIZE_MAX) {
      // A cut to 20 bytes leaves the hot spot and 16 of the 40 header bytes.
      bytes.resize(c.value);
    } else {
      voka::PutLE32(&bytes[c.offset], c.value);
    }
    EXPECT_FALSE(voka::DecodeCursorPicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &pic))
        << c.name;
  }
  EXPECT_FALSE(voka::DecodeCursorPicture(nullptr, 0, &pic));
}

}  // namespace
