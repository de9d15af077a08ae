// A box font as the core's text fonts take it.
#include "controls/common/font_description.h"

#include <gtest/gtest.h>

namespace {

TEST(FontDescription, StyleBitsAreSetOrClearedAndTheCallersOtherBitsStay) {
  VokaFontDesc font;
  font.name = "Times New Roman";
  font.weight = 700;
  font.italic = false;
  font.underline = true;
  std::string face;
  int32_t style = 0x102;  // italic and a bit of the caller's
  ReadFontDescription(font, &face, nullptr, &style);
  EXPECT_EQ(face, "Times New Roman");
  EXPECT_EQ(style, 0x105);  // the core's bits: bold 1, italic 2, underline 4
  font.weight = 400;
  font.italic = true;
  font.underline = false;
  ReadFontDescription(font, nullptr, nullptr, &style);
  EXPECT_EQ(style, 0x102);
  // Bold without underline: clearing the underline bit leaves bold on.
  font.weight = 700;
  font.italic = false;
  ReadFontDescription(font, nullptr, nullptr, &style);
  EXPECT_EQ(style, 0x101);
}

TEST(FontDescription, SizesRoundToTheNearestWholePointHalvesToEven) {
  struct {
    int64_t currency;
    int16_t points;
  } cases[] = {{120000, 12}, {124999, 12}, {125000, 12}, {135000, 14}, {125001, 13},
               {-15000, -2}, {-5000, 0},   {0, 0},       {int64_t{40000} * 10000, INT16_MAX}};
  for (const auto& c : cases) {
    VokaFontDesc font;
    font.size = c.currency;
    int16_t size = -1;
    ReadFontDescription(font, nullptr, &size, nullptr);
    EXPECT_EQ(size, c.points) << c.currency;
  }
}

}  // namespace
