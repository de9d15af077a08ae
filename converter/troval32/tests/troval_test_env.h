// A private program folder, settings root and configuration for one
// troval32 test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/store/config.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"
#include "converter/store/program_dir.h"
#include "platform/platform.h"
#include "platform/voka_home.h"

// Gives each test a temporary directory of its own that serves as the program folder and holds the
// settings home, so fixtures derived from it can write files freely. SetUp puts the process-wide
// state back to its start before opening the configuration, and TearDown resets that configuration
// before deleting the directory.
class TrovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "troval-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, zero-terminated copy.
    buf.push_back(0);
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    setenv("VOKA_HOME", (dir_ + "/home").c_str(), 1);
    VokaHomeReset();
    HMemInit();
    HbClearAll();
    FyConfigResetForTest();
    FySetProgramDirForTest(dir_);
    FyConfigOpen("QZ.CFG");
  }
  void TearDown() override {
    FyConfigResetForTest();
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string dir_;
};
