// A settings root of its own for each test: the Windows directory, the
// program directory and the help directory in a temporary folder, and the
// store freed afterwards.
#pragma once

#include "base/settings/apply_settings.h"
#include "base/settings/settings_store.h"
#include "core/files/directories.h"
#include "core/files/tests/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows_ = home_.Folder("windows") + "/";
    program_ = home_.Folder("program") + "/";
    help_ = home_.Folder("help") + "/";
    ASSERT_EQ(QELSetDirStr(windows_.c_str(), kQELDirWindows), 1);
    ASSERT_EQ(QELSetDirStr(program_.c_str(), kQELDirProgram), 1);
    ASSERT_EQ(QELSetDirStr(help_.c_str(), kQELDirHelp), 1);
  }
  void TearDown() override {
    FreeSettingsStore();
    SetProgramSettingsServices(nullptr);
    QELInitDirectories();
  }

  static void Put(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TempHome home_;
  std::string windows_, program_, help_;
};

// Every id of one record (forms == 0: the program settings).
inline std::vector<int32_t> SettingIds(int forms) {
  std::vector<int32_t> ids;
  for (int32_t id = forms ? 1001 : 1; id <= (forms ? 1999 : 999); ++id)
    if (GetSettingKind(id) != kSettingKindNone) ids.push_back(id);
  return ids;
}

// The program settings' differences, one line per id.
inline std::string ProgramDifferences(ProgramSettings* a, ProgramSettings* b) {
  std::string out;
  for (int32_t id : SettingIds(0)) {
    const void* x = GetProgramSettingPtr(a, id);
    const void* y = GetProgramSettingPtr(b, id);
    bool same = GetSettingKind(id) == kSettingKindFloat
                    ? *static_cast<const double*>(x) == *static_cast<const double*>(y)
                    : *static_cast<const int32_t*>(x) == *static_cast<const int32_t*>(y);
    if (!same) out += std::to_string(id) + " ";
  }
  return out;
}
