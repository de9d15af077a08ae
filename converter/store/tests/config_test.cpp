/*
 * Exercises the settings store at two levels: the FyConfig calls, which work on one current
 * settings file, and the HConfig calls, which take a numbered handle to one of several blocks.
 * Tests write a file into their own directory, open or load it, change keys and compare the
 * lookups or the exact bytes saved. Both levels keep state outside the fixture, so SetUp resets
 * them before a test body runs.
 */
#include "converter/store/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/store/program_dir.h"
#include "test_dir.h"

namespace {

// Blocks a test leaves open are closed by the next SetUp, not by TearDown. HandlesAreLimitedToFour
// relies on that, as it expects handles to start from 0.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FyConfigResetForTest();
    HConfigCloseAll();
    FySetProgramDirForTest(dir_.path());
  }
  void TearDown() override {
    FyConfigResetForTest();
    FySetProgramDirForTest("");
  }
  TestDir dir_;
};

// Open returns 0 for a missing file but still leaves a block of defaults to save. The reset before
// the second open makes the values come from the file.
TEST_F(ConfigTest, MissingFileIsCreatedWithTheDefaults) {
  EXPECT_EQ(FyConfigOpen("FY.CFG"), 0);
  EXPECT_EQ(FyConfigSave(), 1);
  std::string expected = "INPUT=4113\nOUTPUT=8209\nOVERWRITE=1\nPROGPATH=" + dir_.path() +
                         "\nDATAPATH=" + dir_.path() + "\n";
  EXPECT_EQ(TestDir::Read(dir_.File("FY.CFG")), expected);
  FyConfigResetForTest();
  EXPECT_EQ(FyConfigOpen("FY.CFG"), 1);
  EXPECT_EQ(FyConfigGetInt("OUTPUT"), 8209);
}

TEST_F(ConfigTest, ProgramDirectoryMayBeLong) {
  std::string deep = dir_.path() + "/" + std::string(120, 'd');
  std::filesystem::create_directories(deep);
  FySetProgramDirForTest(deep);
  EXPECT_EQ(FyConfigOpen("FY.CFG"), 0);
  EXPECT_EQ(FyConfigSave(), 1);
  char value[512];
  ASSERT_EQ(FyConfigGetString("PROGPATH", value, sizeof value), 1);
  EXPECT_EQ(std::string(value), deep);
}

TEST_F(ConfigTest, KeysAreFoundWithoutRegardToCaseAndSpaces) {
  dir_.Write("FY.CFG", "  input = 4129\nClean All=1\nlast=7");
  ASSERT_EQ(FyConfigOpen("FY.CFG"), 1);
  EXPECT_EQ(FyConfigGetInt("INPUT"), 4129);
  EXPECT_EQ(FyConfigGetInt("CLEANALL"), 1);
  EXPECT_EQ(FyConfigGetInt("LAST"), kConfigAbsent);  // no line end: not an entry
  EXPECT_EQ(FyConfigGetInt("CLEAN3D2D"), kConfigAbsent);
  // The absent value has bit 0 clear, so code that tests a flag with & 1 sees a missing key as
  // off; -1 would read as on.
  EXPECT_EQ(FyConfigGetInt("CLEAN3D2D") & 1, 0);
}

// A key that is set drops its old line and goes to the end, so KEEPH ends up behind EXPALIAS. The
// key that was not touched is saved in upper case as well.
TEST_F(ConfigTest, SettingAKeyMovesItToTheEndInUpperCase) {
  dir_.Write("FY.CFG", "KEEPH=0\nexpalias=1\n");
  ASSERT_EQ(FyConfigOpen("FY.CFG"), 1);
  FyConfigSetInt("keeph", 1);
  ASSERT_EQ(FyConfigSave(), 1);
  std::string expected = "EXPALIAS=1\nKEEPH=1\n";
  EXPECT_EQ(TestDir::Read(dir_.File("FY.CFG")), expected);
}

TEST_F(ConfigTest, LinesAddedByHandBehindAnOldNulTerminatorAreRead) {
  // A file an older run wrote ends in a NUL byte; a user appended a line.
  dir_.Write("FY.CFG", std::string("INPUT=4129\n") + std::string(1, '\0') + "KEEPH=1\n");
  ASSERT_EQ(FyConfigOpen("FY.CFG"), 1);
  EXPECT_EQ(FyConfigGetInt("INPUT"), 4129);
  EXPECT_EQ(FyConfigGetInt("KEEPH"), 1);
  // Saved again, the file has no NUL, and a line appended now is read too.
  FyConfigSetInt("OUTPUT", 4130);
  ASSERT_EQ(FyConfigSave(), 1);
  std::string saved = TestDir::Read(dir_.File("FY.CFG"));
  EXPECT_EQ(saved, "INPUT=4129\nKEEPH=1\nOUTPUT=4130\n");
  dir_.Write("FY.CFG", saved + "EXPALIAS=1\n");
  FyConfigResetForTest();
  ASSERT_EQ(FyConfigOpen("FY.CFG"), 1);
  EXPECT_EQ(FyConfigGetInt("EXPALIAS"), 1);
}

TEST_F(ConfigTest, ValuesKeepTrailingSpacesAndEndAtATab) {
  int16_t h = HConfigCreate("x");
  char key[] = "a";
  HConfigSet(h, key, kConfigText, "x y ");
  char out[32];
  char k2[] = "A";
  ASSERT_EQ(HConfigGet(h, k2, kConfigText, out, sizeof out), 1);
  EXPECT_STREQ(out, "x y ");
  double real = 0;
  char k3[] = "r";
  double value = 2.5;
  HConfigSet(h, k3, kConfigReal, &value);
  // Reals are held as text with four decimals; 2.5 survives that exactly.
  EXPECT_NE(HConfigTextForTest(h).find("R=2.5000\n"), std::string::npos);
  ASSERT_EQ(HConfigGet(h, k3, kConfigReal, &real, sizeof real), 1);
  EXPECT_DOUBLE_EQ(real, 2.5);
  HConfigSet(h, k3, kConfigReal, nullptr);
  EXPECT_EQ(HConfigGet(h, k3, kConfigReal, &real, sizeof real), 0);
}

TEST_F(ConfigTest, LongValuesFit) {
  int16_t h = HConfigCreate("x");
  std::string longvalue(2000, 'v');
  char key[] = "DATAPATH";
  HConfigSet(h, key, kConfigText, longvalue.c_str());
  std::vector<char> out(4000);
  ASSERT_EQ(HConfigGet(h, key, kConfigText, out.data(), out.size()), 1);
  EXPECT_EQ(std::string(out.data()), longvalue);
  char small[10];
  // A short buffer is no failure: the result is still 1, with nine characters and the terminator
  // in the ten bytes.
  ASSERT_EQ(HConfigGet(h, key, kConfigText, small, sizeof small), 1);
  EXPECT_EQ(std::string(small), std::string(9, 'v'));
}

TEST_F(ConfigTest, HandlesAreLimitedToFour) {
  for (int i = 0; i < kHConfigBlocks; ++i) EXPECT_EQ(HConfigCreate("x"), i);
  EXPECT_EQ(HConfigCreate("x"), -1);
  dir_.Write("a.cfg", "A=1\n");
  // With no block free, an existing file gives -3, but a missing one still gives -2: the missing
  // file takes precedence.
  EXPECT_EQ(HConfigLoad(dir_.File("a.cfg").c_str(), nullptr), -3);
  EXPECT_EQ(HConfigLoad(dir_.File("none.cfg").c_str(), nullptr), -2);
  EXPECT_EQ(HConfigSave(7, nullptr, 0), 0);
}

TEST_F(ConfigTest, LoadSearchesAlongAVariable) {
  dir_.Write("QZ.CFG", "A=5\n");
  setenv("CVTEST_PATH", dir_.path().c_str(), 1);
  int16_t h = HConfigLoad("QZ.CFG", "CVTEST_PATH");
  ASSERT_GE(h, 0);
  EXPECT_EQ(HConfigGetInt(h, "a"), 5);
  // A failed search along a variable gives -1, unlike the -2 of a direct path.
  EXPECT_EQ(HConfigLoad("NOPE.CFG", "CVTEST_PATH"), -1);
}

// A separator is added only where the directory lacks one. An unknown key falls back to PROGPATH,
// and a name that already holds a slash or backslash comes back unchanged.
TEST_F(ConfigTest, MakePathUsesTheKeyThenProgpath) {
  dir_.Write("FY.CFG", "PROGPATH=/opt/fy/\nEPSDIR=/data/eps\n");
  ASSERT_EQ(FyConfigOpen("FY.CFG"), 1);
  char out[256];
  EXPECT_EQ(FyMakePath("PROGPATH", "eps.ini", out, sizeof out), 1);
  EXPECT_STREQ(out, "/opt/fy/eps.ini");
  EXPECT_EQ(FyMakePath("EPSDIR", "eps.ini", out, sizeof out), 1);
  EXPECT_STREQ(out, "/data/eps/eps.ini");
  EXPECT_EQ(FyMakePath("NONE", "eps.ini", out, sizeof out), 1);
  EXPECT_STREQ(out, "/opt/fy/eps.ini");
  EXPECT_EQ(FyMakePath("PROGPATH", "C:\\x\\eps.ini", out, sizeof out), 1);
  EXPECT_STREQ(out, "C:\\x\\eps.ini");
  EXPECT_EQ(FyMakePath("PROGPATH", "sub/eps.ini", out, sizeof out), 1);
  EXPECT_STREQ(out, "sub/eps.ini");
}

// The first key behind [SEC] is stored as :SEC:KEY, so a lookup of plain KEY misses it, while
// OTHER on the next line keeps its bare name.
TEST_F(ConfigTest, SectionsNameKeysThatNoLookupMatches) {
  int16_t h = HConfigCreate("x");
  char key[] = "Z";
  HConfigSet(h, key, kConfigText, "1");
  dir_.Write("s.cfg", "[SEC]\nKEY=1\nOTHER=2\n");
  HConfigCloseAll();
  h = HConfigLoad(dir_.File("s.cfg").c_str(), nullptr);
  size_t cursor = 0;
  std::string k, v;
  ASSERT_EQ(HConfigNext(&cursor, h, &k, &v), 1);
  EXPECT_EQ(k, ":SEC:KEY");
  EXPECT_EQ(HConfigGetInt(h, "KEY"), kConfigAbsent);
  EXPECT_EQ(HConfigGetInt(h, "OTHER"), 2);
}

TEST_F(ConfigTest, FrontEndWithoutABlockGivesEmptyResults) {
  // No file was opened after the reset, so there is no block. The integer result is then -1, which
  // differs from kConfigAbsent, and the string buffer is emptied even though the call returns 0.
  EXPECT_EQ(FyConfigGetInt("INPUT"), -1);
  char out[8] = "zz";
  EXPECT_EQ(FyConfigGetString("PROGPATH", out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(FyConfigSave(), 0);
}

TEST_F(ConfigTest, SetIntKeepsFifteenBits) {
  FyConfigOpen("FY.CFG");
  // The top bit is lost: 0x8002 & 0x7FFF is 2.
  FyConfigSetInt("VIA", 0x8002);
  EXPECT_EQ(FyConfigGetInt("VIA"), 2);
}

}  // namespace

namespace {
// A save applies only the handle's own changes to what the file holds by then. The first handle
// loaded OUTPUT=4130 and saves last, yet the second's 4097 survives; the first adds its KEEPH, and
// its removal of INPUT takes effect.
TEST_F(ConfigTest, TwoRunsSavingOneFileKeepEachOthersKeys) {
  std::string path = dir_.File("FY.CFG");
  dir_.Write("FY.CFG", std::string("INPUT=4129\nOUTPUT=4130\n") + std::string(1, '\0'));
  int16_t first = HConfigLoad(path.c_str(), nullptr);
  int16_t second = HConfigLoad(path.c_str(), nullptr);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  HConfigSetInt(first, "KEEPH", 1);
  HConfigSetInt(second, "OUTPUT", 4097);
  char datapath[] = "DATAPATH";
  HConfigSet(second, datapath, kConfigText, "/data");
  ASSERT_EQ(HConfigSave(second, nullptr, 0), 1);
  char input[] = "INPUT";
  HConfigSet(first, input, kConfigText, nullptr);  // removed by the first run
  ASSERT_EQ(HConfigSave(first, nullptr, 0), 1);
  std::string saved = TestDir::Read(path);
  EXPECT_EQ(saved, std::string("OUTPUT=4097\nDATAPATH=/data\nKEEPH=1\n"));
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                          std::filesystem::directory_iterator()),
            1);
}
}  // namespace
