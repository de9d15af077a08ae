// The add-ins' file utilities: path splitting in both separator styles,
// temporary names, write protection and the copy codes.
#include "addins/common/file_utilities.h"

#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

struct SplitCase {
  const char* path;
  const char* host;
  const char* drive;
  const char* directory;
  const char* name;
};

TEST(AddinFileUtilities, SplitsPathsAtEitherSeparator) {
  const SplitCase cases[] = {
      {"C:\\data\\tables\\sar1.sar", "/opt/voka/", "C:", "\\data\\tables\\", "sar1"},
      {"/home/user/table.xls", "/opt/voka/", "", "/home/user/", "table"},
      {"mixed/dir\\name.ext.xls", "/opt/voka/", "", "mixed/dir\\", "name.ext"},
      {"plain.sar", "/opt/voka/", "", "/opt/voka/", "plain"},
      {"plain", "D:\\voka\\", "D:", "\\voka\\", "plain"},
      {"", "/opt/voka/", "", "/opt/voka/", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GetPathDrive(c.path, c.host), c.drive);
    EXPECT_EQ(GetPathDirectory(c.path, c.host), c.directory);
    EXPECT_EQ(GetPathFileName(c.path), c.name);
  }
  EXPECT_EQ(GetPathExtension("a/b.c/d.xls"), ".xls");
  EXPECT_EQ(GetPathExtension("a/b.c/d"), "");
}

TEST(AddinFileUtilities, TemporaryNameIsFreeAndInThePrivateFolder) {
  std::string a = GetTempFileNameText();
  std::string b = GetTempFileNameText();
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  char folder[MAX_PATH + 1];
  GetTempPath(sizeof folder, folder);
  EXPECT_EQ(a.rfind(folder, 0), 0u) << a;
  EXPECT_NE(GetPathFileName(a.c_str()).find("VOK"), std::string::npos);
  EXPECT_EQ(GetFileAttributes(a.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The system's errors fold into the few codes the install engine acts on;
// the rest pass through, taken from the low 16 bits.
TEST(AddinFileUtilities, CopyErrorsFoldIntoTheEnginesCodes) {
  const struct {
    uint32_t error;
    int32_t code;
  } cases[] = {{2, 1},  {110, 5}, {3, 6},  {5, 6},   {15, 6},   {19, 6},      {29, 6},     {32, 6},
               {111, 6}, {112, 6}, {4, 11}, {39, 11}, {123, 13}, {0x10070, 6}, {0x20002, 1}, {87, 87}};
  for (const auto& c : cases) EXPECT_EQ(CopyErrorCode(c.error), c.code) << c.error;
}

TEST(AddinFileUtilities, CopyCodesAndWriteProtection) {
  std::string source = GetTempFileNameText();
  std::string target = GetTempFileNameText();
  FILE* f = VokaFileOpen(source.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("abc", f);
  std::fclose(f);
  std::string hostSource = VokaHostPath(source.c_str());
  chmod(hostSource.c_str(), 0444);
  EXPECT_TRUE(IsFileReadOnly(source.c_str()));
  EXPECT_FALSE(IsFileReadOnly(target.c_str()));  // missing

  // A copy of a protected file is writable, so it can be replaced later.
  EXPECT_EQ(CopyFileWithCode(source.c_str(), target.c_str()), 0);
  EXPECT_FALSE(IsFileReadOnly(target.c_str()));
  EXPECT_EQ(CopyFileWithCode(source.c_str(), target.c_str()), 0);

  // A protected destination is not touched.
  EXPECT_EQ(CopyFileWithCode(target.c_str(), source.c_str()), 13);
  std::string missing = GetTempFileNameText();
  EXPECT_EQ(CopyFileWithCode(missing.c_str(), target.c_str()), 1);

  chmod(hostSource.c_str(), 0644);
  DeleteFile(source.c_str());
  DeleteFile(target.c_str());
}

}  // namespace
