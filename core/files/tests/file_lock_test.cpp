/*
 * Checks that a file counts as locked only when it exists and the user cannot write to it; a
 * missing file, a folder and null do not count.
 */
#include "core/files/file_lock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(FileLock, OnlyAnExistingUnwritableFileIsLocked) {
  // An array, not a literal pointer, because mkdtemp writes the final name over the X characters.
  char folder[] = "/tmp/voka_lockXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string path = std::string(folder) + "/a.db";
  EXPECT_FALSE(QELFileLocked(path.c_str()));  // missing
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fclose(file);
  EXPECT_FALSE(QELFileLocked(path.c_str()));
  chmod(path.c_str(), 0444);
  // root may write anything; the answer follows what the user can do.
  EXPECT_EQ(QELFileLocked(path.c_str()), access(path.c_str(), W_OK) != 0);
  EXPECT_FALSE(QELFileLocked(folder));
  EXPECT_FALSE(QELFileLocked(nullptr));
  chmod(path.c_str(), 0644);
  unlink(path.c_str());
  rmdir(folder);
}

}  // namespace
