/*
 * Runs wildcard searches over a folder of six five-byte files and one subfolder, made with plain
 * POSIX calls so that the setup does not rest on the file layer being tested. A helper turns a
 * whole search into one string, so a single comparison covers the matches, their order and the
 * error.
 */
#include "platform/files.h"
#include "scratch_home.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class FindFiles : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    for (const char* name : {"a.skc", "B.SKC", "c.txt", "noext", "d.skc.bak", "ab.skc"}) {
      int fd = open(Scratch(name).c_str(), O_WRONLY | O_CREAT, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(write(fd, "12345", 5), 5);
      close(fd);
    }
    ASSERT_EQ(mkdir(Scratch("Sub").c_str(), 0755), 0);
  }

  // Gives the names joined by spaces, or "error" and the code if the search cannot start. The
  // first call already delivers an entry, hence the do loop.
  std::string List(const std::string& pattern) {
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return "error " + std::to_string(GetLastError());
    std::string names;
    do {
      if (!names.empty()) names += ' ';
      names += data.cFileName;
    } while (FindNextFile(find, &data));
    // Checked before FindClose, which could change the last error; a search may end only because
    // the names ran out.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    return names;
  }
};

}  // namespace

TEST_F(FindFiles, DosWildcards) {
  struct Case {
    const char* pattern;
    const char* names;
  };
  // Names come sorted without regard to case. "*.*" also takes names without a dot, "*." takes
  // only those, and "*.skc" leaves out d.skc.bak. Error 2 means that no file matched.
  const Case cases[] = {
      {"*.skc", "a.skc ab.skc B.SKC"},
      {"*.SKC", "a.skc ab.skc B.SKC"},
      {"*.*", ". .. a.skc ab.skc B.SKC c.txt d.skc.bak noext Sub"},
      {"*", ". .. a.skc ab.skc B.SKC c.txt d.skc.bak noext Sub"},
      {"?.skc", "a.skc B.SKC"},
      {"a*", "a.skc ab.skc"},
      {"*.sk?", "a.skc ab.skc B.SKC"},
      {"*.", "noext Sub"},
      {"noext.*", "noext"},
      {"*.bak", "d.skc.bak"},
      {"b.skc", "B.SKC"},
      {"sub", "Sub"},
      {"*.mol", "error 2"},
      {"z*", "error 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(List(Scratch() + "/" + c.pattern), c.names);
  }
}

TEST_F(FindFiles, WindowsFormFoldersAndDetails) {
  // C: stands for the root, so "/tmp/x" written as "C:\tmp\x" names the same folder.
  std::string folder = "C:" + Scratch();
  for (char& c : folder)
    if (c == '/') c = '\\';
  EXPECT_EQ(List(folder + "\\*.skc"), "a.skc ab.skc B.SKC");
  EXPECT_EQ(List(Scratch("SUB") + "/*.*"), ". ..");
  // Error 3 says the folder itself is missing, unlike error 2 for a pattern without a match.
  EXPECT_EQ(List(Scratch("missing") + "/*.*"), "error 3");

  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile((Scratch() + "/c.txt").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_TRUE(FindClose(find));
  EXPECT_FALSE(FindClose(find));
  find = FindFirstFile((Scratch() + "/sub").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(FindClose(find));
  // The search was closed above, so its handle no longer counts as valid.
  EXPECT_FALSE(FindNextFile(find, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}
