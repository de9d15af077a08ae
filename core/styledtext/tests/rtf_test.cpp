/*
 * Checks RTF output and input of styled texts, along with the Macintosh character mapping and the
 * font name substitution behind them. Write turns a text into a string and Read turns a string
 * into a text, both through a temporary stream, so a round trip is simply one inside the other.
 * The mapping and substitution tables can come from data files and are shared state: they are
 * reset around every test, and a test places its file before the first lookup.
 */
#include "core/files/directories.h"
#include "core/files/tests/temp_home.h"
#include "core/fonts/font_list.h"
#include "core/styledtext/edit_text_rtf.h"
#include "core/styledtext/tests/styled_text_fixture.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

namespace styledtext_test {
namespace {

// RTF through temporary streams, with a Windows and a program directory of
// the test's own so "vokafont.dat" and "macansi.dat" can be placed there.
class StyledRtf : public StyledText {
 protected:
  void SetUp() override {
    StyledText::SetUp();
    windows_ = home_.Folder("windows");
    program_ = home_.Folder("program");
    // The number 92 selects the Windows directory and 90 the program directory. The files are
    // placed beside "x", so its name is not part of the directory.
    QELSetDirStr((windows_ + "/x").c_str(), 92);
    QELSetDirStr((program_ + "/x").c_str(), 90);
    // Tables loaded by an earlier test would hide the files of this one, so the reset follows the
    // change of directories.
    qelResetRtfTables();
  }
  void TearDown() override {
    qelResetRtfTables();
    QELFreeDirectories();
    StyledText::TearDown();
  }
  static std::string Write(EditTextHandle h) {
    FILE* f = std::tmpfile();
    QELEditTextWriteRtf(h, f);
    // The stream stands at its end after writing, so its position is the size to read back.
    std::string s(size_t(std::ftell(f)), 0);
    std::rewind(f);
    size_t n = std::fread(s.data(), 1, s.size(), f);
    s.resize(n);
    std::fclose(f);
    return s;
  }
  EditTextHandle Read(const std::string& rtf) {
    FILE* f = std::tmpfile();
    std::fwrite(rtf.data(), 1, rtf.size(), f);
    std::rewind(f);
    RECT box{0, 0, 100, 100};
    // Keep hands the text to the fixture, which deletes it in TearDown.
    EditTextHandle h = Keep(QELEditTextReadRtf(f, &box));
    std::fclose(f);
    return h;
  }
  static std::string Codes(EditTextHandle h) {
    EditTextLock t(h);
    return std::string(reinterpret_cast<char*>(t.chars), size_t(2 * t.rec->length));
  }
  void Place(const std::string& folder, const std::string& name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the code under test opens it. Binary mode keeps the table bytes unchanged.
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
  }
  TempHome home_;
  std::string windows_, program_;
};

// Font numbers are the handles the fixture's source gives: 1000 + pixel
// height, 16 pixels for 12 points and (16 x 4 + 3) / 6 for the subscript.
TEST_F(StyledRtf, WriterEmitsTheExactText) {
  EditTextHandle h = Make("CO2");
  QELEditTextRestyleRange(h, 2, 3, "", -1, kEditTextSubscript, kEditTextSubscript);
  EXPECT_EQ(Write(h),
            "\n{\\rtf1\\defformat\\pc \n"
            "{\\fonttbl \n"
            "   {\\f1016\\nil Arial;}\n"
            "   {\\f1011\\nil Arial;}\n"
            "}\n"
            "\\plain \n"
            "\\f1016\\fs24 CO"
            "\n\\plain \n"
            "\\f1011\\fs24\\dn6 2"
            "\n}");
}

TEST_F(StyledRtf, SpecialCharactersAreEscapedAndReadBack) {
  EditTextHandle h = Make("a\\{}\xE9");
  std::string rtf = Write(h);
  EXPECT_NE(rtf.find("a\\\\\\{\\}\\'e9"), std::string::npos) << rtf;
  EXPECT_EQ(Plain(Read(rtf)), "a\\{}\xE9");
}

TEST_F(StyledRtf, RoundTripKeepsCharactersSizesAndStyles) {
  EditTextHandle h = Make("bold ital\nunder sup sub H2O");
  QELEditTextRestyleRange(h, 0, 4, "", 240, kEditTextBold, kEditTextBold);
  // 130 tenths of a point are 26 half points, so this size survives the trip without rounding.
  QELEditTextRestyleRange(h, 5, 9, "", 130, kEditTextItalic, kEditTextItalic);
  QELEditTextRestyleRange(h, 10, 15, "", -1, kEditTextUnderline, kEditTextUnderline);
  QELEditTextRestyleRange(h, 16, 19, "", -1, kEditTextSuperscript, kEditTextSuperscript);
  QELEditTextRestyleRange(h, 20, 23, "", -1, kEditTextSubscript, kEditTextSubscript);
  QELEditTextRestyleRange(h, 24, 27, "", -1, kEditTextFormula, kEditTextFormula);
  EditTextHandle back = Read(Write(h));
  ASSERT_EQ(Plain(back), Plain(h));
  for (int32_t i = 0; i < 27; ++i) {
    // Entries are compared character by character, not by font index, because the reader may
    // number its fonts in another order.
    EditTextFont a = Entry(h, i), b = Entry(back, i);
    EXPECT_EQ(a.size, b.size) << i;
    EXPECT_EQ(a.style, b.style) << i;
    EXPECT_STREQ(b.face, "Arial") << i;
  }
  EXPECT_EQ(Attribute(back, 9) & kEditTextHardBreak, kEditTextHardBreak);
  EXPECT_EQ(QELEditTextGetFlags(back), 0u);
  EXPECT_EQ(QELEditTextGetAlign(back), 0u);
}

TEST_F(StyledRtf, ControlWordsSetTheReadStyle) {
  // The closing brace does not end the text: "trailing" is still taken in, and reading stops at
  // the line feed after it.
  EditTextHandle h = Read("{\\rtf1 \\plain a\\fs24\\b b\\f77 c}trailing\nnot read");
  EXPECT_EQ(Plain(h), "abctrailing");
  EXPECT_STREQ(Entry(h, 0).face, "Helv");
  EXPECT_EQ(Entry(h, 0).size, 120);
  EXPECT_EQ(Entry(h, 1).style, kEditTextBold);
  EXPECT_STREQ(Entry(h, 2).face, "Helv");  // a font number the table lacks
}

TEST_F(StyledRtf, MacintoshCharactersMapUntilPc) {
  EditTextHandle h = Read("{\\rtf1\\mac \\plain \\'80\\'8e\\pc \\'80}");
  EXPECT_EQ(Plain(h), "\xC4\xE9\x80");
  // Direction 1 goes from ANSI to Macintosh and 2 goes back, so this is the reverse of \'8e giving
  // 0xE9 above.
  EXPECT_EQ(QELMacToAnsi(0xE9, 1), 0x8E);
  EXPECT_EQ(QELMacToAnsi(0x81, 1), 0xD7);  // 1252 has nothing there
  EXPECT_EQ(QELMacToAnsi(0xF0, 2), 0x20);  // the Apple logo has no ANSI code
  EXPECT_EQ(QELMacToAnsi('A', 2), 'A');
}

TEST_F(StyledRtf, MacansiDatInTheProgramDirectoryWins) {
  std::string table(512, 0);
  // The file holds two tables of 256 bytes, both filled here so that a code maps to itself. The
  // changed byte is in the first one, which serves direction 2.
  for (int i = 0; i < 512; ++i) table[size_t(i)] = char(i & 255);
  table[0x80] = 'Q';
  Place(program_, "macansi.dat", table);
  EXPECT_EQ(QELMacToAnsi(0x80, 2), 'Q');
}

TEST_F(StyledRtf, FontNamesAreSubstitutedOrDefaulted) {
  QELBuildFontList();
  int32_t count = 0;
  HGLOBAL list = QELGetFontList(&count);
  std::string installed;
  if (list != 0 && count > 0) {
    char name[64];
    QELGetFontListName(list, 0, name, sizeof name);
    installed = name;
  }
  std::string lower = installed;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  // The first line is skipped as a comment. The second pair names an installed font in lower case,
  // to show that the answer takes the spelling of the font list.
  Place(windows_, "vokafont.dat",
        "comment line\nGeneva=Arial\n" + (installed.empty() ? "" : "Chicago=" + lower + "\n"));
  char name[32] = "geneva";
  // Source and destination are the same buffer, which the function has to allow.
  QELTranslateFontName(name, name);
  EXPECT_STREQ(name, "Arial");
  std::strcpy(name, "No Such Face At All");
  QELTranslateFontName(name, name);
  EXPECT_STREQ(name, "Arial");
  if (!installed.empty()) {
    std::strcpy(name, "CHICAGO");
    QELTranslateFontName(name, name);
    // The buffer has 32 bytes, so a longer name comes back cut to 31 characters and its NUL.
    EXPECT_EQ(std::string(name), installed.substr(0, 31));
  }
  QELFreeFontLists();
}

// Outside input: what the writer writes always reads back.
TEST_F(StyledRtf, SixtyFourFontEntriesReadBack) {
  std::string s(64, 'x');
  EditTextHandle h = Make(s.c_str());
  // Sizes run from 1010 to 1630 while the first character stays at 120, which makes 64 different
  // entries.
  for (int32_t i = 1; i < 64; ++i) QELEditTextRestyleRange(h, i, i + 1, "", 1000 + 10 * i, 0, 0);
  ASSERT_EQ(FontCount(h), 64);
  EditTextHandle back = Read(Write(h));
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(Entry(back, i).size, Entry(h, i).size) << i;
}

TEST_F(StyledRtf, LongLinesReadWhole) {
  std::string s;
  // A backslash at every 97th place, 13 in all, is written as a pair. The pairs fall at many
  // offsets, so one split at the edge of a read buffer would show up as a wrong character.
  for (int i = 0; i < 1200; ++i) s.push_back(i % 97 == 0 ? '\\' : char('a' + i % 26));
  EditTextHandle h = Make(s.c_str());
  EXPECT_EQ(Plain(Read(Write(h))), s);
}

// A hex escape cut after one digit gives a code below 16, which is dropped
// as every control code is.
TEST_F(StyledRtf, CutOffInputReadsAsFarAsItGoes) {
  const struct {
    const char* rtf;
    const char* plain;
  } cases[] = {
      {"{\\fs2\n4x}", "4x"},      {"{ab\\", "ab"},     {"{ab\\'e", "ab"},
      {"{ab\\'", "ab"},           {"{a\\f", "a"},      {"}}}{x}y", "xy"},
      {"{\\fonttbl \n   {\\f", ""}, {"", ""},          {"{\\fonttbl \n{\\f-5\\nil Arial;}\n}\n\\f-5 q}", "q"},
  };
  for (const auto& c : cases) {
    EditTextHandle h = Read(c.rtf);
    ASSERT_NE(h, 0u) << c.rtf;
    EXPECT_EQ(Plain(h), c.plain) << c.rtf;
  }
  // The line feed ends the number, so \fs2 means one point, stored as 10 tenths, and the 4 is
  // text.
  EXPECT_EQ(Entry(Read("{\\fs2\n4x}"), 0).size, 10);
}

}  // namespace
}  // namespace styledtext_test
