/*
 * Exercises the file helpers on real files in a test directory: open modes, temporary files, base
 * names, searches by mask, formatted output and copying, and after them the lookup of the
 * program's folder. FILE_findnext takes no handle, so it continues the search begun by the last
 * FILE_findfirst and two searches cannot be interleaved. The program folder is a setting shared by
 * the whole process and has to be put back after a change.
 */
#include "converter/store/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "converter/store/program_dir.h"
#include "test_dir.h"

namespace {

TEST(FileUtils, FlagsGiveModes) {
  // The flags are bits: 16 adds the b, so 18 is 16 + 2 and gives wb, and 17 is 16 + 1 and gives
  // rb. Writing wins over reading when both are set, and 4 turns writing into appending.
  EXPECT_EQ(FILE_mode(18), "wb");
  EXPECT_EQ(FILE_mode(17), "rb");
  EXPECT_EQ(FILE_mode(1 | 2), "w");
  EXPECT_EQ(FILE_mode(1), "r");
  EXPECT_EQ(FILE_mode(2 | 4), "a");
}

TEST(FileUtils, TempFileIsNewPrivateAndInTheTemporaryDirectory) {
  char path[512];
  std::set<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    FILE* f = FILE_temp(path, sizeof path, 18);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::string p(path);
    // rfind with position 0 can match at the start alone, so this is a test for the prefix.
    EXPECT_EQ(p.rfind(FyTempDir() + "/", 0), 0u) << p;
    EXPECT_EQ(p.substr(p.size() - 4), ".$TM");
    EXPECT_NE(p.find_first_of("abcdef0123456789", FyTempDir().size()), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat(path, &st), 0);
    // The mask 077 covers the permission bits of group and others, so the owner alone has access.
    EXPECT_EQ(st.st_mode & 077, 0u);
    // The file is removed at the end of each round, so a new name cannot come merely from the old
    // file still being there.
    EXPECT_TRUE(seen.insert(p).second);
    std::remove(path);
  }
  char small[8];
  // Eight bytes cannot hold the path, and the call fails with null instead of cutting the name.
  EXPECT_EQ(FILE_temp(small, sizeof small, 2), nullptr);
}

TEST(FileUtils, BaseNames) {
  struct Case {
    const char* path;
    // The name runs from the last separator of either kind to the first dot after it: x.tar.gz
    // gives x, while the dot in the folder user.name does not count.
    const char* base;
  } cases[] = {{"C:\\DATA\\ASPIRIN.MOL", "ASPIRIN"},
               {"C:\\DATA\\README", "README"},
               {"/home/user.name/mol/aspirin.mol", "aspirin"},
               {"x.tar.gz", "x"},
               {"", ""}};
  for (const Case& c : cases) {
    char out[64];
    FyBaseName(c.path, out, sizeof out);
    EXPECT_STREQ(out, c.base) << c.path;
  }
}

TEST(FileUtils, FindFilesMatchesWithoutRegardToCase) {
  TestDir dir;
  dir.Write("a.MOL", "1");
  dir.Write("b.mol", "2");
  dir.Write("c.txt", "3");
  char name[256];
  // A set is used because a directory search promises no order.
  std::set<std::string> names;
  ASSERT_EQ(FILE_findfirst((dir.path() + "/*.mol").c_str(), name, sizeof name), 0);
  names.insert(name);
  while (FILE_findnext(name, sizeof name) == 0) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"a.MOL", "b.mol"}));
  EXPECT_EQ(FILE_findfirst((dir.path() + "/*.xyz").c_str(), name, sizeof name), -1);
}

TEST(FileUtils, MasksKnowOnlyStarAndQuestionMark) {
  TestDir dir;
  for (const char* n : {"x1.mol", "x[1].mol", "xy.mol", "x.mol", "ab.cd.mol"}) dir.Write(n, "1");
  struct Case {
    // Brackets stand for themselves here, unlike in shell patterns. A question mark needs exactly
    // one character, so x?.MOL leaves out x.mol, while a star may match none and x*.mol takes it.
    const char* mask;
    std::set<std::string> names;
  } cases[] = {
      {"x[1].mol", {"x[1].mol"}},
      {"x?.MOL", {"x1.mol", "xy.mol"}},
      {"x*.mol", {"x1.mol", "x[1].mol", "xy.mol", "x.mol"}},
      {"*.cd.*", {"ab.cd.mol"}},
      {"*", {"x1.mol", "x[1].mol", "xy.mol", "x.mol", "ab.cd.mol"}},
      {"x??.mol", {}},
  };
  for (const Case& c : cases) {
    char name[256];
    std::set<std::string> names;
    if (FILE_findfirst((dir.path() + "/" + c.mask).c_str(), name, sizeof name) == 0) {
      names.insert(name);
      while (FILE_findnext(name, sizeof name) == 0) names.insert(name);
    }
    EXPECT_EQ(names, c.names) << c.mask;
  }
}

TEST(FileUtils, PrintfAndExists) {
  TestDir dir;
  std::string path = dir.File("p.txt");
  FILE* f = FILE_open(path.c_str(), 2);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FILE_printf(f, "%d-%s", 42, "x"), 4);
  std::string longtext(200, 'z');
  EXPECT_EQ(FILE_printf(f, "%s", longtext.c_str()), 127);
  std::fclose(f);
  // 4 characters from the first call and 127 left of the 200 make 131.
  EXPECT_EQ(TestDir::Read(path).size(), 131u);
  EXPECT_EQ(FILE_exists(path.c_str()), 1);
  EXPECT_EQ(FILE_exists(dir.File("none").c_str()), 0);
}

TEST(FileUtils, CopyMovesCountBytes) {
  TestDir dir;
  FILE* in = std::fopen(dir.Write("in", "abcdefgh").c_str(), "rb");
  FILE* out = std::fopen(dir.File("out").c_str(), "wb");
  EXPECT_EQ(FILE_copy(in, out, 5), 1);
  std::fclose(in);
  std::fclose(out);
  // Read after both files are closed, since copied bytes may wait in the stream's own buffer until
  // then.
  EXPECT_EQ(TestDir::Read(dir.File("out")), "abcde");
}

}  // namespace

namespace {

TEST(ProgramDir, IsTheFolderOfTheRunningProgramUnlessSet) {
  std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  FySetProgramDirForTest("");  // back to the running program's folder
  EXPECT_EQ(FyProgramDir(), exe.substr(0, exe.rfind('/')));
  FySetProgramDirForTest("/some/where/");
  // The trailing slash is dropped, so a file name can be joined with a slash in both cases.
  EXPECT_EQ(FyProgramDir(), "/some/where");
  FySetProgramDirForTest("");
}

}  // namespace
