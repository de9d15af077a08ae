// Start-up prepares input methods for every country but the default one.
#include "core/framework/tests/framework_fixture.h"
#include "core/textedit/text_edit_ime.h"

#include "platform/imm.h"

namespace {

class ImeStartup : public FrameworkTest {
 protected:
  void TearDown() override {
    // The framework is shut down first, while the input method it may have started with is still
    // installed.
    FrameworkTest::TearDown();
    QELEditTextFreeIME();
    VokaImeRemove();
  }
  static void Install() {
    // Installed open, so that a closed status after Start can only come from start-up.
    VokaInputMethod ime{"Test input method", TRUE, 0, 0};
    VokaImeInstall(&ime);
  }
};

TEST_F(ImeStartup, TheDefaultCountryLeavesTheInputMethodAlone) {
  Install();
  ASSERT_EQ(Start(), kQELInitOk);
  EXPECT_EQ(qelImeMode(), 0);
  EXPECT_TRUE(ImmGetOpenStatus(ImmGetContext(0)));
}

TEST_F(ImeStartup, AJapaneseSystemClosesTheInputMethod) {
  Install();
  // Written before Start, because the country decides during start-up whether the input method is
  // prepared.
  WriteProfileString("intl", "iCountry", "81");
  ASSERT_EQ(Start(), kQELInitOk);
  EXPECT_EQ(qelImeMode(), 1);
  EXPECT_FALSE(ImmGetOpenStatus(ImmGetContext(0)));
  WriteProfileString("intl", nullptr, nullptr);
}

}  // namespace
