// The Query Builder's insertion rule, names and structure files.
#include "base/query/query_builder.h"
#include "base/query/tests/query_fixture.h"

#include "platform/dialogs.h"
#include "vokalib/ds/ds_objects.h"

#include <filesystem>
#include <fstream>

namespace {

// One insertion: piece replaces the characters from start up to but not including end, and start
// equal to end inserts without replacing. caret is the offset expected afterwards.
struct Insertion {
  const char* text;
  int32_t start, end;
  const char* piece;
  const char* result;
  int32_t caret;
};

TEST(QueryBuilderInsertTest, BlanksAndQuotesAroundThePiece) {
  // A blank is added only where none stands yet. "MOL" put into an empty text gives "MOL " with
  // the caret at 4, behind the added blank; "w" over "yy" finds a blank already there, so the
  // caret stays at 5, right behind the piece. A quoted piece put between two quotes at offset 9
  // takes their place instead of doubling them.
  const Insertion cases[] = {
      {"", 0, 0, "MOL", "MOL ", 4},
      {"MOL", 3, 3, "sss", "MOL sss ", 8},
      {"MOL ", 4, 4, "sss", "MOL sss ", 8},
      {"a  b", 2, 2, "x", "a x b", 3},
      {"MOL sss \"\"", 9, 9, "\"q\"", "MOL sss \"q\"", 11},
      {"x = yy z", 4, 6, "w", "x = w z", 5},
  };
  for (const Insertion& c : cases) {
    // Starts at -1, which no case expects, so a caret that is never set shows up as a failure.
    int32_t caret = -1;
    EXPECT_EQ(InsertIntoQueryText(c.text, c.start, c.end, c.piece, &caret), c.result) << c.text;
    EXPECT_EQ(caret, c.caret) << c.text;
  }
}

class QueryBuilderTest : public QueryTest {
 protected:
  // The database has to be open because the pieces depend on its fields: "AMW" is quoted for
  // matching one.
  void SetUp() override {
    QueryTest::SetUp();
    OpenDatabase(false);
  }
};

TEST_F(QueryBuilderTest, NamesLikeFieldsOrNumbersAreQuoted) {
  EXPECT_EQ(QueryStructureNamePiece("2ring"), "\"2ring\"");
  EXPECT_EQ(QueryStructureNamePiece("AMW"), "\"AMW\"");
  EXPECT_EQ(QueryStructureNamePiece("ring2"), "ring2");
  // DATA is the parent of NAME and MP, so its piece opens a group with a parenthesis; AMW has no
  // children and gives the bare path.
  EXPECT_EQ(QueryFieldPathPiece(kFieldData), Path(kFieldData) + " (");
  EXPECT_EQ(QueryFieldPathPiece(kFieldAmw), Path(kFieldAmw));
}

TEST_F(QueryBuilderTest, AMolfileIsStoredUnderTwelveCharacters) {
  std::string path = home_.path() + "/averylongfilename.mol";
  std::filesystem::copy_file(VOKA_SOURCE_ROOT "/samples/ethanol.mol", path);
  // The name is the file name without its extension, cut to 12 characters: "averylongfilename"
  // becomes "averylongfil".
  EXPECT_EQ(ReadQueryStructureFile(nullptr, path.c_str(), 0), "averylongfil");
  EXPECT_GE(DSGetObjNumberFromName(-1, "averylongfil"), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReadQueryStructureFile(nullptr, (home_.path() + "/missing.mol").c_str(), 0), "");
  testing::internal::GetCapturedStderr();
}

// Read Structure warns only for what the molfile reader reports as lost
// properties: a V3000 S-group of an unknown type is one, an atom symbol the
// reader drops (a star with a name, an unknown element) is not, as in a
// V2000 file.
TEST_F(QueryBuilderTest, ReadStructureWarnsOnlyForLostProperties) {
  struct Case {
    const char* name;
    const char* atom;
    const char* sgroup;
    int warnings;
  } cases[] = {
      {"sgroup", "C", "M  V30 1 XYZ 0 ATOMS=(1 1)\n", 1},
      {"starname", "*Foo", "", 0},
      {"unknown", "Xx", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = home_.path() + "/" + c.name + ".mol";
    std::string sgroups = *c.sgroup ? std::string("M  V30 BEGIN SGROUP\n") + c.sgroup + "M  V30 END SGROUP\n" : "";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(path) << c.name << "\n  -VOKA-\n\n  0  0  0     0  0              0 V3000\n"
                        << "M  V30 BEGIN CTAB\nM  V30 COUNTS 2 0 " << (*c.sgroup ? 1 : 0) << " 0 0\n"
                        << "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 2 " << c.atom
                        << " 1.5 0 0 0\nM  V30 END ATOM\n"
                        << sgroups << "M  V30 END CTAB\nM  END\n";
    // The count runs on from earlier cases, so the difference is compared and not the total.
    const int shown = VokaMessageBoxHeadlessCount();
    EXPECT_EQ(ReadQueryStructureFile(nullptr, path.c_str(), 0), c.name);
    EXPECT_EQ(VokaMessageBoxHeadlessCount() - shown, c.warnings);
  }
}

}  // namespace
