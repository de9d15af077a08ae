// A settings root of its own for a test that writes files or the profile:
// a fresh folder under the system's temporary directory, named in
// VOKA_HOME while the object lives, removed with everything in it after.
// The process's current folder is put back too: a test that moved into the
// root must not leave the tests after it in a removed folder.
#pragma once

#include "platform/platform.h"
#include "platform/voka_home.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class TempHome {
 public:
  TempHome() {
    const char* old = std::getenv("VOKA_HOME");
    had_old_ = old != nullptr;
    if (had_old_) old_ = old;
    std::string pattern = (std::filesystem::temp_directory_path() / "corefound-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (made != nullptr) path_ = made;
    setenv("VOKA_HOME", path_.c_str(), 1);
    VokaHomeReset();
    std::error_code ignored;
    cwd_ = std::filesystem::current_path(ignored);
  }
  ~TempHome() {
    std::error_code ignored;
    if (!cwd_.empty()) std::filesystem::current_path(cwd_, ignored);
    if (had_old_) {
      setenv("VOKA_HOME", old_.c_str(), 1);
    } else {
      unsetenv("VOKA_HOME");
    }
    VokaHomeReset();
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& path() const { return path_; }
  // A folder (made) or file path inside the root.
  std::string Folder(const std::string& name) const {
    std::string folder = path_ + "/" + name;
    std::filesystem::create_directories(folder);
    return folder;
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::filesystem::path cwd_;
  std::string old_;
  bool had_old_ = false;
};
