/*
 * Checks how styled text is cut into lines, measured, aligned and hit-tested, with widths small
 * enough to add up by hand. A test makes a text through the fixture, opens a layout context on it,
 * breaks or edits it there and closes the context. The result is then compared as a string in
 * which the three kinds of line feed look different. Tests that call RelayoutEditText for a new
 * layout clear the text's flags first, because that function leaves auto-size texts alone.
 */
#include "core/styledtext/edit_text_layout.h"
#include "core/styledtext/tests/styled_text_fixture.h"

#include <string>

namespace styledtext_test {
namespace {

// With the fixed table a 12-point character is 9 wide and a blank 4, lines
// are 16 high (ascent 12), and the margins are 1.
class StyledLayout : public StyledText {
 protected:
  void SetUp() override {
    StyledText::SetUp();
    // The margins are state shared by the whole program, so they are put back to their defaults
    // before a test computes positions from them.
    ResetEditTextMargins();
  }
  // A context on h in a box width units wide.
  EditTextContext* Open(EditTextHandle h, int32_t width) {
    // Box edges count as inside, so a width of 50 gives the columns 0 to 49.
    RECT box{0, 0, width - 1, 99};
    return OpenEditTextContext(h, 0, &box, 0, 1);
  }
  // The text with its line feeds shown: '|' inserted break, '/' wrap
  // point, '#' hard break.
  static std::string Shown(EditTextHandle h) {
    EditTextLock t(h);
    std::string s;
    for (int32_t i = 0; i < t.rec->length; ++i) {
      // A character takes two bytes, its code and then its attribute. All three breaks have code
      // 10, and only the attribute bits tell them apart.
      uint8_t code = t.chars[2 * i], attr = t.chars[2 * i + 1];
      if (code != 10)
        s.push_back(char(code));
      else
        s.push_back((attr & kEditTextHardBreak) ? '#' : (attr & kEditTextInsertedBreak) ? '|' : '/');
    }
    return s;
  }
  std::string Broken(const char* text, int32_t width) {
    EditTextHandle h = Make(text);
    EditTextContext* c = Open(h, width);
    // The size of the text as the stop position carries the breaking through to the last
    // paragraph, not just the first.
    BreakEditTextLines(c, 0, QELEditTextStrSize(h));
    CloseEditTextContext(c);
    return Shown(h);
  }
};

// Five characters take 45 and a sixth would make 54, hence cuts after five at width 50. In "aaa
// bbb" at 40 the word and its blanks take 27 + 12 = 39, and the last blank becomes the wrap point
// while the other two stay. A 'W' is 19 wide and stays on its line even at width 5, so breaking
// cannot loop on a character that never fits.
TEST_F(StyledLayout, LineBreakingTable) {
  const struct {
    const char* text;
    int32_t width;
    const char* shown;
  } cases[] = {
      {"abcdefghij", 50, "abcde|fghij"},          // a word wider than the box
      {"abcdefghijklmnop", 50, "abcde|fghij|klmno|p"},
      {"aaa bbb ccc", 50, "aaa/bbb/ccc"},         // wraps at blanks
      {"aaa bbb ccc", 200, "aaa bbb ccc"},
      {"aaa   bbb", 40, "aaa  /bbb"},              // blanks never overflow
      {"ab\ncdefghij", 50, "ab#cdefg|hij"},       // a hard break ends a line
      {"W", 5, "W"},                              // alone on its line
      {"", 50, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Broken(c.text, c.width), c.shown) << c.text;
}

TEST_F(StyledLayout, InsertedBreakGoesWhenTheBoxWidens) {
  EditTextHandle h = Make("abcdefghij");
  RECT narrow{0, 0, 49, 99}, wide{0, 0, 199, 99};
  QELEditTextReformat(h, &narrow);
  ASSERT_EQ(Shown(h), "abcde|fghij");
  // An inserted break is an extra character in the stored text, here at index 5, but the plain
  // text leaves it out. A wrap point replaces a blank and shifts nothing.
  EXPECT_EQ(Attribute(h, 5), kEditTextInsertedBreak);
  EXPECT_EQ(Plain(h), "abcdefghij");
  QELEditTextReformat(h, &wide);
  EXPECT_EQ(Shown(h), "abcdefghij");
}

TEST_F(StyledLayout, TypingABlankBeforeALongWordRemovesItsBreak) {
  EditTextHandle h = Make("abcdefghij");
  QELEditTextSetFlags(h, 0);
  EditTextContext* c = Open(h, 50);
  BreakEditTextLines(c, 0, 10);
  ASSERT_EQ(Shown(h), "abcde|fghij");
  ASSERT_TRUE(EditTextContextInsert(c, 2, 1));
  // The insertion makes room at index 2, and the test fills in the code itself, at byte 2 x 2 = 4.
  // The long word then starts a line of its own, so the old break after 'e' must go and a new one
  // comes after 'g'.
  c->chars[4] = ' ';
  RelayoutEditText(c, 2, -1, 1);
  CloseEditTextContext(c);
  EXPECT_EQ(Shown(h), "ab/cdefg|hij");
}

TEST_F(StyledLayout, DeletingMakesAWrapPointABlankAgain) {
  EditTextHandle h = Make("aaa bbb ccc");
  QELEditTextSetFlags(h, 0);
  EditTextContext* c = Open(h, 70);
  BreakEditTextLines(c, 0, 11);
  ASSERT_EQ(Shown(h), "aaa bbb/ccc");
  // Without "bbb" the rest is 27 + 4 + 4 + 27 = 62 wide and fits in 70, so the line feed before
  // "ccc" has to turn back into a blank.
  EditTextContextRemove(c, 4, 3);
  c->caret = 4;
  EXPECT_TRUE(RelayoutEditText(c, 4, -1, 2));
  CloseEditTextContext(c);
  EXPECT_EQ(Shown(h), "aaa  ccc");
}

TEST_F(StyledLayout, BreakingStopsAtTheFirstParagraphEndAtOrAfterStop) {
  EditTextHandle h = Make("abcdefghij\nabcdefghij");
  EditTextContext* c = Open(h, 50);
  // Stop 0 still breaks the first paragraph to its end. That adds one character, so the second
  // paragraph starts at 12, which is the stop used next.
  BreakEditTextLines(c, 0, 0);
  EXPECT_EQ(Shown(h), "abcde|fghij#abcdefghij");
  BreakEditTextLines(c, 0, 12);
  EXPECT_EQ(Shown(h), "abcde|fghij#abcde|fghij");
  CloseEditTextContext(c);
}

TEST_F(StyledLayout, ReBreakingAfterAnEditStopsWhereALineKeepsItsEnd) {
  // "ccc d" would fit on one line: only a break of the whole text joins it.
  EditTextHandle h = Make("aaa bbb ccc d");
  QELEditTextSetFlags(h, 0);
  EditTextContext* c = Open(h, 50);
  // Writing code 10 over the blanks makes wrap points by hand, tighter than breaking would place
  // them: "ccc d" needs just 27 + 4 + 9 = 40.
  for (int32_t i : {3, 7, 11}) c->chars[2 * i] = 10;
  ASSERT_EQ(Shown(h), "aaa/bbb/ccc/d");
  // The first line still ends at index 3 after this call, so breaking stops there and never
  // reaches "ccc". The later call, with 13 as its stop, covers the whole text.
  RelayoutEditText(c, 0, 0, 3);
  EXPECT_EQ(Shown(h), "aaa/bbb/ccc/d");
  RelayoutEditText(c, 0, 13, 0);
  EXPECT_EQ(Shown(h), "aaa/bbb/ccc d");
  CloseEditTextContext(c);
}

TEST_F(StyledLayout, TextMovesUpIntoTheLineThatAWrapPointEnds) {
  EditTextHandle h = Make("aa bbb");
  QELEditTextSetFlags(h, 0);
  EditTextContext* c = Open(h, 50);
  BreakEditTextLines(c, 0, 6);
  ASSERT_EQ(Shown(h), "aa/bbb");
  // "aa bbb" is 18 + 4 + 27 = 49 wide and was too much for the box, while "aa bb" takes 40. The
  // edit lies at the start of the second line, yet it is the line before that changes, so the
  // layout has to look back one line.
  EditTextContextRemove(c, 3, 1);
  EXPECT_TRUE(RelayoutEditText(c, 3, -1, 2));
  CloseEditTextContext(c);
  EXPECT_EQ(Shown(h), "aa bb");
}

TEST_F(StyledLayout, AutoSizeTextsAreNotReBroken) {
  EditTextHandle h = Make("abcdefghij");
  EditTextContext* c = Open(h, 50);
  c->header->flags = kEditTextAutoSize;
  EXPECT_FALSE(RelayoutEditText(c, 0, -1, 0));
  CloseEditTextContext(c);
  EXPECT_EQ(Shown(h), "abcdefghij");
}

TEST_F(StyledLayout, ScriptsChangeTheLineMetrics) {
  EditTextHandle h = Make("H2x3");
  QELEditTextRestyleRange(h, 1, 2, "", -1, kEditTextSubscript, kEditTextSubscript);
  QELEditTextRestyleRange(h, 3, 4, "", -1, kEditTextSuperscript, kEditTextSuperscript);
  EditTextContext* c = Open(h, 200);
  // Scripts use (16 x 4 + 3) / 6 = 11 pixels: ascent 8, descent 3, and a
  // rise and drop of 11 x 3 / 8 = 4.
  EXPECT_EQ(c->fonts[EditTextFontIndexAt(c, 1)].ascent, 8);
  EXPECT_EQ(EditTextCharDescent(c, 1), 3 + 4);
  EXPECT_EQ(EditTextCharAscent(c, 3), 8 + 4);
  int32_t ascent = 0, descent = 0;
  EditTextLineMetrics(c, 0, &ascent, &descent);
  // The raised script reaches 8 + 4 = 12, no higher than the full-size characters. Only the
  // lowered one, at 3 + 4 = 7 against 4, makes the line taller: 12 + 7 = 19 instead of 16.
  EXPECT_EQ(ascent, 12);
  EXPECT_EQ(descent, 7);
  EXPECT_EQ(EditTextLineHeight(c, 0), 19);
  CloseEditTextContext(c);
}

TEST_F(StyledLayout, EmptyTextIsOneLineOfItsFirstEntry) {
  EditTextHandle h = Make("");
  EditTextContext* c = Open(h, 100);
  EXPECT_EQ(EditTextLineHeight(c, 0), 16);
  CloseEditTextContext(c);
  int32_t size[2];
  QELEditTextSizeFromHdl(h, size);
  EXPECT_EQ(size[0], 1 + 2);
  EXPECT_EQ(size[1], 1 + 1 + 1 + 16 + 1 - 2);
}

TEST_F(StyledLayout, AlignmentAndHitTesting) {
  EditTextHandle h = Make("abc  \nx");
  QELEditTextSetAlign(h, kEditTextCentre);
  EditTextContext* c = Open(h, 100);
  // The trailing blanks do not count: 1 + (100 - 28) / 2.
  EXPECT_EQ(EditTextAlignedStart(c, 0), 37);
  int32_t index = 0, x = 0;
  // 'b' covers 46 to 55. At x = 50 its left edge is nearer, giving index 1, and at 52 its right
  // edge is nearer, giving index 2.
  EditTextIndexAtX(c, 0, 37 + 13, &index, &x);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(x, 46);
  EditTextIndexAtX(c, 0, 37 + 15, &index, &x);
  EXPECT_EQ(index, 2);
  POINT p{};
  EditTextPointOfIndex(c, &p, 7);
  EXPECT_EQ(p.y, 1 + 16);
  EXPECT_EQ(p.x, EditTextAlignedStart(c, 6) + 9);
  int32_t height = 0;
  // Below the last line the end of the text is expected, even though x = 0 lies left of the line's
  // first character at index 6.
  EditTextIndexAtPoint(c, 0, 500, &index, &p, &height);
  EXPECT_EQ(index, 7);
  EditTextIndexAtPoint(c, 37, 5, &index, &p, &height);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(height, 16);
  CloseEditTextContext(c);
}

TEST_F(StyledLayout, SizeOfAText) {
  EditTextHandle h = Make("abc\nabcdef");
  int32_t size[2];
  QELEditTextSizeFromHdl(h, size);
  // The widest line counts, 6 x 9 = 54. The height comes to 16 for each line plus 2, so 34 here
  // and 18 for the empty text above.
  EXPECT_EQ(size[0], 1 + 54 + 2);
  EXPECT_EQ(size[1], 1 + 16 + 1 + 1 + 16 + 1 - 2);
  QELEditTextSizeFromHdl(0, size);
  EXPECT_EQ(size[0], 0);
}

TEST_F(StyledLayout, ClosingReleasesTheRunTimeFields) {
  EditTextHandle h = Make("ab");
  EditTextContext* c = Open(h, 100);
  EXPECT_NE(c->fonts[0].widths, nullptr);
  EXPECT_EQ(CloseEditTextContext(c), h);
  // Font handles and width tables are valid only while a context is open, so closing has to clear
  // them from the entries kept in the text.
  EXPECT_EQ(Entry(h, 0).font, 0u);
  EXPECT_EQ(Entry(h, 0).width_table, 0u);
}

}  // namespace
}  // namespace styledtext_test
