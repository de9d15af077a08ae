// The status line's context name, its stack and record counter.
#include "base/browse/status_line.h"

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

TEST(StatusLine, PushesBeyondTenAreCountedAndKeepTheCurrent) {
  ResetStatusLineSession();
  StatusRecord records[12] = {};
  for (int i = 0; i < 12; ++i) PushStatusLine(&records[i]);
  EXPECT_EQ(GetStatusLineDepth(), 12);
  EXPECT_EQ(CurrentStatusLine(), &records[9]);
  PopStatusLine();
  PopStatusLine();
  EXPECT_EQ(CurrentStatusLine(), &records[9]);
  PopStatusLine();
  EXPECT_EQ(CurrentStatusLine(), &records[8]);
  while (GetStatusLineDepth() > 0) PopStatusLine();
  EXPECT_EQ(CurrentStatusLine(), nullptr);
}

TEST(StatusLine, FieldsKeepThirtyTwoCharacters) {
  ResetStatusLineSession();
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

}  // namespace
