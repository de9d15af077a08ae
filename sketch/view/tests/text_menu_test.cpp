// Text menu style commands: toggles of one bit, the exclusive text
// positions, Regular and the default font.
#include "sketch/view/default_text_font.h"
#include "sketch/view/tests/font_description_fixture.h"
#include "sketch/view/text_menu.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

FontSpec Font(int32_t style) { return MakeFontSpec("Times New Roman", 140, style, kFontAllStyleBits); }

TEST(TextMenu, StyleCommandsChangeOnlyTheirBits) {
  struct Case {
    int32_t command;
    int32_t style;
    int32_t wantStyle, wantMask;
  } cases[] = {
      // Bold on a bold font removes only bold; on a plain one adds it.
      {kTextMenuBold, kFontBold | kFontItalic, 0, kFontBold},
      {kTextMenuBold, kFontItalic, kFontBold, kFontBold},
      {kTextMenuUnderline, 0, kFontUnderline, kFontUnderline},
      // Superscript on a subscript: subscript off, superscript on.
      {kTextMenuSuperscript, kFontSubscript, kFontSuperscript, kFontTextOnlyBits},
      {kTextMenuSubscript, kFontSubscript, 0, kFontTextOnlyBits},
      {kTextMenuFormula, kFontBold, kFontFormula, kFontTextOnlyBits},
      // Regular clears every bit.
      {kTextMenuRegular, kFontBold | kFontSubscript, 0, 255},
  };
  for (const Case& c : cases) {
    FontSpec current = Font(c.style);
    FontSpec out;
    ASSERT_EQ(TextMenuChange(c.command, &current, nullptr, &out), 1) << c.command;
    EXPECT_EQ(out.fontStyle, c.wantStyle) << c.command;
    EXPECT_EQ(out.fontStyleMask, c.wantMask) << c.command;
    // Face and size travel with the change.
    EXPECT_STREQ(out.faceName, "Times New Roman");
    EXPECT_EQ(out.fontSize, 140);
  }
}

TEST(TextMenu, FaceAndDefaultCommands) {
  FontSpec current = Font(kFontBold);
  FontSpec out;
  ASSERT_EQ(TextMenuChange(kTextMenuFirstFace + 2, &current, "Courier New", &out), 1);
  EXPECT_STREQ(out.faceName, "Courier New");
  EXPECT_EQ(out.fontStyle, kFontBold);
  ASSERT_EQ(TextMenuChange(kTextMenuDefault, &current, nullptr, &out), 1);
  EXPECT_EQ(out.fontSize, 120);
  EXPECT_EQ(out.fontStyle, 0);
  EXPECT_EQ(TextMenuChange(kTextMenuFont, &current, nullptr, &out), 0);
}

}  // namespace
