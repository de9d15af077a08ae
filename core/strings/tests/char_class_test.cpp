/*
 * Checks byte classes, case mapping and character stepping under two country settings. The plain
 * tests expect each byte to be a character of its own, while the fixture switches to country 81,
 * where a Shift-JIS lead and trail byte count as one. The country is written to the profile first
 * and picked up by QELInitCountry afterwards, and teardown repeats both steps with country 1 so
 * that later tests start outside Japan.
 */
#include "core/strings/char_class.h"

#include "core/files/tests/temp_home.h"
#include "core/locale/country.h"

#include <gtest/gtest.h>

namespace {

class CoreCharClassJapan : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteProfileString("intl", "iCountry", "81");
    QELInitCountry();
  }
  void TearDown() override {
    WriteProfileString("intl", "iCountry", "1");
    QELInitCountry();
  }
  // Built before SetUp and destroyed after TearDown, so both profile writes happen while it
  // exists.
  TempHome home_;
};

TEST(CoreCharClass, ClassesOutsideJapan) {
  EXPECT_EQ(QELisdigit('7'), 1);
  EXPECT_EQ(QELisdigit(0xB2), 0) << "superscript two is no digit";
  EXPECT_EQ(QELisspace('\v'), 1);
  EXPECT_EQ(QELisspace('x'), 0);
  EXPECT_EQ(QELisalpha(0xE9), 1) << "accented letters are letters";
  EXPECT_EQ(QELisalnum('5'), 1);
  EXPECT_EQ(QELislower('a'), 1);
  EXPECT_EQ(QELisupper('a'), 0);
  EXPECT_EQ(QELToUpper('a'), 'A');
  EXPECT_EQ(QELToLower(0xC9), 0xE9);
  EXPECT_EQ(QELCharKind("\x82"), 1);
  EXPECT_EQ(QELCharKindAt("\x82\xA0", 1), 1);
  int32_t position = 0;
  EXPECT_EQ(QELGetChar("\x82\xA0", &position), 0x82);
  EXPECT_EQ(position, 1);
}

// The samples are the ends of the lead ranges 0x81-0x9F and 0xE0-0xFC and the bytes just outside
// them. No Japanese country is set, so these classes must hold without it.
TEST(CoreCharClass, ShiftJisByteClasses) {
  const int32_t leads[] = {0x81, 0x9F, 0xE0, 0xFC};
  const int32_t not_leads[] = {0x80, 0xA0, 0xDF, 0xFD, 'A'};
  for (int32_t b : leads) EXPECT_EQ(QELIsLeadByte(b), 1) << b;
  for (int32_t b : not_leads) EXPECT_EQ(QELIsLeadByte(b), 0) << b;
  EXPECT_EQ(QELIsTrailByte(0x40), 1);
  EXPECT_EQ(QELIsTrailByte(0x7F), 0);
  EXPECT_EQ(QELIsTrailByte(0xFC), 1);
  EXPECT_EQ(QELIsTrailByte(0xFD), 0);
}

TEST_F(CoreCharClassJapan, SteppingByCharacters) {
  // The literal is split because a 'b' directly after \xA0 would be read as another hex digit.
  const char* text = "a\x82\xA0" "b";
  EXPECT_EQ(QELCharKind(text + 1), 1 + 2 + 4);
  EXPECT_EQ(QELCharKindAt(text, 1), 2);
  EXPECT_EQ(QELCharKindAt(text, 2), 4);
  EXPECT_EQ(QELIsMBLeadAt(text, 1), 1);
  EXPECT_EQ(QELIsMBTrailAt(text, 2), 1);
  EXPECT_EQ(QELIsMBTrailAt(text, 3), 0);

  int32_t position = 1;
  // The lead byte sits in the low half of the result: 0x82 + (0xA0 << 8) = 0xA082. Reading from 1
  // moves the position past both bytes, to 3.
  EXPECT_EQ(QELGetChar(text, &position), 0xA082);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(QELGetCharAt(text, 1), 0xA082);
  // Position 2 is the trail byte; the call must still find the whole character and end behind it.
  position = 2;
  EXPECT_EQ(QELGetCharAround(text, &position), 0xA082);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(qelCharNext(text + 1), text + 3);

  char out[4] = {};
  position = 0;
  QELPutChar(out, &position, 0xA082);
  QELPutChar(out, &position, 'z');
  EXPECT_EQ(position, 3);
  EXPECT_STREQ(out, "\x82\xA0" "z");
}

// The byte after the lead is the NUL, so the step must be 1; a step of 2 would pass the end of the
// text.
TEST_F(CoreCharClassJapan, LeadByteAtTheEndIsSingle) {
  const char* text = "\x82";
  int32_t position = 0;
  EXPECT_EQ(QELGetChar(text, &position), 0x82);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(qelCharNext(text), text + 1);
}

}  // namespace
