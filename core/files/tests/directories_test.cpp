/*
 * Checks the table of directories that is addressed by numeric codes, the building of file paths
 * from it, and the helpers for a trailing separator. The fixture fills the table before each test
 * and frees it afterwards; the separator tests need no table. Entries are set from a path whose
 * part after the last separator is dropped, and are read back with their separator on. A refused
 * set returns 0 and must leave the earlier entry as it was.
 */
#include "core/files/directories.h"

#include "core/files/tests/temp_home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string Dir(int32_t code) {
  char buffer[MAX_PATH + 1];
  QELGetDirStr(buffer, code);
  return buffer;
}

std::string CurrentDirectory() {
  char buffer[MAX_PATH + 1];
  GetCurrentDirectory(sizeof buffer, buffer);
  return buffer;
}

class CoreDirectories : public ::testing::Test {
 protected:
  void SetUp() override { QELInitDirectories(); }
  void TearDown() override { QELFreeDirectories(); }
  TempHome home_;
};

TEST_F(CoreDirectories, InitialTable) {
  char program[MAX_PATH + 1];
  GetModuleFileName(0, program, sizeof program);
  std::string program_dir(program);
  // Cuts after the last slash, so the separator stays, as it does in the table's entries.
  program_dir.erase(program_dir.rfind('/') + 1);

  EXPECT_EQ(Dir(kQELDirProgram), program_dir);
  // Documents and the files PL programs name start where the program was
  // started, not in its own (read-only when installed) folder.
  std::string current = CurrentDirectory();
  // The root folder already ends in a slash; a second one would make the comparison fail.
  if (current.back() != '/') current += '/';
  EXPECT_EQ(Dir(kQELDirDocument), current);
  EXPECT_EQ(Dir(kQELDirWindows), VokaWindowsDir() + "/");
  EXPECT_EQ(Dir(kQELDirTemplate), program_dir + "template/");
  EXPECT_EQ(Dir(kQELDirProgram2), current);
  EXPECT_EQ(Dir(kQELDirHelp), program_dir);
  EXPECT_EQ(Dir(kQELDirTemp), VokaTempDir() + "/");
  EXPECT_EQ(Dir(kQELDirSettings), program_dir + "settings/");
  // For a code without a directory the buffer receives an empty string.
  EXPECT_EQ(Dir(89), "");
  EXPECT_EQ(Dir(98), "");
}

TEST_F(CoreDirectories, SettingADirectory) {
  std::string folder = home_.Folder("Docs");
  std::string before = CurrentDirectory();

  // "file.skc" does not exist: only the folder in front of it has to be there.
  EXPECT_EQ(QELSetDirStr((folder + "/file.skc").c_str(), kQELDirDocument), 1);
  EXPECT_EQ(Dir(kQELDirDocument), folder + "/") << "keeps the case";
  EXPECT_EQ(QELSetDirStr((folder + "/").c_str(), kQELDirHelp), 1);
  EXPECT_EQ(Dir(kQELDirHelp), folder + "/");
  EXPECT_EQ(CurrentDirectory(), before);

  EXPECT_EQ(QELSetDirStr("/", kQELDirDocument), 1);
  EXPECT_EQ(Dir(kQELDirDocument), "/");
  EXPECT_EQ(QELSetDirStr("c:\\", kQELDirDocument), 1);
  EXPECT_EQ(Dir(kQELDirDocument), "c:\\") << "a drive root keeps its separator";

  // The folder is missing, so the set is refused and the drive root from the step before stays.
  EXPECT_EQ(QELSetDirStr((folder + "/missing/x.skc").c_str(), kQELDirDocument), 0);
  EXPECT_EQ(Dir(kQELDirDocument), "c:\\");
  // A bare file name holds no directory to store.
  EXPECT_EQ(QELSetDirStr("file.skc", kQELDirDocument), 0);

  EXPECT_EQ(QELSetDirStr((folder + "/").c_str(), 89), 0);
  EXPECT_EQ(QELSetDirStr((folder + "/").c_str(), -5), 0);
  EXPECT_EQ(Dir(kQELDirProgram).empty(), false);

  // Code 100 can be set although it is not in the initial table checks, and its neighbour 99 stays
  // empty.
  EXPECT_EQ(QELSetDirStr((folder + "/").c_str(), 100), 1);
  EXPECT_EQ(Dir(100), folder + "/");
  EXPECT_EQ(Dir(99), "");
}

// In a removed current folder there is no way back: setting a directory
// must not move the process at all.
TEST_F(CoreDirectories, SettingADirectoryLeavesARemovedCurrentFolderAlone) {
  std::string gone = home_.Folder("Gone");
  std::string docs = home_.Folder("Docs");
  ASSERT_TRUE(SetCurrentDirectory(gone.c_str()));
  // The process now stands in a folder that no longer exists, so GetCurrentDirectory returns 0. It
  // must still do so after each set; any other result means that the process was moved.
  std::filesystem::remove(gone);
  EXPECT_EQ(QELSetDirStr((docs + "/").c_str(), kQELDirDocument), 1);
  EXPECT_EQ(Dir(kQELDirDocument), docs + "/");
  char buffer[MAX_PATH + 1];
  EXPECT_EQ(GetCurrentDirectory(sizeof buffer, buffer), 0u) << buffer;
  EXPECT_EQ(QELSetDirStr((docs + "/x.skc").c_str(), kQELDirTemplate), 1);
  EXPECT_EQ(GetCurrentDirectory(sizeof buffer, buffer), 0u) << buffer;
}

// Entries are read into MAX_PATH buffers: a directory that fits with its
// separator and NUL is kept whole; a longer one is refused, not cut.
TEST_F(CoreDirectories, ADirectoryIsStoredOnlyWhenItFitsAPathBuffer) {
  std::string base = home_.Folder("Deep");
  struct Case {
    size_t length;  // of the directory without its separator
    int stored;
  } cases[] = {{258, 1}, {259, 0}, {300, 0}};
  for (const Case& c : cases) {
    // Grows the path in parts of 50 characters, because file systems limit the length of a single
    // name. The loop stops within 60 characters of the target, and the last part fills up the
    // exact rest.
    std::string folder = base + "/";
    while (folder.size() + 60 < c.length) folder += std::string(50, 'd') + "/";
    folder += std::string(c.length - folder.size(), 'e');
    ASSERT_TRUE(std::filesystem::create_directories(folder)) << folder;
    // Back to a known entry, so that a refused set can be told by the base folder still being
    // there.
    ASSERT_EQ(QELSetDirStr((base + "/").c_str(), kQELDirDocument), 1);
    EXPECT_EQ(QELSetDirStr((folder + "/file.skc").c_str(), kQELDirDocument), c.stored) << c.length;
    // Exactly MAX_PATH bytes, which the 258 case fills to the last one.
    char exact[MAX_PATH];
    QELGetDirStr(exact, kQELDirDocument);
    EXPECT_EQ(std::string(exact), c.stored ? folder + "/" : base + "/") << c.length;
  }
}

TEST_F(CoreDirectories, MakingFilePaths) {
  std::string folder = home_.Folder("work");
  QELSetDirStr((folder + "/").c_str(), kQELDirDocument);
  char path[MAX_PATH + 1];
  qelMakeFilePath("a.skc", path, kQELDirDocument);
  EXPECT_EQ(std::string(path), folder + "/a.skc");
  qelMakeFilePath("sub/a.skc", path, kQELDirDocument);
  EXPECT_STREQ(path, "sub/a.skc");
  qelMakeFilePath("c:\\x\\a.skc", path, kQELDirDocument);
  EXPECT_STREQ(path, "c:\\x\\a.skc");
  // With no directory behind the code, the name comes out alone.
  qelMakeFilePath("a.skc", path, 89);
  EXPECT_STREQ(path, "a.skc");
  char small[8];
  // The trailing slash makes this a name with a directory, so nothing is put in front; it is cut
  // to 7 characters and the NUL.
  qelMakeFilePathN("abcdefghijk/", small, kQELDirDocument, sizeof small);
  EXPECT_STREQ(small, "abcdefg");
}

TEST(CoreSeparators, EndingSeparators) {
  const struct {
    const char* text;
    int ends;
    const char* removed;
    const char* added;
  } cases[] = {
      {"/a/b/", 1, "/a/b", "/a/b/"},  {"c:\\x\\", 1, "c:\\x", "c:\\x\\"},
      {"/a/b", 0, "/a/b", "/a/b/"},   {"", 0, "", "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QELEndsWithBackslash(c.text), c.ends) << c.text;
    char buffer[32];
    std::strcpy(buffer, c.text);
    QELRemoveBackslash(buffer);
    EXPECT_STREQ(buffer, c.removed) << c.text;
    std::strcpy(buffer, c.text);
    QELAddBackslash(buffer);
    EXPECT_STREQ(buffer, c.added) << c.text;
  }
  // QELAppendBackslash adds a separator without looking, whereas QELAddBackslash leaves "/a/b/"
  // alone.
  char twice[8] = "a/";
  QELAppendBackslash(twice);
  EXPECT_STREQ(twice, "a//");
  EXPECT_EQ(QELEndsWithBackslash(nullptr), 0);
}

}  // namespace
