// A settings file edited by hand may hold a key twice: the first entry
// counts, whatever the case of either spelling.
#include "converter/store/config.h"

#include <gtest/gtest.h>

#include <string>

#include "converter/store/program_dir.h"
#include "test_dir.h"

namespace {

class ConfigFirstKeyTest : public ::testing::Test {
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

TEST_F(ConfigFirstKeyTest, FirstOfTwoEntriesCounts) {
  struct {
    const char* file;
    int keeph;
  } cases[] = {
      {"KEEPH=1\nKEEPH=0\n", 1},
      {"KEEPH=0\nKEEPH=1\n", 0},
      {"keeph=7\nOUTPUT=4130\nKEEPH=3\n", 7},
  };
  for (const auto& c : cases) {
    FyConfigResetForTest();
    HConfigCloseAll();
    dir_.Write("FY.CFG", c.file);
    ASSERT_EQ(FyConfigOpen("FY.CFG"), 1) << c.file;
    EXPECT_EQ(FyConfigGetInt("KEEPH"), c.keeph) << c.file;
  }
}

}  // namespace
