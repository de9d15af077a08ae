#include "core/files/tests/temp_home.h"
#include "core/locale/country.h"
#include "core/styledtext/edit_text_layout.h"
#include "core/styledtext/tests/styled_text_fixture.h"

#include <string>

namespace styledtext_test {
namespace {

// Shift-JIS line breaking on a Japanese system, measured with the fixed
// table: single bytes 9 wide, double-byte characters 16 (8 a byte), and
// a box whose lines hold 80.
class JapaneseBreaking : public StyledText {
 protected:
  void SetUp() override {
    StyledText::SetUp();
    ResetEditTextMargins();
    WriteProfileString("intl", "iCountry", "81");
    QELInitCountry();
    QELEditTextStyle("Arial", 120, 0);
  }
  void TearDown() override {
    WriteProfileString("intl", nullptr, nullptr);
    QELInitCountry();
    StyledText::TearDown();
  }
  // Breaks text in a box of 82 and shows inserted breaks as '|'.
  std::string Broken(const std::string& text) {
    EditTextHandle h = Make(text.c_str());
    QELEditTextSetFlags(h, 0);
    RECT box{0, 0, 81, 99};
    EditTextContext* c = OpenEditTextContext(h, 0, &box, 0, 1);
    BreakEditTextLines(c, 0, QELEditTextStrSize(h));
    CloseEditTextContext(c);
    EditTextLock t(h);
    std::string s;
    for (int32_t i = 0; i < t.rec->length; ++i) {
      uint8_t code = t.chars[2 * i];
      s.push_back(code == 10 ? '|' : char(code));
    }
    return s;
  }
  TempHome home_;
};

const std::string A = "\x82\xA0";        // a double-byte kana
const std::string kClose = "\x81\x42";   // ideographic full stop: may not begin a line
const std::string kOpen = "\x81\x75";    // opening bracket: may not end a line
const std::string kKa = "\xB6", kMark = "\xDE";  // half-width katakana and voiced mark

TEST_F(JapaneseBreaking, ProhibitionTable) {
  const struct {
    const char* what;
    std::string text, shown;
  } cases[] = {
      {"closing punctuation takes the character before it along", A + A + A + A + A + kClose,
       A + A + A + A + "|" + A + kClose},
      {"an opening bracket moves on with the character after it", A + A + A + A + kOpen + A,
       A + A + A + A + "|" + kOpen + A},
      {"a number is not split", A + A + A + A + "3.14", A + A + A + A + "|3.14"},
      {"a voiced mark stays with its katakana", A + A + A + A + kKa + kMark,
       A + A + A + A + "|" + kKa + kMark},
      {"a plain overflow breaks before the character", A + A + A + A + A + A,
       A + A + A + A + A + "|" + A},
      {"ASCII words wider than the line are cut", "abcdefghijk", "abcdefgh|ijk"},
  };
  for (const auto& c : cases) EXPECT_EQ(Broken(c.text), c.shown) << c.what;
}

TEST_F(StyledText, JapaneseRulesOffElsewhere) {
  ASSERT_NE(QELGetCountry(), 81);
  ResetEditTextMargins();
  std::string text = A + A + A + A + "ab" + kClose;
  EditTextHandle h = Make(text.c_str());
  QELEditTextSetFlags(h, 0);
  RECT box{0, 0, 81, 99};
  QELEditTextReformat(h, &box);
  // Every byte is a character of 9: the break goes before "a".
  EXPECT_EQ(Plain(h), text);
  EXPECT_EQ(Attribute(h, 8), kEditTextInsertedBreak);
  EXPECT_EQ(QELEditTextStrSize(h), int32_t(text.size()) + 2);
}

}  // namespace
}  // namespace styledtext_test
