// The status line's context name, its stack and record counter.
#include "base/browse/status_line.h"

#include "core/drawing/drawing_layer.h"
#include "platform/charset.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(StatusLine, ContextNamesAreCutAfterSeventeen) {
  char out[48];
  FormatContextName("ROOT", out, sizeof out);
  EXPECT_STREQ(out, "<ROOT>");
  FormatContextName("ABCDEFGHIJKLMNOPQ", out, sizeof out);  // 17 stay whole
  EXPECT_STREQ(out, "<ABCDEFGHIJKLMNOPQ>");
  FormatContextName("ABCDEFGHIJKLMNOPQRST", out, sizeof out);  // 20
  EXPECT_STREQ(out, "<ABCDEFGHIJKLMN...>");
}

TEST(StatusLine, AContextNameCutNeverSplitsADoubleByteCharacter) {
  ASSERT_TRUE(VokaSetCodePage(932));
  struct Case {
    const char* name;
    const char* shown;
  };
  // 0x82 0xA0 is one double-byte character; 0x82 is a lead byte.
  const Case cases[] = {
      // The 14th byte is a lead byte: its character goes whole.
      {"ABCDEFGHIJKLM\x82\xA0XYZW", "<ABCDEFGHIJKLM...>"},
      // The 13th and 14th bytes make one character: both stay.
      {"ABCDEFGHIJKL\x82\xA0XYZWV", "<ABCDEFGHIJKL\x82\xA0...>"},
      // Two lead bytes in a run end at the 14th: an even run cuts at 14.
      {"ABCDEFGHIJKL\x82\x82XYZWV", "<ABCDEFGHIJKL\x82\x82...>"},
  };
  char out[48];
  for (const Case& c : cases) {
    FormatContextName(c.name, out, sizeof out);
    EXPECT_STREQ(out, c.shown) << c.name;
  }
  VokaSetCodePage(1252);
  // A Western accented letter is no lead byte there: the cut stays at 14.
  FormatContextName("ABCDEFGHIJKLM\xE9XYZWV", out, sizeof out);
  EXPECT_STREQ(out, "<ABCDEFGHIJKLM\xE9...>");
}

TEST(StatusLine, PushesBeyondTenAreCountedAndKeepTheCurrent) {
  ResetStatusLineSessionForTest();
  StatusRecord records[12] = {};
  for (int i = 0; i < 12; ++i) PushStatusLine(&records[i]);
  EXPECT_EQ(GetStatusLineDepthForTest(), 12);
  EXPECT_EQ(CurrentStatusLine(), &records[9]);
  PopStatusLine();
  PopStatusLine();
  EXPECT_EQ(CurrentStatusLine(), &records[9]);
  PopStatusLine();
  EXPECT_EQ(CurrentStatusLine(), &records[8]);
  while (GetStatusLineDepthForTest() > 0) PopStatusLine();
  EXPECT_EQ(CurrentStatusLine(), nullptr);
}

TEST(StatusLine, FieldsKeepThirtyTwoCharacters) {
  ResetStatusLineSessionForTest();
  StatusRecord record{};
  PushStatusLine(&record);
  LoadStatusTemplates();
  EXPECT_STREQ(record.fields[kStatusOf].text, " of ");
  std::string longText(40, 'x');
  SetStatusField(kStatusDomain, longText.c_str());
  EXPECT_EQ(std::string(record.fields[kStatusDomain].text), std::string(32, 'x'));
  ShowStatusCount(kStatusIndex, 17);
  EXPECT_STREQ(record.fields[kStatusIndex].text, "17");
  PopStatusLine();
}

// A strip lower than two text lines less 4 pixels lays the status line out
// on one line, and every later layout of the session keeps one line.
TEST(StatusLine, OneLineBelowTwoTextLinesAndForTheRestOfTheSession) {
  ResetStatusLineSessionForTest();
  StatusRecord record{};
  PushStatusLine(&record);
  LoadStatusTemplates();
  int32_t h = QELSysYSize(1);
  ASSERT_GT(h, 4);
  LayoutStatusLine(0, 0, 2 * h - 4);
  EXPECT_EQ(IsStatusOneLineForTest(), 0);
  // Two lines fill the strip less its one-pixel inset.
  EXPECT_EQ(record.area.bottom - record.area.top, 2 * h - 6);
  LayoutStatusLine(0, 0, 2 * h - 5);
  EXPECT_EQ(IsStatusOneLineForTest(), 1);
  LayoutStatusLine(0, 0, 4 * h);
  EXPECT_EQ(IsStatusOneLineForTest(), 1);
  // One line is one text line high, however tall the strip.
  EXPECT_EQ(record.area.bottom - record.area.top, h - 1);
  PopStatusLine();
  ResetStatusLineSessionForTest();
}

}  // namespace
