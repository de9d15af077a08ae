/*
 * Checks how format codes map to keys, names, extensions and destination directories, and how a
 * file's content is turned into a code. The tables are read directly, while extensions,
 * directories and the chosen formats go through setters or the configuration store and are then
 * read back. Lookups report an unknown format as 0, and the text getters still fill the caller's
 * buffer in that case.
 */
#include "converter/formats/format_table.h"

#include "converter/formats/format_detect.h"
#include "test_env.h"

namespace {

using FormatTableTest = FormatsTest;

TEST_F(FormatTableTest, KeysLookUpExactly) {
  // Matching is case-sensitive and covers the whole key: "mol" gives 0, and so does ".SDF"
  // although "SD" is known.
  struct Case {
    const char* key;
    uint16_t code;
  } cases[] = {{".MOL", FY_MOL}, {"MOL", FY_MOL}, {"mol", 0},        {"???", FY_AUTO},
               {"WMD", FY_WMFILE}, {"SD", FY_SD},  {".SDF", 0},      {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(FyFormatFromKey(c.key), c.code) << c.key;
}

TEST_F(FormatTableTest, EveryCodeHasOneNameAndOneKey) {
  int names = 0, keys = 0;
  // A row whose code is 0 ends each table, so no format can use code 0.
  for (const FormatNameRow* r = FormatNameTableForTest(); r->code; ++r) ++names;
  for (const FormatKeyRow* r = FormatKeyTable(); r->code; ++r) {
    ++keys;
    int found = 0;
    for (const FormatNameRow* n = FormatNameTableForTest(); n->code; ++n) found += n->code == r->code;
    EXPECT_EQ(found, 1) << r->key;
  }
  // Adding or removing a format changes both totals.
  EXPECT_EQ(names, 38);
  EXPECT_EQ(keys, 38);
}

TEST_F(FormatTableTest, SketchCodesShareTheirExtension) {
  char ext[64];
  ASSERT_EQ(FyFormatExtension(FY_SK2, ext, sizeof ext), 1);
  EXPECT_STREQ(ext, ".SKC");
  FySetFormatExtension(FY_SK2, ".SKX");
  // Setting the extension through FY_SK2 alone must change what the four other codes return.
  for (uint16_t code : {FY_SKC, FY_SK1, FY_SKM, FY_SKP}) {
    FyFormatExtension(code, ext, sizeof ext);
    EXPECT_STREQ(ext, ".SKX");
  }
  EXPECT_EQ(FyFormatExtension(0x1234, ext, sizeof ext), 0);
  EXPECT_STREQ(ext, "");
}

TEST_F(FormatTableTest, DestinationDirectoryEmptyIsStoredAsSemicolon) {
  // The starting "x" shows that the getter clears the buffer even when it returns 0.
  char dir[256] = "x";
  EXPECT_EQ(FyFormatDestDir(FY_MOL, dir, sizeof dir), 0);
  EXPECT_STREQ(dir, "");
  FySetFormatDestDir(FY_MOL, "");
  char raw[64];
  EXPECT_EQ(FyConfigGetString("@DIR1021", raw, sizeof raw), 1);
  // The semicolon keeps a directory set to empty (returns 1) apart from one never set (returns 0);
  // both read back as "".
  EXPECT_STREQ(raw, ";");
  EXPECT_EQ(FyFormatDestDir(FY_MOL, dir, sizeof dir), 1);
  EXPECT_STREQ(dir, "");
  FySetFormatDestDir(FY_WMFILE, "/tmp/out");
  EXPECT_EQ(FyConfigGetString("@DIR20F2", raw, sizeof raw), 1);
  EXPECT_STREQ(raw, "/tmp/out");
}

TEST_F(FormatTableTest, FormatNameShowsExtensionOrNoFormat) {
  char name[128];
  // A configuration file keeps the codes as numbers: the one a user has
  // from an earlier run still names the formats it chose.
  FyConfigResetForTest();
  HConfigCloseAll();
  Write("FY.CFG", "INPUT=4113\nOUTPUT=8209\n");
  ASSERT_EQ(FyConfigOpen("FY.CFG"), 1);
  // 4113 is 0x1011, stored in decimal.
  EXPECT_EQ(FyFormatName("INPUT", name, sizeof name), 1);
  EXPECT_STREQ(name, "MPG - Korv Scientific MPG (.MPG)");
  FyConfigSetInt("INPUT", FY_MOL);
  EXPECT_EQ(FyFormatName("INPUT", name, sizeof name), 1);
  EXPECT_STREQ(name, "MOL - QEL MOL file (.MOL)");
  FyConfigSetInt("OUTPUT", 0x1234);
  EXPECT_EQ(FyFormatName("OUTPUT", name, sizeof name), 0);
  EXPECT_STREQ(name, "No format selected");
}

TEST_F(FormatTableTest, DetectionByContent) {
  std::string mol = Ethanol();
  struct Case {
    // Byte strings holding zeros need an explicit length, or they would end at the first zero.
    std::string name, bytes;
    uint16_t code;
  } cases[] = {
      {"a.mol", mol, FY_MOL},
      {"b.sdf", mol + "$$$$\n", FY_SD},
      {"c.skc", std::string("\x01\x03\x00\x04\x14\x02\x00", 7), FY_SKC},
      {"d.skc", std::string("\x01\x00\x03\x04\x14\x00\x02", 7), FY_SKM},
      {"e.skc", std::string("\x01\x03\x00\x20", 4), 0},
      {"f.txt", "hello\n", 0},
      {"g.tgf", "\n$Version: 1\n$Totobjs: 0\n$Endsketch:\n", FY_TGF},
      {"h.mpg", std::string("MPG5.0") + std::string(86, '\0'), FY_MPG},
  };
  for (const Case& c : cases) EXPECT_EQ(FyGuessFileFormat(Write(c.name, c.bytes).c_str()), c.code) << c.name;
  EXPECT_EQ(FyGuessFileFormat(File("missing").c_str()), 0);
}

}  // namespace
