/*
 * Checks opening, seeking, reading, writing and closing of binary files through integer handles.
 * The fixture points the document directory at a fresh folder, so a bare name lands there, while a
 * name with a directory goes where it says. The directory table has to be initialised before the
 * document entry is set, and is freed after each test.
 */
#include "core/files/binary_files.h"

#include "core/files/directories.h"
#include "core/files/file_ops.h"
#include "core/files/tests/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class CoreBinaryFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = home_.Folder("bin");
    QELInitDirectories();
    QELSetDirStr((folder_ + "/").c_str(), kQELDirDocument);
  }
  void TearDown() override { QELFreeDirectories(); }
  TempHome home_;
  std::string folder_;
};

TEST_F(CoreBinaryFiles, CreateInTheDocumentDirectory) {
  int32_t file = QELOpenBinaryFile("sketch", kQELCreateFile, 30, kQELDirDocument);
  ASSERT_FALSE(QELBinaryError(file));
  EXPECT_EQ(QELWrite(file, "0123456789", 10), 10);
  EXPECT_EQ(QELLSeek(file, 4, 0), 4);
  char bytes[4] = {};
  QELCloseBinaryFile(file);
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/sketch.skc"));

  file = QELOpenBinaryFile("sketch.skc", 0, 30, kQELDirDocument);
  ASSERT_FALSE(QELBinaryError(file));
  // Reads go on from the seek position: of the ten bytes, offset 4 gives "456", the next read asks
  // for 4 and gets the remaining 3, and the one after that returns 0 for the end.
  EXPECT_EQ(QELLSeek(file, 4, 0), 4);
  EXPECT_EQ(QELLongBinaryRead(file, bytes, 3), 3);
  EXPECT_EQ(std::string(bytes, 3), "456");
  EXPECT_EQ(QELRead(file, bytes, 4), 3);
  EXPECT_EQ(QELRead(file, bytes, 4), 0);
  QELCloseBinaryFile(file);
}

TEST_F(CoreBinaryFiles, NamesWithADirectoryAreUsedAsGiven) {
  std::string other = home_.Folder("other");
  int32_t file = QELOpenBinaryFile((other + "/named").c_str(), kQELCreateFile, 30,
                                   kQELDirDocument);
  ASSERT_GE(file, 0);
  EXPECT_EQ(QELLongBinaryWrite(file, "x", 1), 1);
  QELCloseBinaryFile(file);
  EXPECT_TRUE(std::filesystem::exists(other + "/named.skc"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/named.skc"));
}

TEST_F(CoreBinaryFiles, FailuresAreNegative) {
  int32_t file = QELOpenBinaryFile("absent.skc", 0, 30, kQELDirDocument);
  EXPECT_LT(file, 0);
  EXPECT_EQ(QELBinaryError(file), 1);
  // A read on the failed handle returns -1, and closing that handle must be tolerated too.
  EXPECT_EQ(QELRead(file, nullptr, 3), -1);
  QELCloseBinaryFile(file);
  EXPECT_EQ(QELFileStubOpen("x", kQELDirDocument), -1);
  QELFileStubClose(-1);
}

}  // namespace
