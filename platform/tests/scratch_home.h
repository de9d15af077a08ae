// A private settings root and scratch folder for one test: VOKA_HOME points
// into a fresh temporary folder, which is removed afterwards with all it
// holds. The current directory is put back as it was.
#pragma once

#include "platform/voka_home.h"

#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

class ScratchHome : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") +
                          "/voka-platform-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
    const char* old = getenv("VOKA_HOME");
    had_home_ = old != nullptr;
    if (had_home_) old_home_ = old;
    setenv("VOKA_HOME", (root_ + "/home").c_str(), 1);
    VokaHomeReset();
  }

  void TearDown() override {
    if (chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << cwd_;
    if (had_home_) {
      setenv("VOKA_HOME", old_home_.c_str(), 1);
    } else {
      unsetenv("VOKA_HOME");
    }
    VokaHomeReset();
    nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }

  // A path inside the scratch folder (not the settings root).
  std::string Scratch(const std::string& name = std::string()) const {
    return name.empty() ? root_ : root_ + "/" + name;
  }

 private:
  static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
  }

  std::string root_;
  std::string cwd_;
  std::string old_home_;
  bool had_home_ = false;
};
