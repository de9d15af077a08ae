// Writing tables: 13008 through the add-in's entry with a scripted host,
// the worksheet read back by xlrd; interruption, a sheet cut at its limits,
// and the last table of a database.
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/table_commands.h"
#include "addins/quadrel/table_definition.h"
#include "addins/quadrel/table_writer.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/tests/fake_host.h"
#include "addins/quadrel/tests/xls_cells.h"
#include "addins/quadrel/worksheet/excel_sheet_writer.h"

#include "addins/common/file_utilities.h"
#include "platform/files.h"
#include "platform/modules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using quadrel::CColumn;
using quadrel::CFieldTree;
using quadrel::CTableDefinition;
using quadrel_test::FakeField;
using quadrel_test::FakeHost;

std::string FileBytes(const std::string& path) {
  std::string bytes;
  FILE* f = VokaFileOpen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}

// The height in twips that the sheet's ROW record of `row` holds; -1
// without one.
int RowHeightTwips(const std::string& bytes, uint16_t row) {
  for (size_t at = 0; at + 4 <= bytes.size();) {
    uint16_t number = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
    uint16_t length = static_cast<uint8_t>(bytes[at + 2]) | static_cast<uint8_t>(bytes[at + 3]) << 8;
    if (number == 0x208 && length >= 8 && at + 12 <= bytes.size()) {
      uint16_t r = static_cast<uint8_t>(bytes[at + 4]) | static_cast<uint8_t>(bytes[at + 5]) << 8;
      if (r == row) return static_cast<uint8_t>(bytes[at + 10]) | static_cast<uint8_t>(bytes[at + 11]) << 8;
    }
    at += 4 + length;
  }
  return -1;
}

class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    quadrel_test::TwoDatabases(host);
    auto& f = host.databases[1].fields;
    f[0] = FakeField{"Record", 8, 0, -1, -1, 1};
    f[1] = FakeField{"ID", 3, 6, 0, 2, -1};
    f[2] = FakeField{"Name", 1, 30, 0, 3, -1};
    f[3] = FakeField{"Activity", 5, 0, 0, -1, -1};
    host.databases[1].records = {
        {{1, "101"}, {2, "benzene"}, {3, "1.5|1.5"}},
        {{1, "102"}, {2, std::string(300, 'x')}, {3, "1|2.25"}},
        {{1, "103"}, {3, "7|8.12345678901234"}},
    };
    app.SetModule(LoadLibrary("quadrel"));
    app.hostCallback = FakeHost::Callback;
    app.homeDb = app.currentDb = 1;
  }
  void TearDown() override {
    app.hostCallback = nullptr;
    if (getenv("QA_KEEP") == nullptr)
    for (const std::string& p : files) DeleteFile(p.c_str());
  }
  // A definition of the three fields saved to a file.
  std::string DefinitionFile(uint16_t startRow = 0, uint16_t orientation = 0) {
    CFieldTree tree(app);
    EXPECT_EQ(tree.BuildFieldTree(), 1);
    CTableDefinition d(app);
    d.startRow = startRow;
    d.orientation = orientation;
    for (int32_t field : {1, 2, 3, 4})
      if (tree.HasField(field))
        d.AddColumn(static_cast<uint16_t>(d.ColumnCount()),
                    quadrel::ColumnFromField(field, tree, app.ProfileName()));
    files.push_back(GetTempFileNameText() + ".sar");
    EXPECT_EQ(d.SaveDefinition(files.back().c_str()), 1);
    return files.back();
  }
  std::string Worksheet() {
    files.push_back(GetTempFileNameText() + ".xls");
    return files.back();
  }
  FakeHost host;
  quadrel::CQuadrelApp app;
  std::vector<std::string> files;
};

TEST_F(Tables, QuietCommandWritesAWorksheetThatXlrdReads) {
  std::string sar = DefinitionFile();
  std::string xls = Worksheet();
  int32_t rows = quadrel::WriteTableFromDefinition(app, -1, xls.c_str(), sar.c_str());
  EXPECT_EQ(rows, 3);
  std::string bytes = FileBytes(xls);
  ASSERT_GE(bytes.size(), 10u);
  EXPECT_EQ(bytes.substr(0, 10), std::string("\x09\x04\x06\x00\x00\x00\x10\x00\x00\x00", 10));
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x0a\x00\x00\x00", 4));
  int status = 0;
  std::string cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << cells;
  EXPECT_NE(cells.find("biff 40"), std::string::npos) << cells;
  // Labels, then one row per record.
  EXPECT_NE(cells.find("0 0 text 'ID'"), std::string::npos) << cells;
  EXPECT_NE(cells.find("0 2 text 'Activity'"), std::string::npos) << cells;
  EXPECT_NE(cells.find("1 0 number 101"), std::string::npos) << cells;
  EXPECT_NE(cells.find("1 1 text 'benzene'"), std::string::npos) << cells;
  EXPECT_NE(cells.find("1 2 text '1.5'"), std::string::npos) << cells;
  EXPECT_NE(cells.find("2 2 text '1 - 2.25'"), std::string::npos) << cells;
  EXPECT_NE(cells.find("3 2 text '7 - 8.12345678901234'"), std::string::npos) << cells;  // every digit kept
  EXPECT_NE(cells.find("2 1 text '" + std::string(251, 'x') + "...'"), std::string::npos);
  EXPECT_NE(cells.find("3 0 number 103"), std::string::npos) << cells;
  EXPECT_EQ(cells.find("3 1 text"), std::string::npos) << cells;
  // The host is left as it was found.
  EXPECT_EQ(host.Active(), 1);
  EXPECT_EQ(app.quiet, 0);
  EXPECT_EQ(app.busyCount, 0);
}

TEST_F(Tables, StructureColumnsBecomePictures) {
  auto& f = host.databases[1].fields;
  f[3].sibling = 4;
  f[4] = FakeField{"Structure", 9, 0, 0, -1, -1};
  // A picture of 2068 bytes of metafile bits after its header.
  std::vector<uint8_t> picture(16 + 2068, 0x11);
  picture[0] = 8;
  quadrel_test::ServePictures(host, picture, 720, 360);
  quadrel::SetPendingHostCallback(FakeHost::Callback);
  std::string xls = Worksheet();
  EXPECT_EQ(quadrel::WriteTableFromDefinition(app, -1, xls.c_str(), DefinitionFile().c_str()), 3);
  quadrel::SetPendingHostCallback(nullptr);
  std::string bytes = FileBytes(xls);
  // One OBJ and one IMDATA record per record's picture, and the note that
  // names the second one.
  int objs = 0, imdata = 0;
  for (size_t at = 0; at + 4 <= bytes.size();) {
    uint16_t number = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
    uint16_t length = static_cast<uint8_t>(bytes[at + 2]) | static_cast<uint8_t>(bytes[at + 3]) << 8;
    if (number == 0x5D) ++objs;
    if (number == 0x7F) ++imdata;
    at += 4 + length;
  }
  EXPECT_EQ(objs, 3);
  EXPECT_EQ(imdata, 3);
  EXPECT_NE(bytes.find("Picture 2."), std::string::npos);
  EXPECT_EQ(host.Count(2001), 3);  // every molecule read is given back
  int status = 0;
  std::string cells = XlsCells(xls, &status);
  EXPECT_EQ(status, 0) << cells;
  EXPECT_NE(cells.find("3 0 number 103"), std::string::npos) << cells;
}

TEST_F(Tables, ColumnOrientationPutsRecordsInColumns) {
  std::vector<std::string> status;
  host.extra = [&](XILArgs* r, int32_t number) {
    if (number == 4024) status.push_back(static_cast<const char*>(r->args[1]));
    return false;
  };
  std::string xls = Worksheet();
  int32_t count =
      quadrel::WriteTableFromDefinition(app, -1, xls.c_str(), DefinitionFile(0, 1).c_str());
  EXPECT_EQ(count, 2);  // one less in column orientation
  int status_ = 0;
  std::string cells = XlsCells(xls, &status_);
  ASSERT_EQ(status_, 0) << cells;
  // Labels down the first column, each record in a column of its own.
  EXPECT_NE(cells.find("0 0 text 'ID'"), std::string::npos) << cells;
  EXPECT_NE(cells.find("1 0 text 'Name'"), std::string::npos) << cells;
  EXPECT_NE(cells.find("0 1 number 101"), std::string::npos) << cells;
  EXPECT_NE(cells.find("1 1 text 'benzene'"), std::string::npos) << cells;
  EXPECT_NE(cells.find("0 3 number 103"), std::string::npos) << cells;
  EXPECT_NE(cells.find("2 2 text '1 - 2.25'"), std::string::npos) << cells;
  bool progress = false;
  for (const std::string& line : status)
    if (line == "Writing <Record> 2 of 3, spreadsheet column 2") progress = true;
  EXPECT_TRUE(progress);
}

// In column orientation without the label column, a field that no record
// fills gives a sheet row without cells: the table is still written, that
// row empty.
TEST_F(Tables, ColumnOrientationKeepsARowThatNoRecordFills) {
  for (auto& record : host.databases[1].records) record.erase(2);
  std::string sar = DefinitionFile(0, 1);
  {
    CFieldTree tree(app);
    ASSERT_EQ(tree.BuildFieldTree(), 1);
    CTableDefinition d(app);
    ASSERT_EQ(d.LoadDefinition(sar.c_str(), tree, 0), 1);
    d.writeLabels = false;
    ASSERT_EQ(d.SaveDefinition(sar.c_str()), 1);
  }
  std::string xls = Worksheet();
  int32_t count = quadrel::WriteTableFromDefinition(app, -1, xls.c_str(), sar.c_str());
  EXPECT_GT(count, 0) << "13001: " << quadrel::TheApp().lastMessageId;
  int status = 0;
  std::string cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << cells;
  EXPECT_NE(cells.find("0 0 number 101"), std::string::npos) << cells;
  EXPECT_EQ(cells.find("1 0 text"), std::string::npos) << cells;
  EXPECT_NE(cells.find("2 1 text '1 - 2.25'"), std::string::npos) << cells;
}

// The label row is 1.3 times the label font high (truncated), the record
// rows of text keep the sheet's 128 tenths of a point.
TEST_F(Tables, TheLabelRowFollowsTheLabelFont) {
  std::string sar = DefinitionFile();
  {
    CFieldTree tree(app);
    ASSERT_EQ(tree.BuildFieldTree(), 1);
    CTableDefinition d(app);
    ASSERT_EQ(d.LoadDefinition(sar.c_str(), tree, 0), 1);
    d.labelFontSize = 205;
    ASSERT_EQ(d.SaveDefinition(sar.c_str()), 1);
  }
  std::string xls = Worksheet();
  ASSERT_EQ(quadrel::WriteTableFromDefinition(app, -1, xls.c_str(), sar.c_str()), 3);
  std::string bytes = FileBytes(xls);
  EXPECT_EQ(RowHeightTwips(bytes, 0), 266 * 2);
  EXPECT_EQ(RowHeightTwips(bytes, 1), 128 * 2);
}

// A picture placed by the engine (the core structure, the footnotes'
// substituents) sets its row's height by the row format: its own height,
// at most 409 points (variable) or the definition's row height (with a
// maximum); a fixed row keeps the fixed height.
TEST_F(Tables, PlacedPicturesSizeTheirRowByTheRowFormat) {
  struct Case {
    uint16_t rowFormat;
    int32_t rowHeight;
    double pictureHeight;
    int expected;  // tenths of a point
  } cases[] = {
      {0, 1000, 6000, 4090}, {0, 1000, 3000, 3000}, {1, 1000, 3000, 1000}, {1, 5000, 3000, 3000}, {2, 700, 3000, 700},
  };
  std::vector<uint8_t> picture(16 + 64, 0x11);
  picture[0] = 8;
  for (const Case& c : cases) {
    CFieldTree tree(app);
    ASSERT_EQ(tree.BuildFieldTree(), 1);
    CTableDefinition d(app);
    d.rowFormat = c.rowFormat;
    d.rowHeight = c.rowHeight;
    d.writeLabels = false;
    d.writeQuery = false;  // row 0 is then an ordinary row
    d.AddColumn(0, quadrel::ColumnFromField(1, tree, app.ProfileName()));
    std::string xls = Worksheet();
    quadrel::CExcelSheetWriter writer(quadrel::MakeSheetLayout(d, tree, false), xls);
    quadrel::CTableEngine engine(app, writer, tree, d, -2);
    quadrel_test::ServePictures(host, picture, 720, c.pictureHeight);
    quadrel::SetPendingHostCallback(FakeHost::Callback);
    ASSERT_EQ(writer.OpenSheet(), 1);
    writer.BeginRow(0);
    EXPECT_TRUE(engine.PlacePicture(9, 0, 0, false));
    writer.EndRow(0);
    EXPECT_EQ(writer.CloseSheet(), 1);
    quadrel::SetPendingHostCallback(nullptr);
    EXPECT_EQ(RowHeightTwips(FileBytes(xls), 0), c.expected * 2)
        << "row format " << c.rowFormat << ", picture " << c.pictureHeight;
  }
}

// A sheet that cannot be created skips the rows, but the engine still asks
// its writer to assemble and close it; the table answers -1 and no file is
// left.
TEST_F(Tables, ASheetThatDoesNotOpenIsStillAssembledAndClosed) {
  class Recording : public quadrel::CExcelSheetWriter {
   public:
    using CExcelSheetWriter::CExcelSheetWriter;
    int32_t OpenSheet() override { return Note("open", CExcelSheetWriter::OpenSheet()); }
    int32_t BeginRow(uint16_t row) override { return Note("row", CExcelSheetWriter::BeginRow(row)); }
    int32_t AssembleSheet() override { return Note("assemble", CExcelSheetWriter::AssembleSheet()); }
    int32_t CloseSheet() override { return Note("close", CExcelSheetWriter::CloseSheet()); }
    std::string calls;

   private:
    int32_t Note(const char* what, int32_t result) {
      calls += std::string(calls.empty() ? "" : " ") + what + "=" + std::to_string(result);
      return result;
    }
  };
  CFieldTree tree(app);
  ASSERT_EQ(tree.BuildFieldTree(), 1);
  CTableDefinition d(app);
  d.AddColumn(0, quadrel::ColumnFromField(1, tree, app.ProfileName()));
  const std::string xls = GetTempFileNameText() + "-no-such-folder/table.xls";
  Recording writer(quadrel::MakeSheetLayout(d, tree, false), xls);
  quadrel::CTableEngine engine(app, writer, tree, d, -2);
  int32_t abort = 0;
  EXPECT_EQ(engine.WriteTable(&abort), -1);
  // Closing what never opened fails without a word of its own (the program
  // sees 8003 alone: RgroupCasesInTheProgram).
  EXPECT_EQ(writer.calls, "open=0 assemble=1 close=0");
  EXPECT_FALSE(std::ifstream(xls).good());
}

TEST_F(Tables, UnknownRecordCountLeavesOutTheTotal) {
  std::vector<std::string> status;
  host.extra = [&](XILArgs* r, int32_t number) {
    if (number == 4024) status.push_back(static_cast<const char*>(r->args[1]));
    if (number == 9033) return true;  // the count stays unknown (-2)
    return false;
  };
  std::string xls = Worksheet();
  EXPECT_EQ(quadrel::WriteTableFromDefinition(app, -1, xls.c_str(), DefinitionFile().c_str()), 3);
  bool progress = false;
  for (const std::string& line : status)
    if (line == "Writing <Record> 2, spreadsheet row 2") progress = true;
  EXPECT_TRUE(progress);
}

TEST_F(Tables, InterruptedAfterTwelveRowsGivesMinusTwelve) {
  auto& records = host.databases[1].records;
  for (int i = 0; i < 17; ++i) records.push_back({{1, std::to_string(200 + i)}});
  host.interruptAtRecord = 12;
  std::string xls = Worksheet();
  EXPECT_EQ(quadrel::WriteTableFromDefinition(app, -1, xls.c_str(), DefinitionFile().c_str()), -12);
  EXPECT_EQ(app.interrupted, 0);
  std::string cells = XlsCells(xls);
  EXPECT_NE(cells.find("12 0 number"), std::string::npos) << cells;
  EXPECT_EQ(cells.find("13 0 number"), std::string::npos) << cells;
}

TEST_F(Tables, ASheetCutAtItsLastRowCountsAsIncomplete) {
  // Starting four rows before the sheet's end: the labels and three of
  // the records fit.
  auto& records = host.databases[1].records;
  for (int i = 0; i < 5; ++i) records.push_back({{1, std::to_string(300 + i)}});
  std::string xls = Worksheet();
  int32_t rows =
      quadrel::WriteTableFromDefinition(app, -1, xls.c_str(), DefinitionFile(16380).c_str());
  EXPECT_LT(rows, 0);
  EXPECT_EQ(app.lastMessageId, 8128);
  EXPECT_EQ(app.lastCategory, 4);
}

TEST_F(Tables, AnUnreadableDefinitionIsRecordedForTheProgram) {
  std::string xls = Worksheet();
  std::string bad = GetTempFileNameText();
  files.push_back(bad);
  FILE* f = VokaFileOpen(bad.c_str(), "wb");
  std::fputs("$QuadrelDef: \"\"\r\n$source: \"WINDOWS\"\r\n", f);
  std::fclose(f);
  quadrel::WriteTableFromDefinition(app, -1, xls.c_str(), bad.c_str());
  EXPECT_EQ(app.lastMessageId, 8013);
  EXPECT_EQ(app.lastCategory, 5);
}

TEST_F(Tables, LastTableEntriesHighestLoadsAndOneReplacesAll) {
  CFieldTree tree(app);
  ASSERT_EQ(tree.BuildFieldTree(), 1);
  auto entry = [&](int32_t startRow) {
    CTableDefinition d(app);
    d.startRow = static_cast<uint16_t>(startRow);
    d.AddColumn(0, quadrel::ColumnFromField(1, tree, app.ProfileName()));
    std::string text = d.TextForm();
    return quadrel_test::FakeUserData{1001, "_" + std::to_string(text.size()), text,
                                      "Last SAR Table"};
  };
  auto& data = host.databases[1].userData;
  data = {entry(3), {7, "other", "keep me", "Something else"}, entry(5)};
  CTableDefinition loaded(app);
  ASSERT_TRUE(quadrel::LoadLastTable(app, loaded, tree));
  EXPECT_EQ(loaded.startRow, 5);
  EXPECT_EQ(loaded.ColumnCount(), 1);

  loaded.startRow = 9;
  ASSERT_TRUE(quadrel::StoreLastTable(app, loaded));
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0].name, "other");
  EXPECT_EQ(data[1].type, 1001);
  EXPECT_EQ(data[1].description, "Last SAR Table");
  EXPECT_EQ(data[1].name, "_" + std::to_string(loaded.TextForm().size()));
  CTableDefinition again(app);
  ASSERT_TRUE(quadrel::LoadLastTable(app, again, tree));
  EXPECT_EQ(again.startRow, 9);

  // A damaged entry is ignored in favour of an empty definition.
  data[1].data = "garbage";
  app.quiet = 1;
  CTableDefinition none(app);
  EXPECT_FALSE(quadrel::LoadLastTable(app, none, tree));
}

TEST_F(Tables, InteractiveCommandWithSizeZeroOrCancelledWritesNothing) {
  char name[64] = "left";
  int32_t format = 5;
  EXPECT_EQ(quadrel::DefineAndWriteTable(app, -1, 0, name, &format), 0);
  EXPECT_STREQ(name, "left");
  host.calls.clear();
  EXPECT_EQ(quadrel::DefineAndWriteTable(app, -1, 64, name, &format), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(format, 0);
  EXPECT_EQ(app.busyCount, 0);
}

}  // namespace
