// The RTF of a table box: header lines, column styles, cell boundaries in
// twips and text cells that stay one cell whatever they hold.
#include "base/print/rtf_table.h"

#include "base/forms/form_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(RtfTable, HeaderStylesAndCellBoundaries) {
  // 2 inches and 1 inch in virtual units; Courier 12 pt bold and Times
  // 10 pt italic underlined.
  std::vector<RtfColumn> columns = {{120, 1, "Courier New", 1440}, {100, 6, "Times New Roman", 720}};
  EXPECT_EQ(RtfTableHead(columns),
            "{\\rtf1\\pc \\deff0{\\fonttbl{\\f0\\froman Times;}\n"
            "{\\f1\\fmodern Courier;}{\\f2\\fswiss Arial;}}\n"
            "\\margl144\\margt144\\margb144\\margr144\n"
            "{\\stylesheet{\\fs20 \\sbasedon222\\snext0 Normal;}\n"
            "{\\s1\\fs24\\f1\\b\\snext1 col1;}\n"
            "{\\s2\\fs20\\f0\\i\\ul\\snext2 col2;}\n"
            "}\\sectd\\plain\\trowd \\cellx2880\\cellx4320\n");
  std::vector<RtfColumn> arial = {{90, 0, "Arial", 100}};
  EXPECT_NE(RtfTableHead(arial).find("{\\s1\\fs18\\f2\\snext1 col1;}"), std::string::npos);
}

TEST(RtfTable, TextCellsAreOneLineAndEscaped) {
  struct Case {
    int32_t column;
    const char* text;
    std::string written;
  } cases[] = {
      {0, "two\nlines\r", "\\pard\\plain\\s1\\intbl  two lines "},
      {1, "a{b}\\par c", "\\pard\\plain\\s2\\intbl  a\\{b\\}\\\\par c"},
      {2, "", "\\pard\\plain\\s3\\intbl  "},
  };
  for (const Case& c : cases) EXPECT_EQ(RtfTextCell(c.column, c.text), c.written) << c.text;
  std::string longText(300, 'x');
  EXPECT_EQ(RtfTextCell(0, longText.c_str()).size(), std::string("\\pard\\plain\\s1\\intbl  ").size() + 255);
}

TEST(RtfTable, ANonTableObjectWritesNothing) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  FormObject box{};
  box.kind = kObjBox;
  WriteRTFTable(file, &box, 0);
  WriteRTFTable(file, nullptr, 0);
  EXPECT_EQ(std::ftell(file), 0L);
  std::fclose(file);
}

}  // namespace
