// One setting read and changed by id, as the PL built-ins do it.
#include "base/settings/access_setting.h"
#include "base/settings/apply_settings.h"
#include "base/settings/settings_tables.h"
#include "base/settings/tests/settings_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The store is loaded before each test, and the assertion stops a test whose records would be
// null.
class AccessSettingTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ASSERT_EQ(LoadSettingsStore(), 1);
  }
  // The first argument is 1 to change and 0 to read. After the id come the flag, the whole number,
  // the real, the font face, the colour, the font style and the text handle; which of them counts
  // depends on the id.
  static int SetWord(int32_t id, int32_t v) {
    return AccessSetting(1, id, nullptr, &v, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  static int32_t GetWord(int32_t id) {
    // No setting read here holds -999, so an output that was left untouched shows up in the
    // caller's comparison.
    int32_t v = -999;
    EXPECT_EQ(AccessSetting(0, id, nullptr, &v, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    return v;
  }
};

TEST_F(AccessSettingTest, DivisionsAreTakenOnlyFromThePopup) {
  // The sweep takes in the gaps between the choices as well as 0 and a negative value, and holds
  // the table and the setter to the same answer.
  for (int32_t v = -1; v <= 40; ++v) {
    bool choice = v == 1 || v == 2 || v == 4 || v == 5 || v == 8 || v == 10 || v == 16 || v == 32;
    EXPECT_EQ(IsDivisionsChoice(v), choice ? 1 : 0) << v;
    EXPECT_EQ(SetWord(kSetRulerDivisions, v), choice ? 1 : 0) << v;
  }
  // The sweep ended with 33 to 40 refused, so 32 is still stored, and refusing 3 must leave it
  // there.
  EXPECT_EQ(SetWord(kSetRulerDivisions, 3), 0);
  EXPECT_EQ(GetWord(kSetRulerDivisions), 32);
  EXPECT_EQ(SetWord(kSetRulerDivisions, 5), 1);
  EXPECT_EQ(GetWord(kSetRulerDivisions), 5);
}

// The service is a plain function pointer and cannot capture, so the test changes the unit through
// this variable.
int32_t g_units = 2;
int32_t Units() { return g_units; }

TEST_F(AccessSettingTest, MarginsAreGivenAndReadBackInHundredthsOfTheRulerUnit) {
  ProgramSettingsServices services;
  services.getRulerUnits = Units;
  SetProgramSettingsServices(&services);
  struct Case {
    int32_t units, hundredths, stored;
  };
  // 0.75 inch is 540 virtual units; 1.91 cm is 541.
  const Case cases[] = {{2, 75, 540}, {2, 100, 720}, {2, 0, 0}, {1, 191, 541}, {1, 254, 720}, {1, 1, 3}};
  // Both directions round. 0.01 cm is 2.83 virtual units and is stored as 3; 541 units are 1.9085
  // cm and must read back as 191, where truncation would give 190.
  for (const Case& c : cases) {
    g_units = c.units;
    ASSERT_EQ(SetWord(kSetTopMargin, c.hundredths), 1);
    EXPECT_EQ(GetFormDefaults()->topMargin, c.stored) << c.units << " " << c.hundredths;
    EXPECT_EQ(GetWord(kSetTopMargin), c.hundredths) << c.units << " " << c.hundredths;
  }
  // A value beyond what the record holds is refused.
  g_units = 2;
  // 20,000,000 inches would be 14,400,000,000 virtual units, far beyond an int32_t. The 540 was
  // there before, since the loop above changed the top margin only.
  EXPECT_EQ(SetWord(kSetLeftMargin, 2000000000), 0);
  EXPECT_EQ(GetFormDefaults()->leftMargin, 540);
  // Other lengths are stored as given.
  ASSERT_EQ(SetWord(kSetHInterForm, 75), 1);
  // The same 75 given to a margin in inches would have become 540.
  EXPECT_EQ(GetFormDefaults()->hInterForm, 75);
}

TEST_F(AccessSettingTest, EachKindTakesItsOwnArgument) {
  int32_t flag = 0;
  EXPECT_EQ(AccessSetting(1, kSetFilter, &flag, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(GetSessionSettings()->filter, 0);
  double real = 0.25;
  EXPECT_EQ(AccessSetting(1, kSetRMSDeviationVal, nullptr, nullptr, &real, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_DOUBLE_EQ(GetSessionSettings()->rmsDeviationVal, 0.25);
  // A form default's flag travels in the colour argument.
  uint32_t color = 0;
  EXPECT_EQ(AccessSetting(1, kSetShowHeaderBar, nullptr, nullptr, nullptr, nullptr, &color, nullptr, nullptr), 1);
  EXPECT_EQ(GetFormDefaults()->showHeaderBar, 0);
  color = 0x00FF00;
  EXPECT_EQ(AccessSetting(1, kSetLabelColor, nullptr, nullptr, nullptr, nullptr, &color, nullptr, nullptr), 1);
  EXPECT_EQ(GetFormDefaults()->labelColor, 0x00FF00u);
  // Fonts: face, size and style.
  char face[32] = "Courier New";
  // With a font id the whole-number argument carries the size. The style mask checked below is no
  // argument at all, yet stands at 63 after the change.
  int32_t size = 100, style = 2;
  EXPECT_EQ(AccessSetting(1, kSetDataFont, nullptr, &size, nullptr, face, nullptr, &style, nullptr), 1);
  char got[32] = {};
  int32_t gotSize = 0, gotStyle = 0;
  EXPECT_EQ(AccessSetting(0, kSetDataFont, nullptr, &gotSize, nullptr, got, nullptr, &gotStyle, nullptr), 1);
  EXPECT_STREQ(got, "Courier New");
  EXPECT_EQ(gotSize, 100);
  EXPECT_EQ(gotStyle, 2);
  EXPECT_EQ(GetFormDefaults()->dataFont.styleMask, 63);
  // A missing argument of the kind refuses.
  EXPECT_EQ(AccessSetting(1, kSetFilter, nullptr, &size, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  // Unknown ids are refused.
  for (int32_t id : {0, 1, 103, 1000, 1001, 1400, 9999})
    EXPECT_EQ(AccessSetting(0, id, &flag, &size, &real, got, &color, &style, nullptr), 0) << id;
}

TEST_F(AccessSettingTest, HeaderTextsAndColours) {
  // A colour alone keeps the text.
  uint32_t color = 0x0000FF;
  EXPECT_EQ(AccessSetting(1, kSetCenterHeader, nullptr, nullptr, nullptr, nullptr, &color, nullptr, nullptr), 1);
  // A reference into the locked record, so the later checks see the changes without fetching the
  // entry again. The test needs a centre header text to be there after loading.
  HeaderFooterEntry& centre = GetFormDefaults()->headerFooter[kCenterHeader];
  EXPECT_EQ(centre.color, 0x0000FFu);
  ASSERT_NE(centre.text, 0u);
  // A text is taken over; the caller's handle is cleared.
  EditTextHandle text = QELEditTextFromStr("New", nullptr, 0, 0);
  EXPECT_EQ(AccessSetting(1, kSetCenterHeader, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &text), 1);
  EXPECT_EQ(text, 0u);
  // Reading gives a copy the caller owns.
  EditTextHandle copy = 0;
  EXPECT_EQ(AccessSetting(0, kSetCenterHeader, nullptr, nullptr, nullptr, nullptr, &color, nullptr, &copy), 1);
  ASSERT_NE(copy, 0u);
  // The handles must differ: the test deletes its copy below, and a shared handle would take the
  // record's text with it.
  EXPECT_NE(copy, centre.text);
  char buffer[16] = {};
  QELEditTextToStr(copy, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "New");
  EXPECT_EQ(color, 0x0000FFu);
  QELEditTextDelete(copy);
}

TEST_F(AccessSettingTest, NothingWithoutAStore) {
  FreeSettingsStore();
  // The flag argument is valid, so the missing record is the one reason left for the 0.
  int32_t flag = 1;
  EXPECT_EQ(AccessSetting(0, kSetFilter, &flag, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

}  // namespace
