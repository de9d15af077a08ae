// The options one DDE EXECUTE sets for its conversion, given as the drawing
// program sends them: the clean switches, the clipboard's keep flag, the
// metafile scale and mapping mode, the last seen in the picture a memory
// metafile conversion leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/depiction/wmf_driver.h"
#include "converter/formats/tests/private_home.h"
#include "converter/formats/tests/test_env.h"
#include "converter/fylgar32/dde_server.h"
#include "program_runner.h"

namespace {

class DdeOptionsTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    UsePrivateHome(dir_);
    FyDdeResetServerForTest();
    HwmfSetMappingMode(8);
  }
  void TearDown() override {
    if (HMETAFILE m = HwmfFreePicture()) DeleteMetaFile(m);
    HwmfSetMappingMode(8);
    FyDdeResetServerForTest();
    FormatsTest::TearDown();
  }
  static void Execute(const std::string& text) {
    std::vector<FyDdeCommand> list;
    ASSERT_GT(FyDdeParseCommands(text.c_str(), &list), 0) << text;
    FyDdeExecute(list);
  }
};

TEST_F(DdeOptionsTest, CleanSetsOneSwitchAndClearsTheOthers) {
  struct {
    const char* arg;
    int three_d, all, chain;
  } cases[] = {{"3", 1, 0, 0}, {"A", 0, 1, 0}, {"c", 0, 0, 1}, {"X", 0, 0, 0}, {"", 0, 0, 0}};
  for (const auto& c : cases) {
    for (const char* key : {"CLEAN3D2D", "CLEANALL", "CLEANCHAIN"}) FyConfigSetInt(key, 1);
    Execute(std::string("[clean(") + c.arg + ")]");
    EXPECT_EQ(FyConfigGetInt("CLEAN3D2D"), c.three_d) << c.arg;
    EXPECT_EQ(FyConfigGetInt("CLEANALL"), c.all) << c.arg;
    EXPECT_EQ(FyConfigGetInt("CLEANCHAIN"), c.chain) << c.arg;
  }
}

TEST_F(DdeOptionsTest, ViaKKeepsTheClipboardAndViaCDoesNot) {
  struct {
    const char* arg;
    int before, after;
  } cases[] = {{"K", 0, 1}, {"k", 0, 1}, {"C", 1, 0}, {"F", 1, 1}, {"D", 0, 0}};
  for (const auto& c : cases) {
    FyConfigSetInt("KEEPCLIP", c.before);
    Execute(std::string("[via(") + c.arg + ")]");
    EXPECT_EQ(FyConfigGetInt("KEEPCLIP"), c.after) << c.arg;
  }
}

// A mapping mode resets the units per inch; a scale given before it in the
// same EXECUTE is applied again, one from an earlier EXECUTE is not.
TEST_F(DdeOptionsTest, ScaleSurvivesAMapOfTheSameExecute) {
  struct {
    const char* commands;
    int units_per_inch;
  } cases[] = {
      {"[scale(50)][map(A)]", 1270}, {"[scale(50)][map(I)]", 1270}, {"[map(I)][scale(150)]", 3810},
      {"[scale(50)][map(X)]", 1270}, {"[map(A)]", 2540},             {"[scale(300)]", 2540},
  };
  for (const auto& c : cases) {
    HwmfSetScale(100);
    Execute(c.commands);
    EXPECT_EQ(HwmfUnitsPerInch(), c.units_per_inch) << c.commands;
  }
  HwmfSetScale(50);
  Execute("[map(A)]");
  EXPECT_EQ(HwmfUnitsPerInch(), 2540) << "a scale of an earlier EXECUTE";
}

TEST_F(DdeOptionsTest, MapGivesThePicturesMappingMode) {
  std::string input = Write("small.mol", SmallMolfile("small"));
  struct {
    const char* map;
    long mode;
  } cases[] = {{"I", 7}, {"A", 8}, {"i", 7}};
  for (const auto& c : cases) {
    Execute(std::string("[input(MOL)][output(WMF)][via(F)][map(") + c.map + ")][file(" + input + ")]");
    ASSERT_TRUE(HwmfHasPicture()) << c.map << ": " << FyState().status;
    HGLOBAL pict = HwmfTakePicture();
    auto* mp = static_cast<METAFILEPICT*>(GlobalLock(pict));
    ASSERT_NE(mp, nullptr);
    EXPECT_EQ(mp->mm, c.mode) << c.map;
    DeleteMetaFile(mp->hMF);
    GlobalUnlock(pict);
    GlobalFree(pict);
  }
}

}  // namespace
