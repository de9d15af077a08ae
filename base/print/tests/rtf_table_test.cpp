// The RTF of a table box: header lines, column styles, cell boundaries in
// twips and text cells that stay one cell whatever they hold.
#include "base/print/rtf_table.h"

#include "base/forms/data_entry.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <regex>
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

namespace {

class RtfTableProgram : public BaseProgramTest {};

// A table of the SOURCE field over the three records of the sample: one
// row per record between the header and the closing brace.
TEST_F(RtfTableProgram, OneRowPerRecordOfTheList) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  FormWindowRecord* record = PushFormWindow(Windows().front());
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(DSFindAll(), 1);
  int32_t source = DSFieldFromPathName("SOURCE");
  ASSERT_GE(source, 0);
  FormObject table{};
  table.kind = kObjTable;
  NewTableBlock(&table);
  ASSERT_EQ(GetTableColumnCount(&table), 1);
  SetColumnField(&table, 0, source);
  SetColumnWidth(&table, 0, 1440);
  // The context a table placed on a form gets from its columns.
  ASSERT_TRUE(LockFormObj(&table));
  table.table->contextField = CalcObjParentField(&table);
  UnlockFormObj(&table);
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // The rows go on while the layer answers the row reports.
  DSStatusProc previous = DSSetStatusCallback([](int32_t code, int32_t, int32_t) { return code == 4 ? 1 : 0; });
  WriteRTFTable(file, &table, 0);
  DSSetStatusCallback(previous);
  std::string rtf(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  ASSERT_EQ(std::fread(rtf.data(), 1, rtf.size(), file), rtf.size());
  std::fclose(file);
  FreeTableBlock(&table);
  PopFormWindow(record);
  size_t rows = 0;
  for (size_t at = rtf.find("\\row"); at != std::string::npos; at = rtf.find("\\row", at + 1)) ++rows;
  EXPECT_EQ(rows, 3u) << rtf;
  EXPECT_NE(rtf.find("\\cellx2880\n"), std::string::npos);
  EXPECT_NE(rtf.find("\\pard\\plain\\s1\\intbl  samples\\cell"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.substr(rtf.size() - 2), "}\n");
}

}  // namespace

namespace {

class RtfStructureCells : public BaseProgramTest {};

// A table of MOL and SOURCE written without any status callback: every
// record gets its row, each structure cell a metafile picture group.
TEST_F(RtfStructureCells, StructuresArePicturesAndRowsNeedNoCallback) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  FormWindowRecord* record = PushFormWindow(Windows().front());
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(DSFindAll(), 1);
  int32_t mol = DSFieldFromPathName("MOL");
  int32_t source = DSFieldFromPathName("SOURCE");
  ASSERT_GE(mol, 0);
  FormObject table{};
  table.kind = kObjTable;
  NewTableBlock(&table);
  SetColumnField(&table, 0, mol);
  SetColumnWidth(&table, 0, 1440);
  ASSERT_TRUE(InsertTableColumn(&table, 0, source, 720));
  ASSERT_EQ(GetTableColumnCount(&table), 2);
  // A table on a shown form has its rows; structure cells need them.
  ASSERT_TRUE(NewTableRowStore(&table, 0));
  ASSERT_TRUE(LockFormObj(&table));
  table.table->contextField = CalcObjParentField(&table);
  UnlockFormObj(&table);
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  DSStatusProc previous = DSSetStatusCallback(nullptr);
  WriteRTFTable(file, &table, 0);
  DSSetStatusCallback(previous);
  std::string rtf(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  ASSERT_EQ(std::fread(rtf.data(), 1, rtf.size(), file), rtf.size());
  std::fclose(file);
  FreeTableBlock(&table);
  PopFormWindow(record);
  auto count = [&rtf](const char* what) {
    size_t n = 0;
    for (size_t at = rtf.find(what); at != std::string::npos; at = rtf.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\\row"), 3u);
  EXPECT_EQ(count("{{\\pict\\wmetafile8\\picw"), 3u);
  EXPECT_EQ(count("}}\n\\cell\n\\pard\\plain\\s2\\intbl  "), 3u);
  EXPECT_NE(rtf.find("\\cellx2880\\cellx4320\n"), std::string::npos);
}

// The RTF of a table of MOL alone over the sample's three records, its
// column marking hits in red; with a query sketch in row 0 of the query
// data set when one is given.
std::string MolTableRtf(QELGlobalHandle query) {
  int32_t mol = DSFieldFromPathName("MOL");
  if (mol < 0) return "";
  FormObject table{};
  table.kind = kObjTable;
  NewTableBlock(&table);
  SetColumnField(&table, 0, mol);
  SetColumnWidth(&table, 0, 1440);
  NewTableRowStore(&table, 0);
  NewTableRowStore(&table, 1);
  if (LockFormObj(&table)) {
    table.table->contextField = CalcObjParentField(&table);
    TableColumn(table.table, 0)->structure.queryHilite = 1;
    TableColumn(table.table, 0)->structure.queryHiliteColor = RGB(255, 0, 0);
    UnlockFormObj(&table);
  }
  if (query != 0 && InsertTableRow(&table, 1, 0)) {
    DataEntry entry{-1, 0, 0, query, 0};
    RECT rect{0, 0, 1440, 720};
    SetTableCell(&table, 1, 0, 0, &entry, &rect);
  }
  FILE* file = std::tmpfile();
  if (file == nullptr) return "";
  DSStatusProc previous = DSSetStatusCallback(nullptr);
  WriteRTFTable(file, &table, 0);
  DSSetStatusCallback(previous);
  std::string rtf(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  size_t read = std::fread(rtf.data(), 1, rtf.size(), file);
  std::fclose(file);
  FreeTableBlock(&table);
  rtf.resize(read);
  // The picture's hex digits without the line ends that break them up.
  std::string flat;
  for (char c : rtf)
    if (c != '\n' && c != '\r') flat += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return flat;
}

// A carbonyl query: each record's C=O hits are drawn in the column's hit
// colour (red: bytes ff 00 00 00 in the picture's records); without a
// query nothing is red.
TEST_F(RtfStructureCells, HitsOfTheQueryAreMarkedInTheColumnsColour) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  FormWindowRecord* record = PushFormWindow(Windows().front());
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(DSFindAll(), 1);
  const char* carbonyl =
      "\n  query\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  2  0\nM  END\n";
  QELGlobalHandle query = ReadSketchHandleFromTextForTest(carbonyl);
  ASSERT_NE(query, 0u);
  std::string plain = MolTableRtf(0);
  std::string marked = MolTableRtf(query);
  PopFormWindow(record);
  ASSERT_NE(plain.find("{{\\pict"), std::string::npos) << plain.substr(0, 400);
  // A text colour, pen or brush record of the colour.
  std::regex red("(0902|fa02[0-9a-f]{12}|fc02[0-9a-f]{4})ff000000");
  EXPECT_FALSE(std::regex_search(plain, red));
  EXPECT_TRUE(std::regex_search(marked, red));
}

}  // namespace
