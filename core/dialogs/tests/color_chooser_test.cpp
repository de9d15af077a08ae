// The colour chooser and its custom colours in the profile.
#include "core/dialogs/color_chooser.h"
#include "core/framework/tests/framework_fixture.h"
#include "platform/common_dialogs.h"

#include <string>

namespace {

// Gives "(none)" for a missing key, so a test can tell an entry never written from one that was
// stored. A value longer than 63 characters would be cut.
std::string Profile(const char* key) {
  char value[64] = {0};
  GetProfileString("VOKA", key, "(none)", value, sizeof value);
  return value;
}

class ColorChooserTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    VokaTestAgentEnable(true);
    VokaAgentReset();
    ASSERT_EQ(Start(), kQELInitOk);
    // Each test has a profile of its own.
    qelForgetCustomColors();
  }
  void TearDown() override {
    VokaAgentReset();
    FrameworkTest::TearDown();
  }
};

TEST_F(ColorChooserTest, ConfirmedChoiceIsKeptWithTheCustomColours) {
  // One good entry, one that can't be read and one with components out of range, all written
  // before the chooser first reads them.
  WriteProfileString("VOKA", "color_3", "1 2 3");
  WriteProfileString("VOKA", "color_4", "not a colour");
  WriteProfileString("VOKA", "color_5", "300 -1 7");
  VokaAgentWhenWindow("#32770", nullptr, [](HWND dialog) {
    SetDlgItemTextA(dialog, COLOR_RED_FIELD, "10");
    SetDlgItemTextA(dialog, COLOR_GREEN_FIELD, "20");
    SetDlgItemTextA(dialog, COLOR_BLUE_FIELD, "30");
    VokaAgentCommand(dialog, IDOK);
  });
  COLORREF colour = RGB(1, 1, 1);
  ASSERT_EQ(QELChooseColor(nullptr, &colour), 1);
  EXPECT_EQ(colour, RGB(10, 20, 30));
  EXPECT_EQ(Profile("color_0"), "0 0 0");
  EXPECT_EQ(Profile("color_3"), "1 2 3");
  // Unreadable text leaves the table's blue in place.
  EXPECT_EQ(Profile("color_4"), "0 0 255");
  // Components keep their low byte: 300 - 256 = 44, and -1 becomes 255.
  EXPECT_EQ(Profile("color_5"), "44 255 7");
  // This entry was never seeded, so a confirmed choice writes unchanged table colours out too.
  EXPECT_EQ(Profile("color_15"), "255 128 0");
  EXPECT_EQ(qelCustomColors()[3], RGB(1, 2, 3));
}

// Without profile values the sixteen custom colours start as the table
// gives them.
TEST_F(ColorChooserTest, TheCustomColoursStartFromTheirTable) {
  const COLORREF table[16] = {
      RGB(0, 0, 0),     RGB(255, 255, 255), RGB(255, 0, 0),    RGB(0, 128, 0),
      RGB(0, 0, 255),   RGB(255, 255, 0),   RGB(255, 0, 255),  RGB(0, 255, 255),
      RGB(128, 0, 255), RGB(128, 128, 0),   RGB(64, 128, 128), RGB(64, 0, 64),
      RGB(128, 0, 0),   RGB(160, 160, 164), RGB(192, 192, 192), RGB(255, 128, 0)};
  const COLORREF* custom = qelCustomColors();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(custom[i], table[i]) << i;
}

// The red field is changed before Cancel, so a chooser that copied fields back early would show 10
// here. The missing color_0 entry shows that cancelling doesn't write the table out.
TEST_F(ColorChooserTest, CancelKeepsTheColourAndTheProfile) {
  VokaAgentWhenWindow("#32770", nullptr, [](HWND dialog) {
    SetDlgItemTextA(dialog, COLOR_RED_FIELD, "10");
    VokaAgentCommand(dialog, IDCANCEL);
  });
  COLORREF colour = RGB(4, 5, 6);
  EXPECT_EQ(QELChooseColor(nullptr, &colour), 0);
  EXPECT_EQ(colour, RGB(4, 5, 6));
  EXPECT_EQ(Profile("color_0"), "(none)");
  // A null colour pointer gives the same 0 as a cancelled dialog.
  EXPECT_EQ(QELChooseColor(nullptr, nullptr), 0);
}

}  // namespace
