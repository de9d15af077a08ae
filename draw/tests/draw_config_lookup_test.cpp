// Where "vokadraw.cfg" is looked for at the first window's set-up, and
// where later saves of the settings go.
#include "core/files/directories.h"
#include "core/files/tests/temp_home.h"
#include "draw/draw_modules.h"
#include "draw/draw_settings.h"
#include "draw/settings_file.h"
#include "draw/menu_commands.h"
#include "sketch/tools/settings_file_save.h"
#include "sketch/tools/settings_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class DrawConfigLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    windows_ = home_.path() + "/windows/";
    program_ = home_.path() + "/program/";
    fs::create_directories(windows_);
    fs::create_directories(program_);
    ASSERT_EQ(QELSetDirStr(windows_.c_str(), kQELDirWindows), 1);
    ASSERT_EQ(QELSetDirStr(program_.c_str(), kQELDirProgram), 1);
    // A file of the program's own making to be found.
    SetDefaultDrawSettings(GetDrawProgramSettings());
    ASSERT_EQ(WriteDrawSettingsFile((home_.path() + "/good.cfg").c_str(), kQELDirWindows), 1);
    // The program's settings routines, as its drawing modules install
    // them at start-up.
    InstallDrawSettingsServices();
  }
  void TearDown() override {
    SetDrawSettingsServices(nullptr);
    SetSettingsDirCode(kQELDirWindows);
    QELInitDirectories();
  }
  void Put(const std::string& dir) { fs::copy_file(home_.path() + "/good.cfg", dir + "vokadraw.cfg"); }

  TempHome home_;
  std::string windows_, program_;
};

TEST_F(DrawConfigLookup, TheSettingsFileIsReadWhereFoundAndSavedThere) {
  struct Case {
    const char* what;
    bool inWindows, inProgram;
    int32_t code;
    const std::string* savedIn;
  };
  const Case cases[] = {
      {"in both directories", true, true, kQELDirWindows, &windows_},
      {"in the program directory only", false, true, kQELDirProgram, &program_},
      {"nowhere", false, false, kQELDirWindows, &windows_},
  };
  for (const Case& c : cases) {
    fs::remove(windows_ + "vokadraw.cfg");
    fs::remove(program_ + "vokadraw.cfg");
    if (c.inWindows) Put(windows_);
    if (c.inProgram) Put(program_);
    EXPECT_EQ(ReadDrawConfigFile(), 1) << c.what;
    EXPECT_EQ(GetSettingsDirCode(), c.code) << c.what;
    // Found nowhere: the defaults were written to the Windows directory
    // at once.
    if (!c.inWindows && !c.inProgram) {
      EXPECT_TRUE(fs::exists(windows_ + "vokadraw.cfg")) << c.what;
    }
    // Saves go to the directory it was found in: the file is written
    // anew there and reads back, and the other directory is untouched.
    const std::string other = c.savedIn == &windows_ ? program_ : windows_;
    const bool otherHad = fs::exists(other + "vokadraw.cfg");
    fs::remove(*c.savedIn + "vokadraw.cfg");
    ASSERT_EQ(SaveDrawSettingsFile(), 1) << c.what;
    EXPECT_TRUE(fs::exists(*c.savedIn + "vokadraw.cfg")) << c.what;
    EXPECT_EQ(ReadDrawSettingsFile("vokadraw.cfg", c.code), 1) << c.what;
    EXPECT_EQ(fs::exists(other + "vokadraw.cfg"), otherHad) << c.what;
  }
  // Found nowhere and saved: the program directory got nothing.
  EXPECT_TRUE(fs::exists(windows_ + "vokadraw.cfg"));
  EXPECT_FALSE(fs::exists(program_ + "vokadraw.cfg"));
  EXPECT_EQ(ReadDrawSettingsFile("vokadraw.cfg", kQELDirWindows), 1);
}

}  // namespace
