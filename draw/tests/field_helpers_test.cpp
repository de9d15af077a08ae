// The fixed-width field readers the molfile reader shares with the
// drawing program's dialogs.
#include "sketch/molfile/molfile_fields.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FieldHelpers, IntFieldsCountEveryCharacterAgainstTheWidthAndStopAtOthers) {
  struct Case {
    const char* text;
    int32_t width;
    int32_t value;
  } cases[] = {
      {"  -12", 5, -12},
      {" 123456", 4, 123},
      {"", 3, 0},
      {"   ", 3, 0},
      // A letter ends the number: "1a" is 1, never 1 * 10 + ('a' - '0').
      {"1a", 2, 1},
      {"+5", 2, 0},
      {"42\n7", 4, 42},
      {"9 9", 3, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadIntField(c.text, c.width), c.value) << '"' << c.text << '"';
}

TEST(FieldHelpers, SymbolFieldsTakeThreeCharactersWithoutTrailingBlanks) {
  char out[4];
  ReadSymbolField("Cl  0", out);
  EXPECT_STREQ(out, "Cl");
  ReadSymbolField("C   0", out);
  EXPECT_STREQ(out, "C");
  ReadSymbolField("Na", out);
  EXPECT_STREQ(out, "Na");
}

}  // namespace
