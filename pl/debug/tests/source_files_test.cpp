// The table of source files: registration, line offsets, the cache of open
// files and the loader's registration of a program's modules.
#include "pl/debug/tests/debug_fixture.h"

namespace pl {
namespace {

// Tests a table that gives each source path an index and counts the references to it; an entry
// stays findable until it has been closed as often as it was opened. Line counts are asked for by
// that index, while the open files behind the entries are a smaller set, recycled by use. The last
// two tests reach the same table through the program loader, which registers each module's source
// and must leave no entry behind after an unload or a failed load.
class SourceFilesTest : public DebugTest {};

TEST_F(SourceFilesTest, TheSamePathInAnotherCaseIsOneFileWithTwoReferences) {
  std::string path = WriteNumbered("Main.pls", 3);
  int a = OpenPLSourceFile(path.c_str());
  ASSERT_GE(a, 0);
  std::string upper = dir_ + "MAIN.PLS";
  EXPECT_EQ(OpenPLSourceFile(upper.c_str()), a);
  EXPECT_EQ(PLSourceReferenceCountForTest(a), 2);
  // Two opens need two closes: the first leaves one reference, so the path is still found, and the
  // second removes the entry.
  ClosePLSourceFile(a);
  EXPECT_EQ(FindPLSourceFile(path.c_str()), a);
  ClosePLSourceFile(a);
  EXPECT_EQ(FindPLSourceFile(path.c_str()), -1);
  EXPECT_EQ(PLSourceFileCountForTest(), 0);
  EXPECT_EQ(OpenPLSourceFile((dir_ + "missing.pls").c_str()), -1);
  EXPECT_EQ(PLSourceFileCountForTest(), 0);
}

TEST_F(SourceFilesTest, LinesAreCountedAsTheListingReadsThem) {
  struct Case {
    std::vector<std::string> lines;
    bool finalNewline;
    int count;
  };
  // The count is one more than the number of newlines, so "a\nb\n" gives 3 and an empty file 1.
  // The 300 characters without a newline give 2, because so long a line is read in two pieces.
  const Case cases[] = {
      {{"a", "b"}, true, 3},
      {{"a", "b"}, false, 2},
      {{std::string(300, 'x')}, false, 2},
      {{}, false, 1},
  };
  int k = 0;
  for (const Case& c : cases) {
    std::string path = WriteSource("f" + std::to_string(k++) + ".pls", c.lines, c.finalNewline);
    int index = OpenPLSourceFile(path.c_str());
    ASSERT_GE(index, 0);
    EXPECT_EQ(PLSourceLineCount(index), c.count) << path;
    ClosePLSourceFile(index);
  }
}

TEST_F(SourceFilesTest, ASixthListedFileClosesTheLeastRecentlyListedOne) {
  std::vector<int> files;
  for (int i = 0; i < 6; ++i) files.push_back(OpenPLSourceFile(WriteNumbered("s" + std::to_string(i) + ".pls", 9).c_str()));
  // The listing order sets the age: file 0 is now the oldest of five, so listing file 5 has to
  // close it.
  for (int i = 0; i < 5; ++i) TypePLSourceLines(files[i], 1 + i, 0);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(PLSourceFileIsOpenForTest(files[i]));
  TypePLSourceLines(files[5], 1, 0);
  EXPECT_TRUE(PLSourceFileIsOpenForTest(files[5]));
  EXPECT_FALSE(PLSourceFileIsOpenForTest(files[0]));
  // Listing it again reopens it; it goes on from its own position (line 2).
  ClearOut();
  TypePLSourceLines(files[0], 0xFFFF, 0);
  EXPECT_EQ(Out(), "  2:   line 2\n");
  // Reopening file 0 needs a place too, and file 1 is the oldest by then.
  EXPECT_FALSE(PLSourceFileIsOpenForTest(files[1]));
  for (int f : files) ClosePLSourceFile(f);
}

TEST_F(SourceFilesTest, ALoadFindsABareSourceNameBesideTheProgram) {
  WriteNumbered("mod.pls", 4);
  // A second module: its name follows the first one's fixed-size record.
  WriteNumbered("inc.pls", 2);
  ASSERT_EQ(LoadDebug("m.epl",
                      "stack 256\nsource \"mod.pls\"\nsource \"inc.pls\"\nproc MAIN 0 0\n  line 1 1 0\n  ret 0\n"),
            1);
  PLProgram* p = GetPLProgram(FindPLProgram("m.epl"));
  ASSERT_EQ(p->debug.modules.size(), 2u);
  EXPECT_EQ(PLSourceFileName(p->debug.modules[0]), dir_ + "mod.pls");
  EXPECT_EQ(PLSourceLineCount(p->debug.modules[0]), 5);
  EXPECT_EQ(PLSourceFileName(p->debug.modules[1]), dir_ + "inc.pls");
  EXPECT_EQ(PLSourceLineCount(p->debug.modules[1]), 3);
  // Unloading releases the file.
  EXPECT_EQ(UnloadPLProgram("m.epl"), 1);
  EXPECT_EQ(PLSourceFileCountForTest(), 0);
}

TEST_F(SourceFilesTest, AMissingSourceFileIsReportedAndTheLoadFails) {
  PLClearMessageBoxLog();
  EXPECT_EQ(LoadDebug("m.epl", "stack 256\nsource \"gone.pls\"\nproc MAIN 0 0\n  ret 0\n"), 0);
  EXPECT_EQ(PLGetLastError().id, 26905);
  // The user is told which file is missing, then that the program is not
  // debugged.
  std::string said;
  // The bar after each text lets the searches below prove that a message ends where expected.
  for (const PLMessageBoxRecord& box : PLMessageBoxLog()) said += box.text + "|";
  EXPECT_NE(said.find("Cannot find source file 'gone.pls', please select correct directory.|"), std::string::npos)
      << said;
  EXPECT_NE(said.find("Could not load 'm.epl' for debugging.|"), std::string::npos) << said;
  EXPECT_LT(FindPLProgram("m.epl"), 0);
  EXPECT_EQ(PLSourceFileCountForTest(), 0);
}

}  // namespace
}  // namespace pl
