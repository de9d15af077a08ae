// Document associations from the profile's [extensions] section, and the
// commit flag of the old C library's file modes.
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Puts a file holding the single byte "x" in the temporary folder and returns its path. The
// extension alone tells paths apart, so a second call with the same one empties and rewrites the
// same file.
std::string MakeDocument(const char* extension) {
  char folder[MAX_PATH + 1];
  GetTempPath(sizeof folder, folder);
  std::string path = std::string(folder) + "document" + extension;
  FILE* f = VokaFileOpen(path.c_str(), "wbc+");
  EXPECT_NE(f, nullptr);
  if (f != nullptr) {
    std::fputs("x", f);
    std::fclose(f);
  }
  return path;
}

TEST(ShellFindExecutable, AssociationFromTheExtensionsSection) {
  // Only the program's path may come back from FindExecutable, without the " ^.xls" that follows
  // it.
  WriteProfileString("extensions", "xls", "/opt/excel/excel.exe ^.xls");
  std::string xls = MakeDocument(".xls");
  std::string txt = MakeDocument(".qqq");
  char result[MAX_PATH] = "junk";
  EXPECT_GT(FindExecutable(xls.c_str(), nullptr, result), 32u);
  EXPECT_STREQ(result, "/opt/excel/excel.exe");
  EXPECT_EQ(FindExecutable(txt.c_str(), nullptr, result), static_cast<HINSTANCE>(SE_ERR_NOASSOC));
  // A failed lookup clears the path left by the successful one before it.
  EXPECT_STREQ(result, "");
  // The missing file is reported ahead of the missing association, though ".missing" has none
  // either.
  EXPECT_EQ(FindExecutable((xls + ".missing").c_str(), nullptr, result),
            static_cast<HINSTANCE>(SE_ERR_FNF));
  // A null value deletes the entry.
  WriteProfileString("extensions", "xls", nullptr);
  EXPECT_EQ(FindExecutable(xls.c_str(), nullptr, result), static_cast<HINSTANCE>(SE_ERR_NOASSOC));
  DeleteFile(xls.c_str());
  DeleteFile(txt.c_str());
}

TEST(ShellFindExecutable, CommitFlagOpensForAppending) {
  std::string path = MakeDocument(".bin");
  FILE* f = VokaFileOpen(path.c_str(), "abc+");
  ASSERT_NE(f, nullptr);
  std::fputs("yz", f);
  std::fclose(f);
  f = VokaFileOpen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buffer[8] = {0};
  // One byte from MakeDocument and two appended make three; the zeroed buffer keeps the text
  // terminated.
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 3u);
  std::fclose(f);
  EXPECT_STREQ(buffer, "xyz");
  DeleteFile(path.c_str());
}

}  // namespace
