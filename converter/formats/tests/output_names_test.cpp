/*
 * Checks how output names are formed: numbered names cut to eight characters, an extension swapped
 * in the file part alone, a destination folder put in place of the input's, and a base name taken
 * from a record's title. FyOutputName takes its extension from the shared state, so that test sets
 * it first.
 */
#include "converter/formats/output_names.h"

#include "converter/formats/format_table.h"
#include "test_env.h"

namespace {

using OutputNamesTest = FormatsTest;

TEST_F(OutputNamesTest, NumberedNamesStayWithinEightCharacters) {
  struct Case {
    const char* base;
    int k;
    const char* name;
  } cases[] = {{"ASPIRINE", 1, "ASPIRIN1"}, {"ABC", 12, "ABC12"},     {"QRSTUVWX", 123, "QRSTU123"},
               {"ABCDEFG", 5, "ABCDEFG5"},  {"ABCDEFGHIJ", 7, "ABCDEFG7"}, {"AB", 999, "AB999"}};
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(FyNumberedName(c.base, c.k, &out), c.k);
    EXPECT_EQ(out, c.name);
  }
  std::string out = "unchanged";
  // Numbers end at 999; beyond that the result is 0 and the caller's string is left alone.
  EXPECT_EQ(FyNumberedName("ABC", 1000, &out), 0);
  EXPECT_EQ(out, "unchanged");
}

TEST_F(OutputNamesTest, ExtensionIsReplacedInTheFilePartOnly) {
  EXPECT_EQ(FyReplaceExtension("/data/x.skc", ".MOL"), "/data/x.MOL");
  EXPECT_EQ(FyReplaceExtension("/data/x", "MOL"), "/data/x.MOL");
  EXPECT_EQ(FyReplaceExtension("/data.v2/x", ".MOL"), "/data.v2/x.MOL");
  EXPECT_EQ(FyReplaceExtension("x.tar.gz", ".MOL"), "x.tar.MOL");
}

TEST_F(OutputNamesTest, DestinationDirectoryTakesTheFilePart) {
  FyState().output_ext = ".MOL";
  EXPECT_EQ(FyOutputName(FY_MOL, "/data/In/X.skc"), "/data/In/X.MOL");
  FySetFormatDestDir(FY_MOL, "/out");
  EXPECT_EQ(FyOutputName(FY_MOL, "/data/In/X.skc"), "/out/X.MOL");
  FySetFormatDestDir(FY_MOL, "/out/");
  EXPECT_EQ(FyOutputName(FY_MOL, "/data/In/X.skc"), "/out/X.MOL");
}

TEST_F(OutputNamesTest, RecordBaseNameKeepsLettersAndDigits) {
  ASSERT_TRUE(QvxMem(1, 1, 1, 1));
  QvxSetName(1, "(+)-Camphor 10");
  // Letters and digits give "Camphor10", cut to eight characters. A title with neither falls back
  // to the prefix and a four-digit record number.
  EXPECT_EQ(FyRecordBaseName("SD", 3), "Camphor1");
  QvxSetName(1, "--");
  EXPECT_EQ(FyRecordBaseName("SD", 3), "SD0003");
  EXPECT_EQ(FyRecordBaseName("SMI", 12), "SMI0012");
}

}  // namespace
