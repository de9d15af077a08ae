// The status callback's answers, code by code, where no dialog is asked.
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/database/status_dialogs.h"

#include <gtest/gtest.h>

namespace {

// The rows run in order against state kept between calls. The row for code 30 holds only while no
// interrupt is pending, so a test that raises the interrupt flag has to take it back before it
// ends.
TEST(DSStatusCallbackTest, AnswersByCode) {
  struct Case {
    int32_t code, value, third, answer;
  } cases[] = {
      {0, 0, 0, 0},   {55, 0, 0, 0},  {-3, 0, 0, 0},  {1000, 1, 1, 0},
      {18, 0, 0, 5450}, {28, 0, 0, 0}, {40, 0, 0, 0}, {41, 0, 0, 1}, {42, 0, 0, 1},
      {30, 0, 0, 0},   // no interrupt: a poll answers 1, code 30 the inverse
      {25, 0, 0, 0},  {38, 0, 0, 0},  {39, 5, 0, 0},  {46, 0, 0, 0},
      {49, 1, 0, 1},  {51, 0, 0, 1},  {52, 0, 0, 1},  {54, 0, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DSStatusCallback(c.code, c.value, c.third), c.answer) << "code " << c.code;
}

// Code 43 with value 1 raises the flag. Asking through codes 30 and 6 leaves it raised, which is
// why the first take still returns 1; that take clears it, so the second returns 0 and code 30
// goes back to 0.
TEST(DSStatusCallbackTest, InterruptFlagIsSetTakenAndInvertedForThirty) {
  EXPECT_EQ(DSStatusCallback(43, 1, 0), 0);
  EXPECT_EQ(DSStatusCallback(30, 0, 0), 1);  // interrupted: 30 answers 1
  EXPECT_EQ(DSStatusCallback(6, 3, 0), 0);   // a poll answers 0
  EXPECT_EQ(TakeUserInterrupt(), 1);
  EXPECT_EQ(TakeUserInterrupt(), 0);
  EXPECT_EQ(DSStatusCallback(30, 0, 0), 0);
}

// Code 49 answers 1 for either value, so its effect shows only in the flag: 0 after value 0, 1
// after value 1.
TEST(DSStatusCallbackTest, CheckFlagOfFortyNine) {
  EXPECT_EQ(DSStatusCallback(49, 0, 0), 1);
  EXPECT_EQ(CheckEmbeddedPLFlagForTest(), 0);
  EXPECT_EQ(DSStatusCallback(48, 0, 0), 1);
  EXPECT_EQ(DSStatusCallback(49, 1, 0), 1);
  EXPECT_EQ(CheckEmbeddedPLFlagForTest(), 1);
}

TEST(DSStatusCallbackTest, CancelledTextPromptAnswersZero) {
  // Nobody answers the prompt: it is cancelled, and 0 goes back.
  EXPECT_EQ(DSStatusCallback(21, 0, 0), 0);
}

TEST(StatusDialogsTest, DuplicateActionsAndTypeWords) {
  // Indexed by button number less 20: button 21 gives 6, button 25 gives 7.
  const int32_t actions[] = {4, 6, 5, 2, 1, 7};
  for (int32_t b = 20; b <= 25; ++b) EXPECT_EQ(DuplicateActionOfButton(b), actions[b - 20]);
  EXPECT_EQ(DuplicateActionOfButton(19), 0);
  EXPECT_STREQ(ObjectTypeName(-1), "Structure");
  EXPECT_STREQ(ObjectTypeName(-8), "PL");
  // A type without a word of its own, like 999, falls back to "Object".
  EXPECT_STREQ(ObjectTypeName(-5), "Object");
  EXPECT_STREQ(ObjectTypeName(999), "Object");
}

TEST(StatusDialogsTest, RAFRenameRefusesReservedNames) {
  EXPECT_EQ(RenameRAFObject(0, "_x"), 5297);
  EXPECT_EQ(RenameRAFObject(0, ""), 5297);
}

TEST(OpenDatabaseTest, TitleOfAFormAndOfNone) {
  char title[260];
  ComposeFormWindowTitle(title, "nci.db (Read-Only)", "Main", sizeof title);
  EXPECT_STREQ(title, "nci.db (Read-Only)/Main");
  // The size counts the closing null: 8 bytes hold the seven characters of "nci.db/" and the null,
  // so "Main" is cut off whole.
  ComposeFormWindowTitle(title, "nci.db", "Main", 8);
  EXPECT_STREQ(title, "nci.db/");
}

}  // namespace
