// The definition as text: the golden dump of the fixture database.
#include "base/definition/definition_text.h"
#include "base/definition/tests/definition_fixture.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

class DefinitionTextTest : public DefinitionDatabase {
 protected:
  std::string Dump(int32_t vocabulary, int32_t external) {
    std::string out = folder_ + "/definition.txt";
    EXPECT_EQ(SaveDefinitionAsText(out.c_str(), vocabulary, external), 1);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// A file that cannot be made: the save says it failed (and the dialog
// names the file).
TEST_F(DefinitionTextTest, AFileThatCannotBeMadeIsNoSuccess) {
  EXPECT_EQ(SaveDefinitionAsText((folder_ + "/no-such-folder/definition.txt").c_str(), 0, 0), 0);
}

TEST_F(DefinitionTextTest, OneLinePerFieldWithTheTypesInOneColumn) {
  EXPECT_EQ(Dump(0, 0),
            "0  Root                                 Parent\n"
            "1   ID                                  Integer\n"
            "2   NAME                                Variable Text\n"
            "3   MW                                  Real\n"
            "4   PREP                                Parent\n"
            "5    YIELD                              Real\n"
            "6    SOLVENT[12]                        Fixed Text\n"
            "8    STEP                               Parent\n"
            "9     T                                 Real\n"
            "7   CODE[05]                            Fixed Text\n");
}

TEST_F(DefinitionTextTest, ExternalNamesAndVocabulariesFollowTheirField) {
  std::string text = Dump(1, 1);
  EXPECT_NE(text.find("2   NAME                                Variable Text\n"
                      "         Alternate name: CompoundName\n"
                      "3   MW"),
            std::string::npos)
      << text;
  // The vocabulary lines are the layer's, indented by the depth and 8.
  EXPECT_NE(text.find("3   MW                                  Real\n         0 - 1000\n"), std::string::npos) << text;
  // No external name, no line.
  EXPECT_EQ(text.find("Alternate name: \n"), std::string::npos);
}

TEST_F(DefinitionTextTest, DeepFieldsAndLongNames) {
  // From depth 6 on the type follows the name column after one blank; a
  // field the database does not know writes nothing.
  std::string line;
  {
    std::string out = folder_ + "/one.txt";
    FILE* file = std::fopen(out.c_str(), "w");
    ASSERT_NE(file, nullptr);
    WriteFieldDefinitionText(file, 6, 6, 0, 0);
    WriteFieldDefinitionText(file, 7, 7, 0, 0);
    WriteFieldDefinitionText(file, 42, 1, 0, 0);  // no such field: nothing
    std::fclose(file);
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    line = s.str();
  }
  EXPECT_EQ(line,
            "6        SOLVENT[12]                    Fixed Text\n"
            "7         CODE[05]                       Fixed Text\n");
}

}  // namespace
