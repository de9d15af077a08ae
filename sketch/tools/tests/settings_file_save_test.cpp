// Saving the drawing settings: the alternate name in the settings
// directory only when that directory is trusted, and never a path taken
// from a name.
#include "core/files/directories.h"
#include "core/files/tests/temp_home.h"
#include "sketch/tools/settings_file_save.h"
#include "sketch/tools/settings_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The program's writer stands in as a recorder of the path.
std::string g_written;
int RecordPath(const char* path) {
  g_written = path;
  return 1;
}

class SettingsSave : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "settings-outside-XXXXXX").string();
    if (mkdtemp(pattern.data())) outside_ = pattern;
    found_ = home_.path() + "/found";
    fs::create_directories(found_);
    SetSettingsDirCode(kQELDirWindows);
    QELSetDirStr((found_ + "/").c_str(), kQELDirWindows);
    DrawSettingsServices services;
    services.writeFile = RecordPath;
    SetDrawSettingsServices(&services);
    g_written.clear();
  }
  void TearDown() override {
    GetAltSettingsFileName()[0] = 0;
    SetDrawSettingsServices(nullptr);
    QELInitDirectories();
    std::error_code ignored;
    if (!outside_.empty()) fs::remove_all(outside_, ignored);
  }
  void SetSettingsDir(const std::string& dir) { QELSetDirStr((dir + "/").c_str(), kSettingsDirCode); }
  TempHome home_;
  std::string outside_;
  std::string found_;
};

TEST_F(SettingsSave, WithoutAnAlternateNameTheFoundFileIsWritten) {
  EXPECT_EQ(SaveDrawSettingsFile(), 1);
  EXPECT_EQ(g_written, found_ + "/vokadraw.cfg");
}

TEST_F(SettingsSave, AlternateNameGoesToATrustedSettingsDirectory) {
  std::string inside = home_.path() + "/settings";
  fs::create_directories(inside);
  SetSettingsDir(inside);
  std::strcpy(GetAltSettingsFileName(), "mine.cfg");
  EXPECT_EQ(SaveDrawSettingsFile(), 1);
  EXPECT_EQ(g_written, fs::weakly_canonical(inside).string() + "/mine.cfg");
  // The settings directory is as it was.
  char dir[300] = {};
  QELGetDirStr(dir, kSettingsDirCode);
  EXPECT_EQ(fs::weakly_canonical(dir), fs::weakly_canonical(inside));
}

TEST_F(SettingsSave, DirectoriesAndNamesFromFileContentStayOut) {
  // A settings directory outside the settings root, as a template
  // configuration file may name it, is not written to.
  ASSERT_FALSE(outside_.empty());
  SetSettingsDir(outside_);
  std::strcpy(GetAltSettingsFileName(), "mine.cfg");
  SaveDrawSettingsFile();
  EXPECT_EQ(g_written, found_ + "/mine.cfg");
  // A name with a path keeps only its last part.
  std::strcpy(GetAltSettingsFileName(), "../../evil.cfg");
  SaveDrawSettingsFile();
  EXPECT_EQ(g_written, found_ + "/evil.cfg");
  std::strcpy(GetAltSettingsFileName(), "..");
  EXPECT_EQ(SaveDrawSettingsFile(), 0);
}

TEST_F(SettingsSave, WithoutTheProgramsWriterNothingLooksSaved) {
  SetDrawSettingsServices(nullptr);
  EXPECT_EQ(SaveDrawSettingsFile(), 0);
  EXPECT_EQ(g_written, "");
}

}  // namespace
