// The element table: lookups by symbol and number, masses, valences, the
// label texts, and the "ptable.dat" override with its search order.
#include "core/files/directories.h"
#include "core/files/tests/temp_home.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/molfile/element_table_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Symbol(int32_t n) {
  char buf[8];
  return AtomicNumberToSymbol(n, buf);
}

TEST(ElementTable, SymbolsToNumbers) {
  ReleaseElementTable();
  struct Case {
    const char* symbol;
    int32_t number;
  } cases[] = {{"", -1},   {"c", 6},     {"C", 6},     {"Cl", 17},   {"CL", 17},  {"cO", 27},
               {"R#", 275}, {"r#", 275}, {"lp", 276},  {"*", 259},   {"L", 261},  {"X", 107},
               {"Gly", 108}, {"gLY", 108}, {"d", 104},  {"r", 106},   {"Xx", -1},  {"h+", 132},
               {"He", 2},   {"Pol", 159}};
  for (const Case& c : cases) EXPECT_EQ(SymbolToAtomicNumber(c.symbol), c.number) << c.symbol;
  EXPECT_EQ(SymbolToAtomicNumber(nullptr), -1);
}

TEST(ElementTable, NumbersToSymbols) {
  struct Case {
    int32_t number;
    const char* symbol;
  } cases[] = {{6, "C"},  {104, "D"}, {270, "L"}, {271, "L"}, {-1, "?"},  {0, ""},    {134, ""},
               {255, ""}, {272, ""},  {-2, ""},   {257, "Q"}, {258, "A"}, {275, "R#"}, {276, "LP"},
               {159, "Pol"}, {103, "Lr"},
               // "L" read without a list writes back as "L".
               {261, "L"}};
  for (const Case& c : cases) EXPECT_EQ(Symbol(c.number), c.symbol) << c.number;
}

TEST(ElementTable, MassesAndValences) {
  EXPECT_EQ(GetElementNominalMass(17), 35);
  EXPECT_EQ(GetElementNominalMass(1), 1);
  EXPECT_EQ(GetElementNominalMass(106), 0);
  EXPECT_EQ(GetElementNominalMass(300), 0);
  EXPECT_DOUBLE_EQ(GetElementMass(6), 12.01115);
  EXPECT_DOUBLE_EQ(GetElementMass(0), 0.0);
  int32_t v[4];
  EXPECT_EQ(GetElementValences(2, &v[0], &v[1], &v[2], &v[3]), 1);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], -1);
  EXPECT_EQ(GetElementValences(17, &v[0], &v[1], &v[2], &v[3]), 4);
  EXPECT_EQ(v[3], 7);
  EXPECT_EQ(GetElementValences(106, &v[0], &v[1], &v[2], &v[3]), 0);
  EXPECT_EQ(v[0], -1);
  EXPECT_EQ(GetElementValences(999, &v[0], &v[1], &v[2], &v[3]), 0);
  ElementRec* t = GetElementTable();
  ASSERT_NE(t, nullptr);
  // Grid cells of the unnamed entries run in rows of twelve.
  EXPECT_EQ(t[146].gridRow, 5);
  EXPECT_EQ(t[200].gridRow, 1);
  EXPECT_EQ(t[200].gridColumn, 6);
  EXPECT_EQ(t[201].gridRow, 0);
  UnlockElementTable();
}

TEST(ElementTable, LabelTexts) {
  struct Case {
    int32_t charge;
    const char* text;
  } charges[] = {{0, ""}, {1, "+"}, {-1, "-"}, {2, "2+"}, {-15, "15-"}};
  for (const Case& c : charges) EXPECT_STREQ(FormatChargeText(c.charge), c.text);
  EXPECT_STREQ(GetRadicalText(3), "^^");
  EXPECT_STREQ(GetRadicalText(4), "");
  EXPECT_STREQ(GetValenceNumeral(4), "(IV)");
  EXPECT_STREQ(GetValenceNumeral(15), "(0)");
  EXPECT_STREQ(GetValenceNumeral(16), "");
  EXPECT_EQ(IsRGroupOrListCode(261), 1);
  EXPECT_EQ(IsRGroupOrListCode(270), 0);
}

// The Windows and program directories point into a folder of the test's
// own, so that no other test sees its override file.
class ElementFile : public testing::Test {
 protected:
  void SetUp() override {
    windowsDir_ = home_.path() + "/windows/";
    programDir_ = home_.path() + "/program/";
    std::filesystem::create_directories(windowsDir_);
    std::filesystem::create_directories(programDir_);
    QELGetDirStr(savedWindows_, kQELDirWindows);
    QELGetDirStr(savedProgram_, kQELDirProgram);
    ASSERT_EQ(QELSetDirStr((windowsDir_ + "x").c_str(), kQELDirWindows), 1);
    ASSERT_EQ(QELSetDirStr((programDir_ + "x").c_str(), kQELDirProgram), 1);
    ReleaseElementTable();
  }
  void TearDown() override {
    ReleaseElementTable();
    QELSetDirStr((std::string(savedWindows_) + "x").c_str(), kQELDirWindows);
    QELSetDirStr((std::string(savedProgram_) + "x").c_str(), kQELDirProgram);
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  TempHome home_;
  std::string windowsDir_, programDir_;
  char savedWindows_[kQELLongPath + 8] = {};
  char savedProgram_[kQELLongPath + 8] = {};
};

TEST_F(ElementFile, HeaderWithNumberColumnSetsTheOrigin) {
  // Numbers in columns 0-3: the origin is 4, the valence digit in column 7
  // and the mass from column 15. Entry 2's blank symbol leaves it unnamed.
  Write(windowsDir_ + "ptable.dat",
        "comment line\r\n"
        "  1 H  1       1.008\r\n"
        "  2    \r\n"
        "  3 Li 2       7.5\r\n");
  ElementRec* t = GetElementTable();
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t[1].symbol, "H");
  EXPECT_DOUBLE_EQ(t[1].mass, 1.008);
  EXPECT_EQ(t[3].valences[0], 2);
  EXPECT_DOUBLE_EQ(t[3].mass, 7.5);
  EXPECT_EQ(t[3].gridRow, 10);
  // Untouched entries keep the built-in values.
  EXPECT_DOUBLE_EQ(t[4].mass, 9.0122);
  UnlockElementTable();
  EXPECT_EQ(SymbolToAtomicNumber("He"), -1);
  EXPECT_DOUBLE_EQ(GetElementMass(2), 4.0026);
}

TEST_F(ElementFile, SixthLineChangesCarbonOnly) {
  std::string text = "H  1       1.00797\n";
  for (const char* s : {"He", "Li", "Be", "B "}) text += std::string(s) + "\n";
  text += "C  2       12.0\n";
  Write(programDir_ + "ptable.dat", text);
  ElementRec* t = GetElementTable();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t[6].valences[0], 2);
  EXPECT_DOUBLE_EQ(t[6].mass, 12.0);
  EXPECT_EQ(t[6].gridRow, 10);
  EXPECT_EQ(t[6].gridColumn, 13);
  EXPECT_EQ(t[7].valences[1], 5);
  // Short lines: a blank valence allows any, a missing mass is 0.
  EXPECT_EQ(t[2].valences[0], 0);
  EXPECT_DOUBLE_EQ(t[2].mass, 0.0);
  UnlockElementTable();
}

TEST_F(ElementFile, WindowsDirectoryWinsOverProgramDirectory) {
  Write(windowsDir_ + "ptable.dat", "H  1       5.0\n");
  Write(programDir_ + "ptable.dat", "H  1       7.0\n");
  EXPECT_DOUBLE_EQ(GetElementMass(1), 5.0);
}

TEST_F(ElementFile, DamagedFilesLoseNothing) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"no header", "just text\nmore\n"},
      {"binary", std::string("\0\x01\xff\xfeH\0 ", 7) + std::string(5000, '\x80')},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseElementTable();
    Write(windowsDir_ + "ptable.dat", c.text);
    EXPECT_DOUBLE_EQ(GetElementMass(6), 12.01115);
    EXPECT_EQ(SymbolToAtomicNumber("Cl"), 17);
  }
  // A line is read up to 109 characters: the rest of a longer one is
  // skipped and the next line describes the next entry; a mass that ends
  // in the 109th column is read whole.
  const struct {
    const char* name;
    std::string first;
    double least, most;
  } longLines[] = {
      {"5014 characters", "H  1       2.5" + std::string(5000, '9'), 2.5 + 1e-9, 3.0},
      {"109 characters", "H  1" + std::string(103, ' ') + "42", 42.0, 42.0},
  };
  for (const auto& row : longLines) {
    SCOPED_TRACE(row.name);
    ReleaseElementTable();
    Write(windowsDir_ + "ptable.dat", row.first + "\nHe 0       3.5\n");
    EXPECT_GE(GetElementMass(1), row.least);
    EXPECT_LE(GetElementMass(1), row.most);
    EXPECT_DOUBLE_EQ(GetElementMass(2), 3.5);
  }
  // More lines than entries end at entry 255.
  ReleaseElementTable();
  std::string many;
  for (int k = 0; k < 400; ++k) many += "H  1       1.0\n";
  Write(windowsDir_ + "ptable.dat", many);
  EXPECT_DOUBLE_EQ(GetElementMass(254), 1.0);
}

TEST(ElementFileLines, LineEndsAndLongLines) {
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  std::string text = "a\r\nb\n\rc\rd\n" + std::string(200, 'x') + "\ne";
  std::fputs(text.c_str(), f);
  std::rewind(f);
  char line[kElementFileLineMax + 1];
  std::string got;
  while (ReadTextLine(f, line, sizeof line)) got += std::string(line) + "|";
  std::fclose(f);
  EXPECT_EQ(got, "a|b|c|d|" + std::string(109, 'x') + "|e|");
}

}  // namespace
