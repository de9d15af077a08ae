// The settings' text alignment into attribute records and the default text
// font, and the molfile-to-clipboard switch.
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/settings_attributes.h"
#include "sketch/view/default_text_font.h"
#include "sketch/model/tests/draw_settings_fake.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks how text alignment moves between the drawing settings, attribute records and the default
// text font, and that the clipboard switch is written to the live settings. The settings and the
// current alignment are shared by the whole process, so TearDown drops the fake settings and puts
// the alignment back to 0x11 after each test.
class SettingsAttributes : public ::testing::Test {
 protected:
  void TearDown() override {
    SetFakeDrawSettings(nullptr);
    FontSpec f;
    std::memset(&f, 0, sizeof f);
    f.fontAlign = 0x11;
    SetCurrentTextAlign(&f);
  }
};

TEST_F(SettingsAttributes, StoredChoicesBecomeAlignmentBits) {
  // Choices 0, 1 and 2 become 1, 2 and 4 horizontally and 16, 32 and 64 vertically; 3 and -1 are
  // out of range and give no bit.
  struct Case {
    int32_t hor, ver, wantH, wantV;
  } cases[] = {{0, 0, 1, 16}, {2, 1, 4, 32}, {1, 2, 2, 64}, {3, -1, 0, 0}};
  for (const Case& c : cases) {
    SkDrawSettings s = *GetDrawSettings();
    s.textAlignHor = c.hor;
    s.textAlignVer = c.ver;
    SetFakeDrawSettings(&s);
    ObjectAttributes a;
    InitObjectAttributes(&a);
    GetSettingsTextAlign(&a);
    EXPECT_EQ(a.textHAlign, c.wantH) << c.hor;
    EXPECT_EQ(a.textVAlign, c.wantV) << c.ver;
  }
}

TEST_F(SettingsAttributes, TheCurrentAlignmentTravelsIntoTheDefaultTextFont) {
  FontSpec before;
  GetDefaultFontSpec(&before);
  GetCurrentTextAlign();  // the current record holds its defaults
  FontSpec centred;
  std::memset(&centred, 0, sizeof centred);
  centred.fontAlign = 0x42;  // right, bottom
  SetCurrentTextAlign(&centred);
  // This copies the current alignment, so it has to follow SetCurrentTextAlign.
  StoreTextAlignInDefaultFont();
  EXPECT_EQ(GetDrawSettings()->defaultTextFont.fontAlign, 0x42);
  FontSpec after;
  GetDefaultFontSpec(&after);
  EXPECT_EQ(after.fontAlign, 0x42);
  // The settings' font leaves face, size and style as they were.
  EXPECT_STREQ(after.faceName, before.faceName);
  EXPECT_EQ(after.fontSize, before.fontSize);
  EXPECT_EQ(after.fontStyle, before.fontStyle);
  // TearDown resets only the current alignment; without this second store the settings' default
  // font would keep 0x42 for later tests.
  centred.fontAlign = 0x11;
  SetCurrentTextAlign(&centred);
  StoreTextAlignInDefaultFont();
}

TEST_F(SettingsAttributes, TheClipboardSwitchIsSetInTheSettingsItReturns) {
  SkDrawSettings* s = SetCTfileToClip(1);
  // Compares addresses: the caller gets the settings in use, not a copy.
  ASSERT_EQ(s, GetDrawSettings());
  EXPECT_EQ(s->ctfileToClip, 1);
  EXPECT_EQ(SetCTfileToClip(0)->ctfileToClip, 0);
}

}  // namespace
