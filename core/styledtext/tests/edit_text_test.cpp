/*
 * Checks styled texts from creation through editing, restyling, scaling and serialising to their
 * conversion back to plain strings. The tests build a text with the fixture's Make and then look
 * at it through Plain, Entry and Attribute, or through an EditTextLock where the stored bytes
 * matter. Characters are stored as pairs of a code and an attribute, and the attribute holds a
 * font-table index together with line-break bits. Because the default and current styles are
 * shared by the module, a test that calls QELEditTextStyle changes the look of texts made after
 * it. Expected pixel sizes depend on the resolution, which some tests change with QELSetRes.
 */
#include "core/styledtext/tests/styled_text_fixture.h"

#include <cstring>
#include <vector>

namespace styledtext_test {
namespace {

struct FormulaCase {
  const char* text;
  const char* subscripts;  // 's' where the character is a subscript
};

TEST_F(StyledText, FormulaStyleSetsSubscriptDigits) {
  // A digit is lowered when it follows a letter, a closing parenthesis or another lowered digit.
  // In "(NH4)2SO4" this takes both 4s and the 2, while the leading 2 of "2H2O" and the digits
  // after a blank, bracket, point or line feed stay on the line.
  const FormulaCase cases[] = {
      {"CH3", "..s"},         {"(NH4)2SO4", "...s.s..s"}, {"2H2O", "..s."},
      {"C 3", "..."},         {"(3)", "..."},             {"H12O", ".ss."},
      {"[2]", "..."},         {"a.5", "..."},             {"x\n2", "..."},
  };
  QELEditTextStyle("", 0, kEditTextFormula);
  for (const FormulaCase& c : cases) {
    EditTextHandle h = Make(c.text);
    for (size_t i = 0; i < std::strlen(c.text); ++i) {
      bool sub = (Entry(h, int32_t(i)).style & kEditTextSubscript) != 0;
      EXPECT_EQ(sub, c.subscripts[i] == 's') << c.text << " at " << i;
    }
  }
}

TEST_F(StyledText, LineFeedsConvertByTheirBreakBits) {
  EditTextHandle h = Make("ab\ncd ef");
  EXPECT_EQ(Attribute(h, 2) & kEditTextHardBreak, kEditTextHardBreak);
  {
    EditTextLock t(h);
    // Only the code changes. The attribute has no break bit, which is what makes this line feed
    // read back as a blank.
    t.chars[2 * 5] = 10;  // a wrapped blank
    // Inserting at 4 moves the wrapped blank from 5 to 6, so it has to be set before this call.
    ASSERT_TRUE(qelEditTextInsert(t, 4, 1));
    t.chars[2 * 4] = 10;  // an inserted break inside "cd"
    t.chars[2 * 4 + 1] = kEditTextInsertedBreak;
  }
  EXPECT_EQ(Plain(h), "ab\ncd ef");
  char small[4];
  QELEditTextToStr(h, small, sizeof small);
  EXPECT_STREQ(small, "ab\n");
  // Nine stored characters, the inserted break among them, and the terminator; the plain text
  // itself has only eight.
  EXPECT_EQ(QELEditTextStrSize(h), 10);
  EXPECT_EQ(Plain(0), "");
}

TEST_F(StyledText, ControlCodesAreDropped) {
  EditTextHandle h = Make("a\tb\rc");
  EXPECT_EQ(Plain(h), "abc");
}

// An alignment of 0 is ignored once another is set, so 2 survives the second call.
TEST_F(StyledText, ZeroAlignmentDoesNotReplaceNonZero) {
  EditTextHandle h = Make("x");
  QELEditTextSetAlign(h, 2);
  QELEditTextSetAlign(h, 0);
  EXPECT_EQ(QELEditTextGetAlign(h), 2u);
  EXPECT_EQ(QELEditTextGetFlags(h), 0xC000u);
  EXPECT_EQ(QELEditTextGetAlign(0), 0u);
}

TEST_F(StyledText, StyleWithEmptyFaceAndZeroSizeKeepsThem) {
  QELEditTextStyle("Times", 240, 0);
  QELEditTextStyle("", 0, kEditTextBold);
  char face[32];
  int32_t size = 0;
  uint8_t style = 0;
  QELEditTextGetDefaultStyle(face, &size, &style);
  EXPECT_STREQ(face, "Times");
  EXPECT_EQ(size, 240);
  EXPECT_EQ(style, kEditTextBold);
  EXPECT_EQ(qelEditTextCurrentStyle().pixel_size, 32);  // 240 x 96 / 720
}

TEST_F(StyledText, SerialisedFormOfTwoFontsAndFiveCharacters) {
  EditTextHandle h = Make("H2Oab");
  QELEditTextRestyleRange(h, 1, 2, "", -1, kEditTextSubscript, kEditTextSubscript);
  ASSERT_EQ(FontCount(h), 2);
  // The byte count is an upper bound for the buffer: 26 header bytes, 2 font entries of 35 and 5
  // characters of 2 make the 106 that are really written.
  EXPECT_EQ(QELEditTextByteCount(h), 120);
  std::vector<uint8_t> bytes(120, 0xEE);
  QELEditTextWriteToBuffer(h, bytes.data());
  EXPECT_EQ(bytes[106], 0xEE);  // nothing written past 106 bytes
  // Index 96 is the first character, right after the header and the two font entries: 26 + 70.
  EXPECT_EQ(bytes[105 - 9], 'H');
  EXPECT_EQ(bytes[12], 5);
  EXPECT_EQ(bytes[16], 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[26])), "Arial");

  // The resolution changes between writing and reading to show that pixel sizes are computed anew
  // and not taken from the bytes.
  QELSetRes(120, 120);
  int32_t consumed = 0;
  EditTextHandle back = Keep(QELEditTextReadFromBuffer(bytes.data(), 120, &consumed));
  ASSERT_NE(back, 0);
  EXPECT_EQ(consumed, 106);
  EXPECT_EQ(Plain(back), "H2Oab");
  EXPECT_EQ(Entry(back, 1).style, kEditTextSubscript);
  EXPECT_EQ(Entry(back, 0).pixel_size, 20);  // 120 x 120 / 720, for the new output
  EditTextLock t(back);
  // Room for the five characters and the zero that ends them, which the check of chars[10] finds
  // at index 5.
  EXPECT_EQ(t.rec->capacity, 6);
  EXPECT_EQ(t.rec->font_capacity, 2);
  EXPECT_EQ(t.chars[10], 0);
}

TEST_F(StyledText, AlignmentIsWidenedWithItsSign) {
  EditTextHandle h = Make("x");
  // The serialised form keeps 16 bits of the alignment, so 0xFFFF reads back as -1, which is
  // 0xFFFFFFFF unsigned.
  QELEditTextSetAlign(h, 0xFFFF);
  std::vector<uint8_t> bytes(size_t(QELEditTextByteCount(h)));
  QELEditTextWriteToBuffer(h, bytes.data());
  int32_t consumed = 0;
  EditTextHandle back = Keep(QELEditTextReadFromBuffer(bytes.data(), int32_t(bytes.size()), &consumed));
  EXPECT_EQ(QELEditTextGetAlign(back), 0xFFFFFFFFu);
}

// Outside input: every malformed form is refused with nothing allocated.
TEST_F(StyledText, ReaderRefusesCountsThatDoNotFit) {
  EditTextHandle h = Make("abc");
  std::vector<uint8_t> good(size_t(QELEditTextByteCount(h)));
  QELEditTextWriteToBuffer(h, good.data());
  // Header, one font entry and three characters of two bytes: 67 in all.
  const int32_t used = 26 + 35 + 6;
  struct Case {
    const char* what;
    int offset;
    int16_t value;
    int32_t available;
  };
  // Each row spoils one 16-bit field or the available size. The row with 65 entries offers all the
  // bytes they need, 26 + 2275 + 6, so only the limit of 64 can refuse it; a length of 4 needs 69
  // bytes where 67 are offered.
  const Case cases[] = {
      {"negative length", 12, -1, used},
      {"negative font count", 16, -5, used},
      {"65 font entries", 16, 65, 26 + 65 * 35 + 6},
      {"length beyond the bytes", 12, 4, used},
      {"font count beyond the bytes", 16, 2, used},
      {"header cut short", 12, 3, 25},
      {"characters cut short", 12, 3, used - 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(good);
    // Padded to the largest size any row announces, so the reader is never told of more bytes than
    // the vector holds.
    bytes.resize(size_t(26 + 65 * 35 + 6), 0);
    voka::PutLE16(&bytes[size_t(c.offset)], uint16_t(c.value));
    // A value other than 0 shows that a refusal sets the count itself.
    int32_t consumed = 99;
    EXPECT_EQ(QELEditTextReadFromBuffer(bytes.data(), c.available, &consumed), 0u) << c.what;
    EXPECT_EQ(consumed, 0) << c.what;
  }
  // The unspoiled bytes with exactly their own size must still be accepted, which ties the
  // refusals above to the changed fields.
  int32_t consumed = 0;
  EXPECT_NE(Keep(QELEditTextReadFromBuffer(good.data(), used, &consumed)), 0u);
  EXPECT_EQ(consumed, used);
}

// With a font count of 0 the characters follow the header directly, at byte 26. Entry 0 then has
// an empty face, and the text must still take an insertion and a restyle.
TEST_F(StyledText, NoFontEntriesStillReadsSafely) {
  std::vector<uint8_t> bytes(26 + 4, 0);
  voka::PutLE16(&bytes[12], 2);
  bytes[26] = 'h';
  bytes[27] = 5;  // an entry the table does not hold reads as entry 0
  bytes[28] = 'i';
  int32_t consumed = 0;
  EditTextHandle h = Keep(QELEditTextReadFromBuffer(bytes.data(), int32_t(bytes.size()), &consumed));
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Plain(h), "hi");
  EXPECT_EQ(Entry(h, 0).face[0], 0);
  QELEditTextReplaceString(h, 2, 0, "!");
  QELEditTextRestyleFromHdl(h, "Arial", 120, 0, 0);
  EXPECT_EQ(Plain(h), "hi!");
  EXPECT_STREQ(Entry(h, 2).face, "Arial");
}

TEST_F(StyledText, FormulaRestyleMakesOnlyDigitsSubscript) {
  EditTextHandle h = Make("H2O");
  // An empty face and a size of -1 leave both unchanged, so only the style bits differ afterwards.
  QELEditTextRestyleFromHdl(h, "", -1, kEditTextFormula, kEditTextFormula);
  EXPECT_EQ(Entry(h, 0).style, kEditTextFormula);
  EXPECT_EQ(Entry(h, 1).style, kEditTextFormula | kEditTextSubscript);
  EXPECT_EQ(Entry(h, 2).style, kEditTextFormula);
}

TEST_F(StyledText, RestylesLeaveTheStylesAsDocumented) {
  EditTextHandle h = Make("ab");
  QELEditTextRestyleFromHdl(h, "Courier", 200, kEditTextBold, kEditTextBold);
  EXPECT_STREQ(qelEditTextDefaultStyle().face, "Arial");
  EXPECT_STREQ(qelEditTextCurrentStyle().face, "Arial");
  EXPECT_STREQ(Entry(h, 1).face, "Courier");
  EXPECT_EQ(Entry(h, 1).size, 200);

  // Makes the current style differ from the default, so the checks below can tell a current style
  // that was kept from one copied out of the default.
  qelEditTextCurrentStyle().style = kEditTextItalic;
  QELEditTextRestyleKeepCurrent(h, "Times", -1, 0, 0);
  EXPECT_EQ(qelEditTextCurrentStyle().style, kEditTextItalic);
  EXPECT_STREQ(qelEditTextCurrentStyle().face, "Arial");
  EXPECT_STREQ(qelEditTextDefaultStyle().face, "Times");
}

TEST_F(StyledText, RangeStyleReportsWhatIsMixed) {
  EditTextHandle h = Make("abcd");
  QELEditTextRestyleRange(h, 2, 4, "Times", 240, kEditTextItalic, kEditTextItalic);
  char face[32] = "unset";
  int32_t size = 0;
  uint8_t mask = 0, style = 0;
  // The bounds come in reverse order and are accepted. The range covers "b" and "c", which differ
  // in face, size and italic: the face comes back empty, the size as -1 and the mask without the
  // italic bit.
  QELEditTextGetRangeStyle(h, 3, 1, face, &size, &mask, &style);
  EXPECT_STREQ(face, "");
  EXPECT_EQ(size, -1);
  EXPECT_EQ(mask, 63 & ~kEditTextItalic);
  QELEditTextGetRangeStyle(h, 2, 4, face, &size, &mask, &style);
  EXPECT_STREQ(face, "Times");
  EXPECT_EQ(size, 240);
  EXPECT_EQ(mask, 63);
  EXPECT_EQ(style, kEditTextItalic);
}

// A text holds at most 64 font entries: a look that would need a 65th
// leaves a restyled character with its entry and gives a new character the
// entry of the one before it.
TEST_F(StyledText, SixtyFifthLookKeepsThePreviousEntry) {
  std::string s(70, 'x');
  EditTextHandle h = Make(s.c_str());
  // Entry 0 and 63 more looks fill the table.
  for (int32_t i = 0; i < 63; ++i) QELEditTextRestyleRange(h, i, i + 1, "", 1000 + 10 * i, 0, 0);
  EXPECT_EQ(FontCount(h), 64);
  EXPECT_EQ(Entry(h, 62).size, 1620);
  QELEditTextRestyleRange(h, 64, 66, "", 900, 0, 0);
  EXPECT_EQ(FontCount(h), 64);
  EXPECT_EQ(Attribute(h, 64) & kEditTextFontMask, 0);
  EXPECT_EQ(Entry(h, 64).size, 120);
  QELEditTextRestyleRange(h, 66, 67, "", 1000, 0, 0);  // a look the table holds
  EXPECT_EQ(Entry(h, 66).size, 1000);
  for (int32_t i = 0; i < 70; ++i) EXPECT_LT(Attribute(h, i) & kEditTextFontMask, 64);

  EditTextLock t(h);
  EditTextAppender at{70, 'x'};
  // Bold is a look the full table lacks, so the appended character has to share the attribute of
  // character 69.
  qelEditTextCurrentStyle().style = kEditTextBold;
  EditTextAppendChar(t, at, 'y');
  EXPECT_EQ(t.rec->font_count, 64);
  EXPECT_EQ(t.chars[2 * 70 + 1], t.chars[2 * 69 + 1]);
}

TEST_F(StyledText, ReplaceTakesTheReferenceCharactersEntry) {
  EditTextHandle h = Make("abcd");
  QELEditTextRestyleRange(h, 1, 2, "", -1, kEditTextBold, kEditTextBold);
  // Position 1 and count 2 replace "bc"; the new characters take the bold entry of the "b" that
  // stood at the position.
  QELEditTextReplaceString(h, 1, 2, "XY\nZ");
  EXPECT_EQ(Plain(h), "aXY\nZd");
  EXPECT_EQ(Entry(h, 2).style, kEditTextBold);
  EXPECT_EQ(Attribute(h, 3) & kEditTextHardBreak, kEditTextHardBreak);
  QELEditTextReplaceString(h, 50, 1, "!");  // past the end with a count: the last character
  EXPECT_EQ(Plain(h), "aXY\nZ!");
  // With a count of 0 a position past the end appends and replaces nothing.
  QELEditTextReplaceString(h, 50, 0, "?");
  EXPECT_EQ(Plain(h), "aXY\nZ!?");
  QELEditTextReplaceString(h, 0, 100, nullptr);
  EXPECT_TRUE(QELEditTextIsEmpty(h));
}

TEST_F(StyledText, TheCharacterBlockGrowsByTheInsertPlusTen) {
  // A new text holds 10 characters; an insert that would leave fewer than
  // two free grows it by its own length and 10 more.
  struct Row {
    const char* text;
    int32_t capacity;
  } rows[] = {{"", 10}, {"abcdefg", 10}, {"abcdefgh", 21}, {"abcdefghijklmnopqr", 21}, {"abcdefghijklmnopqrs", 32}};
  // Make adds characters one at a time: the eighth reaches 7 + 1 + 2 = 10, so the block grows to
  // 10 + 1 + 10 = 21, and the nineteenth takes it to 32 in the same way.
  for (const Row& row : rows) {
    EditTextHandle h = Make(row.text);
    EditTextLock t(h);
    EXPECT_EQ(t.rec->capacity, row.capacity) << row.text;
    EXPECT_EQ(t.chars[2 * t.rec->length], 0);
  }
  EditTextHandle h = Make("ab");
  QELEditTextReplaceString(h, 1, 0, "0123456789");  // 2 + 10 + 2 reaches 10: 10 + 10 + 10
  EditTextLock t(h);
  EXPECT_EQ(t.rec->capacity, 30);
  EXPECT_EQ(Plain(h), "a0123456789b");
}

TEST_F(StyledText, ScaledSizesAndPixelSizesRoundHalvesUp) {
  // Scaling: size x factor / 1000 truncated, then to whole points with
  // halves up; pixel sizes: size x dpi / 720 with halves up.
  struct Row {
    int32_t factor, size;
  } scale[] = {{1042, 130}, {1041, 120}, {1000, 120}, {963, 120}, {954, 110}, {500, 60}};
  for (const Row& row : scale) {
    EditTextHandle h = Make("abc");
    QELEditTextScaleFromHdl(h, row.factor);
    EXPECT_EQ(Entry(h, 0).size, row.size) << row.factor;
  }
  // At 90 dpi a pixel is 8 units of size, so 12 is 1.5 pixels and becomes 2, and 4 is exactly half
  // a pixel and becomes 1.
  QELSetRes(90, 90);
  struct Pixel {
    int32_t size, pixels;
  } pixels[] = {{12, 2}, {11, 1}, {100, 13}, {99, 12}, {4, 1}, {3, 0}};
  for (const Pixel& row : pixels) {
    QELEditTextStyle("", row.size, 0);
    EXPECT_EQ(qelEditTextCurrentStyle().pixel_size, row.pixels) << row.size;
  }
}

TEST_F(StyledText, CopyIsIndependentAndScaleRoundsToPoints) {
  EditTextHandle h = Make("abc");
  EditTextHandle copy = Keep(QELEditTextCopyBuffer(h));
  ASSERT_NE(copy, 0u);
  QELEditTextScaleFromHdl(copy, 1234);  // 120 x 1.234 = 148 -> 150
  EXPECT_EQ(Entry(copy, 0).size, 150);
  EXPECT_EQ(Entry(copy, 0).pixel_size, 20);
  EXPECT_EQ(Entry(h, 0).size, 120);
  QELEditTextReplaceString(copy, 0, 1, "z");
  EXPECT_EQ(Plain(h), "abc");
  EXPECT_EQ(QELEditTextCopyBuffer(0), 0u);
}

TEST_F(StyledText, FromStrPlacesTheRectangle) {
  // 120 decipoints at 96 dpi: 16 pixels high, characters 9 wide.
  struct Case {
    uint32_t placement;
    int32_t anchor;
    RECT expected;
  };
  // Only the first line is measured: three characters of 9 make 27, and the longer second line
  // changes neither width nor height. Placement 2 centres on the origin with 27 / 2 cut to 13, 4
  // ends there, and 0x20 and 0x40 move the box up by half and by all of its height.
  const Case cases[] = {
      {0, 0, {0, 0, 27, 16}},     {2, 0, {-13, 0, 14, 16}},  {4, 0, {-27, 0, 0, 16}},
      {0x20, 0, {0, -8, 27, 8}},  {0x40, 0, {0, -16, 27, 0}}, {2, 3, {-4, 0, 23, 16}},
  };
  for (const Case& c : cases) {
    RECT r{};
    EditTextHandle h = Keep(QELEditTextFromStr("abc\nlonger line", &r, c.placement, c.anchor));
    EXPECT_EQ(r.left, c.expected.left) << c.placement;
    EXPECT_EQ(r.top, c.expected.top) << c.placement;
    EXPECT_EQ(r.right, c.expected.right) << c.placement;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.placement;
    EXPECT_EQ(Plain(h), "abc\nlonger line");
  }
}

}  // namespace
}  // namespace styledtext_test
