/*
 * Drives the Imm functions against an input method that the tests install themselves with
 * VokaImeInstall. Without one there is no context and the queries report nothing; with one,
 * ImmGetContext gives the handle through which status, font, window and composition text are
 * reached. An installed method would outlive its test, so the fixture removes it after each.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class InputMethodTest : public ::testing::Test {
 protected:
  void TearDown() override { VokaImeRemove(); }
};

TEST_F(InputMethodTest, WithoutAnInputMethodTheLayoutHasNoDescription) {
  HKL layout = GetKeyboardLayout(0);
  char description[64] = "junk";
  EXPECT_EQ(ImmGetDescription(layout, description, sizeof description), 0u);
  EXPECT_STREQ(description, "");
  EXPECT_FALSE(ImmIsIME(layout));
  EXPECT_EQ(ImmGetContext(0), 0u);
  // The 7s are markers: the refused call must leave conversion as it was.
  DWORD conversion = 7, sentence = 7;
  EXPECT_FALSE(ImmGetConversionStatus(0, &conversion, &sentence));
  EXPECT_EQ(conversion, 7u);
  EXPECT_FALSE(ImmSetOpenStatus(0, TRUE));
  EXPECT_EQ(ImmGetCompositionString(0, GCS_RESULTSTR, nullptr, 0), 0);
}

TEST_F(InputMethodTest, AnEmptyDescriptionInstallsNothing) {
  VokaInputMethod none{"", TRUE, 1, 0};
  VokaImeInstall(&none);
  EXPECT_EQ(ImmGetContext(0), 0u);
}

TEST_F(InputMethodTest, InstalledMethodKeepsStatusFontAndWindow) {
  VokaInputMethod ime{"Test IME", TRUE, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, 8};
  VokaImeInstall(&ime);
  HKL layout = GetKeyboardLayout(0);
  EXPECT_TRUE(ImmIsIME(layout));
  char description[5];
  // Without a buffer the call returns the length, 8 for "Test IME" with no terminator. The 5-byte
  // buffer then takes 4 characters and the terminator.
  EXPECT_EQ(ImmGetDescription(layout, nullptr, 0), 8u);
  EXPECT_EQ(ImmGetDescription(layout, description, sizeof description), 4u);
  EXPECT_STREQ(description, "Test");
  HIMC context = ImmGetContext(0);
  ASSERT_NE(context, 0u);
  // A value that is not the context is refused, so this is false although the method starts open.
  EXPECT_FALSE(ImmGetOpenStatus(context + 1));
  DWORD conversion = 0, sentence = 0;
  EXPECT_TRUE(ImmGetConversionStatus(context, &conversion, &sentence));
  EXPECT_EQ(conversion, DWORD(IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE));
  EXPECT_EQ(sentence, 8u);
  EXPECT_TRUE(ImmGetOpenStatus(context));
  EXPECT_TRUE(ImmSetOpenStatus(context, FALSE));
  EXPECT_FALSE(ImmGetOpenStatus(context));

  LOGFONTA font{};
  font.lfHeight = -14;
  std::strcpy(font.lfFaceName, "Gothic");
  EXPECT_TRUE(ImmSetCompositionFont(context, &font));
  LOGFONTA back{};
  EXPECT_TRUE(ImmGetCompositionFont(context, &back));
  EXPECT_EQ(back.lfHeight, -14);
  EXPECT_STREQ(back.lfFaceName, "Gothic");
  COMPOSITIONFORM form{CFS_RECT, {3, 4}, {3, 4, 50, 60}};
  EXPECT_TRUE(ImmSetCompositionWindow(context, &form));
  COMPOSITIONFORM got{};
  EXPECT_TRUE(ImmGetCompositionWindow(context, &got));
  EXPECT_EQ(got.dwStyle, DWORD(CFS_RECT));
  EXPECT_EQ(got.rcArea.bottom, 60);
  // The 2 fits the font and the window; the ImmSetOpenStatus that also succeeded is not in it.
  EXPECT_EQ(VokaImeSetCount(), 2);
  EXPECT_TRUE(ImmReleaseContext(0, context));
}

TEST_F(InputMethodTest, CompletingMakesTheCompositionTheResult) {
  VokaInputMethod ime{"Test IME", TRUE, 0, 0};
  VokaImeInstall(&ime);
  HIMC context = ImmGetContext(0);
  VokaImeSetComposition("\x82\xA0\x82\xA2");
  char buffer[8] = {};
  EXPECT_EQ(ImmGetCompositionString(context, GCS_COMPSTR, nullptr, 0), 4);
  // Nothing is completed yet: a known string that is empty gives 0, while the unknown index below
  // gives an error.
  EXPECT_EQ(ImmGetCompositionString(context, GCS_RESULTSTR, buffer, sizeof buffer), 0);
  // A buffer that cannot hold the whole string receives nothing.
  EXPECT_EQ(ImmGetCompositionString(context, GCS_COMPSTR, buffer, 3), IMM_ERROR_GENERAL);
  EXPECT_EQ(ImmGetCompositionString(context, 0x1234, buffer, sizeof buffer), IMM_ERROR_GENERAL);
  // Completing moves the four bytes over: the composition becomes empty and the result has length
  // 4.
  EXPECT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
  EXPECT_EQ(ImmGetCompositionString(context, GCS_COMPSTR, nullptr, 0), 0);
  EXPECT_EQ(ImmGetCompositionString(context, GCS_RESULTSTR, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "\x82\xA0\x82\xA2");
  VokaImeSetComposition("x");
  EXPECT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0));
  EXPECT_EQ(ImmGetCompositionString(context, GCS_COMPSTR, nullptr, 0), 0);
  VokaImeRemove();
  // The old context value is refused once the method is gone.
  EXPECT_FALSE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
  EXPECT_EQ(ImmGetContext(0), 0u);
}

}  // namespace
