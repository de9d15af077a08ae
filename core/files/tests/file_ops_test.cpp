/*
 * Checks file existence and access, copying, pattern searches and the current directory, plus a
 * few platform queries. The fixture makes a fresh folder the document directory, so bare names
 * passed with that code refer to files that Write put there. Read goes round the tested functions
 * and fetches the bytes directly, so a copy is compared with what is really on disk.
 */
#include "core/files/file_ops.h"

#include "core/files/binary_files.h"
#include "core/files/directories.h"
#include "core/files/platform_info.h"
#include "core/files/tests/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class CoreFileOps : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = home_.Folder("ops");
    QELInitDirectories();
    QELSetDirStr((folder_ + "/").c_str(), kQELDirDocument);
  }
  void TearDown() override { QELFreeDirectories(); }
  std::string Write(const std::string& name, const std::string& content) {
    std::string path = folder_ + "/" + name;
    // The stream is a temporary and closes at the end of the statement, so the content is on file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TempHome home_;
  std::string folder_;
};

TEST_F(CoreFileOps, ExistenceAndAccess) {
  std::string path = Write("here.mol", "x");
  EXPECT_EQ(QELFileExists("here.mol", kQELDirDocument), 1);
  EXPECT_EQ(QELFileExists("HERE.MOL", kQELDirDocument), 1) << "found without regard to case";
  EXPECT_EQ(QELFileExists("gone.mol", kQELDirDocument), 0);
  EXPECT_EQ(QELFileReadable(path.c_str()), 1);
  EXPECT_EQ(QELFileReadable((folder_ + "/gone").c_str()), 0);
  // Here 0 means that writing is possible and -1 that it is not.
  EXPECT_EQ(QELFileWriteAccess("here.mol", kQELDirDocument), 0);
  EXPECT_EQ(QELFileWriteAccess("nowhere/x.mol", kQELDirDocument), -1);

  EXPECT_EQ(QELIsFileInUse(path.c_str()), 0);
  // A handle held only for reading is enough to make the file count as in use.
  HFILE held = _lopen(path.c_str(), OF_READ);
  EXPECT_EQ(QELIsFileInUse(path.c_str()), 1);
  _lclose(held);
  // A missing file is reported as in use as well, so the answer 1 does not prove that the file
  // exists.
  EXPECT_EQ(QELIsFileInUse((folder_ + "/gone").c_str()), 1);

  EXPECT_EQ(QELDeleteFile("here.mol", kQELDirDocument), 1);
  EXPECT_EQ(QELDeleteFile("here.mol", kQELDirDocument), 0);
  Write("again", "y");
  // Success is 0 here, but 1 from QELDeleteFile.
  EXPECT_EQ(QELRemoveFile((folder_ + "/again").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/again"));
}

TEST_F(CoreFileOps, CopyingFiles) {
  std::string content;
  // Steps of 7 run through all 256 byte values, NUL and line ends among them, so a copy in text
  // mode would show. The length is no multiple of 4096; the block file below is exactly that long.
  for (int i = 0; i < 10000; ++i) content += static_cast<char>(i * 7);
  Write("source.skc", content);
  EXPECT_EQ(QELCopyBinaryFile("copy", "source.skc", 30, kQELDirDocument), 1);
  EXPECT_EQ(Read(folder_ + "/copy.skc"), content);

  Write("block.skc", std::string(4096, 'b'));
  EXPECT_EQ(QELCopyBinaryFile("block2.skc", "block.skc", 30, kQELDirDocument), 1);
  EXPECT_EQ(Read(folder_ + "/block2.skc"), std::string(4096, 'b'));

  // Names that differ only in case mean the same file, and copying it onto itself could empty it.
  EXPECT_EQ(QELCopyBinaryFile("SOURCE.SKC", "source.skc", 30, kQELDirDocument), 0);
  EXPECT_EQ(QELCopyBinaryFile("source", "source.skc", 30, kQELDirDocument), 0)
      << "the default extension would make it the source itself";
  EXPECT_EQ(Read(folder_ + "/source.skc"), content);
  EXPECT_EQ(QELCopyBinaryFile("x.skc", "missing.skc", 30, kQELDirDocument), 0);
  // A failed copy must not leave an empty target behind.
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/x.skc"));
}

TEST_F(CoreFileOps, OneEnumerationAtATime) {
  Write("b.SKC", "");
  Write("a.skc", "");
  Write("c.mol", "");
  char name[MAX_PATH + 1];
  std::vector<std::string> found;
  for (int more = QELFindFirstFile(folder_.c_str(), 30, name, MAX_PATH); more;
       more = QELFindNextFile(name, MAX_PATH)) {
    found.emplace_back(name);
  }
  // The names come sorted although b.SKC was written first, and the pattern matches without regard
  // to case.
  EXPECT_EQ(found, (std::vector<std::string>{"a.skc", "b.SKC"}));
  EXPECT_STREQ(name, "");
  EXPECT_EQ(QELFindNextFile(name, MAX_PATH), 0);

  // Size 1 does not count the NUL: one character of "a.skc" and the NUL are stored.
  ASSERT_EQ(QELFindFirstFile((folder_ + "/").c_str(), 40, name, 1), 1);
  EXPECT_STREQ(name, "a") << "at most size characters";
  // Starting this search drops the unfinished one above, so the next call finds no more names.
  ASSERT_EQ(QELFindFirstFile(folder_.c_str(), 33, name, MAX_PATH), 1);
  EXPECT_STREQ(name, "c.mol");
  EXPECT_EQ(QELFindNextFile(name, MAX_PATH), 0);
  EXPECT_EQ(QELFindFirstFile((folder_ + "/none").c_str(), 30, name, MAX_PATH), 0);
  EXPECT_STREQ(name, "");
}

TEST_F(CoreFileOps, CurrentDirectory) {
  char before[MAX_PATH + 1];
  ASSERT_GT(QELGetCurrentDirectory(sizeof before, before), 0u);
  ASSERT_EQ(QELSetCurrentDirectory(folder_.c_str()), 1);
  char now[MAX_PATH + 1];
  QELGetCurrentDirectory(sizeof now, now);
  // Compared in canonical form, because the temporary directory may be reached through a symbolic
  // link.
  EXPECT_EQ(std::filesystem::canonical(now), std::filesystem::canonical(folder_));
  EXPECT_EQ(QELSetCurrentDirectory(before), 1);
  EXPECT_EQ(QELSetCurrentDirectory((folder_ + "/none").c_str()), 0);
}

TEST(CorePlatformInfo, ReportsWindowsNt) {
  EXPECT_EQ(QELIsWindowsNT(), 1);
  EXPECT_EQ(QELIsExplorerStyleSupported(), 1);
  QELSetSpareValue(-7);
  EXPECT_EQ(QELGetSpareValue(), -7);
}

}  // namespace
