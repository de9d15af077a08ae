#include "../../search/tests/search_fixture.h"

#include <filesystem>
#include <fstream>

namespace {

using ListFiles = QuerySearch;

TEST_F(ListFiles, HitListRoundTripsThroughKeyLines) {
  ASSERT_EQ(Search("ID = 4 or ID = 2"), (Ids{2, 4}));
  std::string path = Path("hits.lst");
  ASSERT_EQ(DSWriteCurrentListToFile(path.c_str()), 1);
  EXPECT_EQ(FileBytes(path), "2\n4\n");
  ASSERT_EQ(DSFindAll(), 1);
  ASSERT_EQ(DSReadCurrentListFromFile(path.c_str(), 1), 1);
  EXPECT_EQ(HitIds(), (Ids{2, 4}));
  EXPECT_EQ(DSPeekError(), 0);
}

TEST_F(ListFiles, BadLinesAreReportedAndTheRestIsRead) {
  std::string path = Path("mixed.lst");
  std::ofstream(path) << "3\r\nabc\n\n99\n1\n3\n" << std::string(5000, '7') << "\n";
  ASSERT_EQ(DSReadCurrentListFromFile(path.c_str(), 1), 1);
  EXPECT_EQ(HitIds(), (Ids{3, 1}));  // file order, a repeated key once
  std::string error = ErrorText();
  EXPECT_NE(error.find("2, 4, 7"), std::string::npos) << error;
}

TEST_F(ListFiles, AnUnreadableFileKeepsTheHitList) {
  ASSERT_EQ(Search("ID <= 2"), (Ids{1, 2}));
  EXPECT_EQ(DSReadCurrentListFromFile(Path("missing.lst").c_str(), 1), 0);
  EXPECT_FALSE(ErrorText().empty());
  EXPECT_EQ(HitIds(), (Ids{1, 2}));
  EXPECT_EQ(DSWriteCurrentListToFile(Path("no/such/folder/x.lst").c_str()), 0);
}

// Another kind of file (or a list of another database) names no record:
// it is refused and the hit list stays, and an error of an earlier call is
// not reported as this read's.
TEST_F(ListFiles, AFileThatNamesNoRecordKeepsTheHitList) {
  ASSERT_EQ(Search("ID <= 2"), (Ids{1, 2}));
  std::string path = Path("other.lst");
  std::ofstream(path, std::ios::binary) << "abc\n99\n\x01\xff\xfe\n";
  EXPECT_EQ(DSReadCurrentListFromFile(path.c_str(), 1), 0);
  EXPECT_NE(ErrorText().find("names a record"), std::string::npos) << ErrorText();
  EXPECT_EQ(HitIds(), (Ids{1, 2}));
  EXPECT_EQ(DSReadCurrentListFromFile(path.c_str(), 1), 0);  // its error left pending
  std::ofstream(Path("good.lst")) << "2\n";
  ASSERT_EQ(DSReadCurrentListFromFile(Path("good.lst").c_str(), 1), 1);
  EXPECT_EQ(DSPeekError(), 0);
  EXPECT_EQ(HitIds(), (Ids{2}));
}

// A record without a key value cannot be named by a line: a list of only
// such records writes no file, and one with some says how many it left out.
TEST_F(ListFiles, RecordsWithoutKeyAreReportedNotDroppedSilently) {
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSNewEntry(), 1);
  ASSERT_EQ(DSPutField(2, "no key", -1), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  QParsed* parsed = QParse("TITLE = \"no key\"", 0);
  ASSERT_NE(parsed, nullptr);
  ASSERT_EQ(QSearch(parsed), 1);
  QFree(parsed);
  std::string path = Path("keyless.lst");
  EXPECT_EQ(DSWriteCurrentListToFile(path.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_NE(ErrorText().find("No record of the list has a key value"), std::string::npos) << ErrorText();
  ASSERT_EQ(DSFindAll(), 1);
  ASSERT_EQ(DSWriteCurrentListToFile(path.c_str()), 1);
  EXPECT_EQ(FileBytes(path), "1\n2\n3\n4\n");
  EXPECT_EQ(DSPeekError(), 1);
  EXPECT_NE(ErrorText().find("left out of the list file: 1."), std::string::npos) << ErrorText();
  // A list whose records all have keys clears the report.
  ASSERT_EQ(Search("ID <= 2"), (Ids{1, 2}));
  ASSERT_EQ(DSWriteCurrentListToFile(path.c_str()), 1);
  EXPECT_EQ(DSPeekError(), 0);
}

}  // namespace
