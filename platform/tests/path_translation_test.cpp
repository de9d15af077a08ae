/*
 * Checks the way from a Windows path to a Linux one, first as text and then against a real folder.
 * The PathText tests give VokaTranslatePath strings alone and need no files. The PathTranslation
 * tests build a small tree of mixed-case names in the scratch folder, then expect VokaHostPath,
 * the file calls and the directory calls to find those names under another case.
 */
#include "platform/files.h"
#include "scratch_home.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PathTranslation : public ScratchHome {
 protected:
  // mkdir makes one level at a time, so Data comes before its subfolder. A fatal failure here
  // keeps the test body from running.
  void SetUp() override {
    ScratchHome::SetUp();
    ASSERT_EQ(mkdir(Scratch("Data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Scratch("Data/Sub Dir").c_str(), 0755), 0);
    Touch("Data/Sub Dir/Mol File.SKC", "sketch");
    Touch("Data/readme.txt", "text");
  }
  void Touch(const std::string& name, const std::string& content) {
    int fd = open(Scratch(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
  }
  // The scratch folder written the Windows way: drive letter, backslashes.
  std::string WindowsForm(const std::string& tail) const {
    std::string path = "C:" + Scratch() + "/" + tail;
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }
};

}  // namespace

TEST(PathText, WindowsFormsBecomeLinuxPaths) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The drive goes, and the rest decides: c: alone is the root, while D:relative\name stays
  // relative. Dots at the end of a name are dropped, but . and .. stay whole. Doubled slashes
  // become one and a closing slash is kept.
  const Case cases[] = {
      {"c:\\voka\\draw.ini", "/voka/draw.ini"},
      {"C:/voka/draw.ini", "/voka/draw.ini"},
      {"C:\\", "/"},
      {"c:", "/"},
      {"D:relative\\name", "relative/name"},
      {"dbdbdbdb.", "dbdbdbdb"},
      {"dir.\\name..", "dir/name"},
      {"..\\up\\.\\here", "../up/./here"},
      {"/usr//share/", "/usr/share/"},
      {"plain", "plain"},
      {"", ""},
      {"/", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(VokaTranslatePath(c.in), c.out);
  }
  EXPECT_EQ(VokaTranslatePath(nullptr), "");
}

TEST(PathText, AnsiNamesMeetTheFileSystemAsUtf8) {
  // "caf\xe9" is code page 1252; a UTF-8 name passes unchanged.
  EXPECT_EQ(VokaTranslatePath("caf\xe9.skc"), "caf\xc3\xa9.skc");
  // Taken as code page 1252, these two bytes would grow to four (c3 83 c2 a9), so valid UTF-8 has
  // to be told apart before converting.
  EXPECT_EQ(VokaTranslatePath("caf\xc3\xa9.skc"), "caf\xc3\xa9.skc");
}

TEST_F(PathTranslation, FindsExistingNamesWithoutRegardToCase) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string base = Scratch();
  // A part found on disk takes the disk's spelling; from the first missing part on, the rest stays
  // as given, so data/missing/More.txt becomes Data/missing/More.txt.
  const Case cases[] = {
      {base + "/Data/Sub Dir/Mol File.SKC", base + "/Data/Sub Dir/Mol File.SKC"},
      {base + "/data/SUB DIR/mol file.skc", base + "/Data/Sub Dir/Mol File.SKC"},
      {WindowsForm("DATA\\sub dir\\MOL FILE.skc"), base + "/Data/Sub Dir/Mol File.SKC"},
      {WindowsForm("data\\README.TXT."), base + "/Data/readme.txt"},
      {base + "/DATA/New File.Txt", base + "/Data/New File.Txt"},
      {base + "/data/missing/More.txt", base + "/Data/missing/More.txt"},
      {base + "/data/sub dir/", base + "/Data/Sub Dir/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(VokaHostPath(c.in.c_str()), c.out);
  }
}

TEST_F(PathTranslation, FileCallsUseTheLookup) {
  char buffer[16] = {};
  HFILE file = _lopen(WindowsForm("data\\sub dir\\mol file.skc").c_str(), OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lread(file, buffer, sizeof buffer), 6u);
  EXPECT_STREQ(buffer, "sketch");
  EXPECT_EQ(_lclose(file), 0);

  // A new file keeps the case it was given, in the folder found.
  file = _lcreat((Scratch() + "/DATA/NewName.SKC").c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(access(Scratch("Data/NewName.SKC").c_str(), F_OK), 0);

  EXPECT_NE(GetFileAttributes((Scratch() + "/data/SUB DIR").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // The error tells which part is missing: the last name alone gives ERROR_FILE_NOT_FOUND, a
  // folder on the way ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetFileAttributes((Scratch() + "/data/none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributes((Scratch() + "/none/none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(PathTranslation, FullPathNamesAndTheCurrentDirectory) {
  ASSERT_TRUE(SetCurrentDirectory((Scratch() + "/DATA/sub dir").c_str()));
  char buffer[512];
  DWORD n = GetCurrentDirectory(sizeof buffer, buffer);
  EXPECT_EQ(std::string(buffer), Scratch("Data/Sub Dir"));
  EXPECT_EQ(n, strlen(buffer));
  // On success the count leaves out the terminating zero; a refusal counts it, hence n + 1.
  EXPECT_EQ(GetCurrentDirectory(3, buffer), n + 1) << "too small: the size needed";

  LPSTR file_part = nullptr;
  // The relative name starts from the directory set above, so .. leads from Data/Sub Dir to Data.
  // file_part points into buffer, at the last name.
  n = GetFullPathName("..\\README.TXT", sizeof buffer, buffer, &file_part);
  EXPECT_EQ(std::string(buffer), Scratch("Data/readme.txt"));
  EXPECT_EQ(n, strlen(buffer));
  ASSERT_NE(file_part, nullptr);
  EXPECT_STREQ(file_part, "readme.txt");
  EXPECT_EQ(GetFullPathName("new.skc", 4, buffer, nullptr), Scratch("Data/Sub Dir/new.skc").size() + 1);
  EXPECT_FALSE(SetCurrentDirectory((Scratch() + "/nowhere").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}
