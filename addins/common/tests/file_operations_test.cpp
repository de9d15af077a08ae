// The file operations of PL programs: the date and time texts of a file,
// renaming by name and extension, writing a block, comparing write times,
// write protection, directories and the one file-name search.
#include "addins/common/file_operations.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// Runs the file operations against real files in a fresh temporary directory for each test. SetUp
// creates the directory and switches the process to UTC, so that expected date texts do not depend
// on the machine; TearDown puts the time zone back and deletes the directory with its contents.
// The tests build paths by appending to dir_, which ends in a slash, and use Write, Read and
// SetWriteTime to prepare files and check results without the functions under test.
class FileOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/voka-fileops-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
    const char* tz = std::getenv("TZ");
    // The value is copied before setenv, which may invalidate the pointer from getenv. hadTz_ is
    // kept apart because an empty TZ is not the same as an unset one.
    oldTz_ = tz != nullptr ? tz : "";
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_) {
      setenv("TZ", oldTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  // The temporary stream is destroyed at the end of its statement, so the file is flushed and
  // closed before the path is returned. The parent directory must exist.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + name, std::ios::binary) << text;
    return dir_ + name;
  }
  // A missing file reads as an empty string, so compare with non-empty text to prove that a file
  // is there.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void SetWriteTime(const std::string& path, time_t when) {
    utimbuf times{when, when};
    utime(path.c_str(), &times);
  }
  std::string dir_;
  std::string oldTz_;
  bool hadTz_ = false;
};

TEST_F(FileOperations, DateAndTimeTextsOfTheLastWrite) {
  std::string file = Write("old.inf", "x");
  SetWriteTime(file, 826027389);  // Tue 5 March 1996, 12:03:09 UTC
  EXPECT_EQ(GetFileDateText(file.c_str()), "Tue Mar 05, 1996");
  EXPECT_EQ(GetFileTimeText(file.c_str()), "12:03:09");
  EXPECT_EQ(GetFileDateText((dir_ + "missing").c_str()), "");
  EXPECT_EQ(GetFileTimeText((dir_ + "missing").c_str()), "");
  EXPECT_EQ(GetFileDateText(dir_.c_str()), "") << "a directory is no file";
}

TEST_F(FileOperations, RenamesKeepTheOtherParts) {
  std::string file = Write("report.txt", "r");
  EXPECT_TRUE(RenameFileName(file.c_str(), "summary"));
  EXPECT_EQ(Read(dir_ + "summary.txt"), "r");
  // Each step works on the file the previous one produced, and the extension is accepted with or
  // without its dot.
  EXPECT_TRUE(ChangeFileExtension((dir_ + "summary.txt").c_str(), "log"));
  EXPECT_EQ(Read(dir_ + "summary.log"), "r");
  EXPECT_TRUE(ChangeFileExtension((dir_ + "summary.log").c_str(), ".bak"));
  EXPECT_EQ(Read(dir_ + "summary.bak"), "r");
  EXPECT_FALSE(RenameFileName((dir_ + "missing.txt").c_str(), "other"));
}

TEST_F(FileOperations, WritesTheSmallerOfCountAndSize) {
  const char data[] = "abcdef";
  EXPECT_EQ(WriteBufferToFile(data, 6, 4, (dir_ + "four").c_str()), 0);
  EXPECT_EQ(Read(dir_ + "four"), "abcd");
  // The array holds only 7 bytes, so a count of 100 must be cut to the size of 3 before anything
  // is read.
  EXPECT_EQ(WriteBufferToFile(data, 3, 100, (dir_ + "three").c_str()), 0);
  EXPECT_EQ(Read(dir_ + "three"), "abc");
  EXPECT_EQ(WriteBufferToFile(data, 6, 6, (dir_ + "no/such/dir/file").c_str()), 2);
}

TEST_F(FileOperations, ComparesWriteTimesFromTheSecondFilesSide) {
  std::string a = Write("a", "1"), b = Write("b", "2");
  SetWriteTime(a, 1000);
  SetWriteTime(b, 2000);
  EXPECT_EQ(CompareFileWriteTimesCode(a.c_str(), b.c_str()), 1);
  EXPECT_EQ(CompareFileWriteTimesCode(b.c_str(), a.c_str()), -1);
  SetWriteTime(b, 1000);
  EXPECT_EQ(CompareFileWriteTimesCode(a.c_str(), b.c_str()), 0);
  // A missing file also gives 0, so 0 alone does not prove equal times.
  EXPECT_EQ(CompareFileWriteTimesCode(a.c_str(), (dir_ + "missing").c_str()), 0);
}

TEST_F(FileOperations, WriteProtectionOnAndOff) {
  std::string file = Write("p", "x");
  struct stat st;
  ASSERT_TRUE(SetFileReadOnly(file.c_str(), true));
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The mask 0222 covers the write bits of owner, group and others: protection must clear all
  // three, while lifting it has to give back at least the owner's.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_TRUE(SetFileReadOnly(file.c_str(), false));
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  EXPECT_FALSE(SetFileReadOnly((dir_ + "missing").c_str(), true));
}

TEST_F(FileOperations, DirectoriesRenameAndRemoveWithATrailingSeparator) {
  ASSERT_EQ(mkdir((dir_ + "old").c_str(), 0755), 0);
  // The two paths end in different separators, and both must be dropped: the next line needs a
  // directory called exactly "new".
  EXPECT_TRUE(RenamePath((dir_ + "old/").c_str(), (dir_ + "new\\").c_str()));
  Write("new/inside", "x");
  EXPECT_FALSE(RemoveDirectoryPath((dir_ + "new/").c_str())) << "not empty";
  std::remove((dir_ + "new/inside").c_str());
  EXPECT_TRUE(RemoveDirectoryPath((dir_ + "new/").c_str()));
  struct stat st;
  EXPECT_NE(stat((dir_ + "new").c_str(), &st), 0);
}

TEST_F(FileOperations, OneSearchAtATime) {
  ASSERT_EQ(mkdir((dir_ + "empty").c_str(), 0755), 0);
  // "*.*" finds nothing in an empty directory, so the entries "." and ".." must not be reported.
  EXPECT_EQ(FindFirstFileName((dir_ + "empty/").c_str(), "*.*"), "");
  EXPECT_EQ(FindNextFileName(), "");
  Write("one.inf", "1");
  Write("two.inf", "2");
  Write("three.txt", "3");
  EXPECT_EQ(FindFirstFileName(dir_.c_str(), "*.inf"), "one.inf");
  // The call takes no argument and continues the last search started. Names come back without
  // their directory, and one.inf is expected before two.inf.
  EXPECT_EQ(FindNextFileName(), "two.inf");
  EXPECT_EQ(FindNextFileName(), "");
  EXPECT_EQ(FindNextFileName(), "") << "the end stays the end";
  // A new search replaces the old one.
  EXPECT_EQ(FindFirstFileName(dir_.c_str(), "*.txt"), "three.txt");
  EXPECT_EQ(FindNextFileName(), "");
}

}  // namespace
