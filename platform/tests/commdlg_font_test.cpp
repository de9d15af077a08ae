// ChooseFont: the record checks and the hand-over to the installed
// chooser.
#include "platform/choose_font.h"

#include <gtest/gtest.h>

namespace {

CHOOSEFONTA* g_seen = nullptr;

// Stands in for the chooser window: keeps the record's address, and writes a point size (in
// tenths, so 14 points) that the test can find again.
BOOL Accepting(LPCHOOSEFONTA choice) {
  g_seen = choice;
  choice->iPointSize = 140;
  return TRUE;
}

class ChooseFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The chooser is shared by the process. Installing one returns the one before, which TearDown
    // puts back.
    before_ = VokaSetFontChooser(nullptr);
    g_seen = nullptr;
    // A valid record to start from; the refusal test spoils one field at a time.
    choice_.lStructSize = sizeof choice_;
    choice_.lpLogFont = &font_;
    choice_.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  }
  void TearDown() override { VokaSetFontChooser(before_); }
  VokaFontChooser before_ = nullptr;
  LOGFONTA font_{};
  CHOOSEFONTA choice_{};
};

TEST_F(ChooseFontTest, BadRecordsAreRefusedWithTheirErrorAndNeverReachTheChooser) {
  VokaSetFontChooser(Accepting);
  EXPECT_FALSE(ChooseFontA(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
  choice_.lStructSize = sizeof choice_ - 1;
  EXPECT_FALSE(ChooseFontA(&choice_));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
  choice_.lStructSize = sizeof choice_;
  choice_.lpLogFont = nullptr;
  EXPECT_FALSE(ChooseFontA(&choice_));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_INITIALIZATION));
  // A chooser was installed, so null here proves that the bad records were stopped before the
  // hand-over.
  EXPECT_EQ(g_seen, nullptr);
}

TEST_F(ChooseFontTest, WithoutAChooserTheCallIsCancelled) {
  EXPECT_FALSE(ChooseFontA(&choice_));
  // FALSE with error 0 is how a cancel differs from a failure.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(ChooseFontTest, TheInstalledChooserAnswers) {
  EXPECT_EQ(VokaSetFontChooser(Accepting), nullptr);
  EXPECT_TRUE(ChooseFont(&choice_));
  EXPECT_EQ(g_seen, &choice_);
  EXPECT_EQ(choice_.iPointSize, 140);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

}  // namespace
