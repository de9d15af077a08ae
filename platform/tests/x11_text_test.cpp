// Text of X selections and titles in the code page: UTF-8 and Latin-1 in,
// '?' for characters the code page lacks, the text ending at a NUL.
#include "../src/x11_text.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* what;
  std::string bytes;
  bool latin1;
  std::string want;
};

TEST(XText, SelectionTextBecomesCodePageText) {
  const Case cases[] = {
      {"plain", "C6H6", false, "C6H6"},
      {"accents and a dash", "Benz\xC3\xA8ne \xE2\x80\x93 1", false, "Benz\xE8ne \x96 1"},
      {"outside the code page", "\xE2\x98\xBA\xF0\x9F\x98\x80", false, "??"},
      {"broken sequences", std::string("a\xC3", 2) + "\xFF" + "\x80" + "b", false, "a???b"},
      {"overlong form", "\xC0\xAF", false, "??"},
      {"ends at a NUL", std::string("ab\0cd", 5), false, "ab"},
      {"Latin-1", "Benz\xE8ne \xB0", true, "Benz\xE8ne \xB0"},
      {"Latin-1 control range", "\x85", true, "?"},
      {"empty", "", false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(voka::XTextToCodePage(c.bytes, c.latin1), c.want) << c.what;
}

TEST(XText, CharactersAndTitles) {
  EXPECT_EQ(voka::XCharToCodePage(U'\u00E4'), "\xE4");
  EXPECT_EQ(voka::XCharToCodePage(U'\u20AC'), "\x80");  // the euro sign has a byte
  EXPECT_EQ(voka::XCharToCodePage(U'\u263A'), "");       // dropped, not '?'
  EXPECT_EQ(voka::XCharToCodePage(U'?'), "?");
  EXPECT_EQ(voka::XCharToCodePage(0), "");
  // Titles for WM_NAME: Latin-1 has no euro sign or dash of its own.
  EXPECT_EQ(voka::XTextLatin1FromCodePage("Benz\xE8ne \x80 \x96"), "Benz\xE8ne ? ?");
}

}  // namespace
