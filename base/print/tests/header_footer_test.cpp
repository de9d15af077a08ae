// Header/footer fields expanded for a page, and the ownership of the six
// texts when copied, set and reset.
#include "base/print/header_footer.h"

#include "core/styledtext/edit_text.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Checks that bracketed fields are replaced both in plain strings and in a styled text, using one
// fixed set of values in which just the page number varies. The last test then follows texts
// through arrays of header/footer entries: copied, moved in, replaced by the defaults and deleted.
// Styled texts are handles that the tests have to free themselves.
HeaderFooterValues Values(int32_t page) {
  return {"12/15/2026", "04:30", "C:\\data\\nci.db", "Root>Spectra>Peak", "Root", page};
}

std::string Expanded(const char* text, int32_t page = 3) {
  char out[256];
  ExpandHeaderFooterStringForTest(text, Values(page), out, sizeof out);
  return out;
}

TEST(HeaderFooterFields, FieldsAmpersandsAndCase) {
  // The short context field prints just the last part of the path, so Root>Spectra>Peak gives
  // Peak. A field without its closing bracket stays as typed.
  struct Case {
    const char* text;
    const char* printed;
  } cases[] = {
      {"Page &[Page] of the report", "Page 3 of the report"},
      {"A && B", "A & B"},
      {"&&[Page]", "&[Page]"},              // a doubled ampersand starts no field
      {"&[page] / &[PAGE]", "3 / 3"},         // any case
      {"&x[Page]", "&x[Page]"},              // not a field
      {"&[Date] &[Time]", "12/15/2026 04:30"},
      {"&[Database Name]", "C:\\data\\nci.db"},
      {"&[Starting Context]", "Peak"},
      {"&[Starting Context Path]", "Root>Spectra>Peak"},
      {"&[Ending Context]|&[Ending Context Path]", "Root|Root"},
      {"trailing &", "trailing &"},
      {"&[Pag", "&[Pag"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expanded(c.text), c.printed) << c.text;
  EXPECT_EQ(Expanded("&[Page]", 12), "12");
}

TEST(HeaderFooterFields, StyledTextIsExpandedInPlace) {
  EditTextHandle text = QELEditTextFromStr("Page &[Page] of && the report", nullptr, 0, 0);
  ASSERT_NE(text, 0u);
  ExpandHeaderFooterFields(text, Values(3));
  char out[128] = "";
  QELEditTextToStr(text, out, sizeof out);
  EXPECT_STREQ(out, "Page 3 of & the report");
  QELEditTextDelete(text);
}

TEST(HeaderFooterItems, CopiesOwnTheirTextsAndEmptyTextsBecomeNone) {
  HeaderFooterEntry from[kHeaderFooterCount]{};
  from[0] = {QELEditTextFromStr("left", nullptr, 0, 0), 0x0000FFu};
  from[4] = {QELEditTextFromStr("", nullptr, 0, 0), 0x00FF00u};
  HeaderFooterEntry to[kHeaderFooterCount]{};
  // This entry is occupied while its source has no text, so the copy must clear it rather than
  // skip it.
  to[2] = {QELEditTextFromStr("old", nullptr, 0, 0), 7};
  CopyHeaderFooterItems(to, from);
  ASSERT_NE(to[0].text, 0u);
  // The handles must differ, because both arrays are deleted at the end and a shared text would be
  // freed twice.
  EXPECT_NE(to[0].text, from[0].text);
  EXPECT_EQ(to[0].color, 0x0000FFu);
  EXPECT_EQ(to[2].text, 0u);
  EXPECT_EQ(to[4].text, 0u);
  EXPECT_EQ(to[4].color, 0u);
  // Setting an item moves the text into it.
  HeaderFooterEntry given{QELEditTextFromStr("given", nullptr, 0, 0), 5};
  SetHeaderFooterItem(to, 0, &given);
  // The zeroed handle leaves the array as the text's one owner, so given needs no delete.
  EXPECT_EQ(given.text, 0u);
  EXPECT_EQ(to[0].color, 5u);
  // Valid indexes run from 0 to 5; 6 is the first past the end.
  EXPECT_EQ(GetHeaderFooterItem(to, 6), nullptr);
  SetDefaultHeaderFooter(to);
  char out[64] = "";
  QELEditTextToStr(to[kCenterFooter].text, out, sizeof out);
  EXPECT_STREQ(out, "Page &[Page]");
  EXPECT_EQ(to[0].text, 0u);
  DeleteHeaderFooterTexts(to);
  DeleteHeaderFooterTexts(from);
  EXPECT_EQ(HeaderFooterAlign(5), 68u);
  // An index beyond the six entries still yields a value, 17.
  EXPECT_EQ(HeaderFooterAlign(9), 17u);
}

}  // namespace
