// Table definitions: the text form written and read back, the older text
// versions, the archive form, and columns fitted to the database.
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/table_definition.h"
#include "addins/quadrel/tests/fake_host.h"
#include "addins/quadrel/dialogs/preferences/profile_keys.h"

#include "addins/common/file_utilities.h"
#include "platform/files.h"
#include "platform/modules.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using quadrel::CColumn;
using quadrel::CFieldTree;
using quadrel::CTableDefinition;
using quadrel_test::FakeField;
using quadrel_test::FakeHost;

// Stands in for the add-in's application and keeps the text of each message box instead of showing
// it. A test can then ask whether the user would have been told something, and how often, by the
// size of boxes.
class CountingApp : public quadrel::CQuadrelApp {
 public:
  std::vector<std::string> boxes;

 protected:
  int ShowMessageBox(const char* text, UINT) override {
    boxes.push_back(text);
    // Answers as a user who confirms, so a load that asks before dropping columns goes on.
    return IDOK;
  }
};

// Binary mode matters here: the definitions carry their own \r\n and the archives hold zero bytes,
// and both must reach the file unchanged. The length comes from the string, not from a terminator.
std::string WriteTemp(const std::string& bytes) {
  std::string path = GetTempFileNameText();
  FILE* f = VokaFileOpen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// Also binary, so that checks for "\r\n" see the bytes as they lie in the file.
std::string ReadAll(const std::string& path) {
  std::string bytes;
  FILE* f = VokaFileOpen(path.c_str(), "rb");
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}

// A scripted host with one small record type, and a field tree built from it, shared by the tests
// below. Members are destroyed in reverse order, so the tree goes before the application it was
// built with, and the application before the host.
class Definitions : public ::testing::Test {
 protected:
  void SetUp() override {
    quadrel_test::TwoDatabases(host);
    auto& f = host.databases[1].fields;
    // The record leads to field 1 by its last value; the fifth values chain fields 1, 2 and 3, and
    // -1 ends the chain.
    f[0] = FakeField{"Record", 8, 0, -1, -1, 1};
    f[1] = FakeField{"ID", 3, 6, 0, 2, -1};
    f[2] = FakeField{"Name", 1, 30, 0, 3, -1};
    f[3] = FakeField{"Activity", 5, 0, 0, -1, -1};
    app.hostCallback = FakeHost::Callback;
    app.homeDb = app.currentDb = 1;
    app.SetModule(LoadLibrary("quadrel"));
    // Held by pointer because the tree is built only once the callback and the current database
    // are set; a plain member would be constructed before SetUp runs.
    tree = std::make_unique<CFieldTree>(app);
    ASSERT_EQ(tree->BuildFieldTree(), 1);
  }
  void TearDown() override {
    for (const std::string& p : files) DeleteFile(p.c_str());
  }
  // Registers the file for TearDown, which also runs when an assertion stops the test. The path is
  // returned as a copy, so it outlasts later growth of files.
  std::string Temp(const std::string& bytes) {
    files.push_back(WriteTemp(bytes));
    return files.back();
  }
  FakeHost host;
  CountingApp app;
  std::unique_ptr<CFieldTree> tree;
  std::vector<std::string> files;
};

TEST_F(Definitions, VersionThreeRoundTrip) {
  CTableDefinition d(app);
  d.orientation = 1;
  d.writeQuery = false;
  d.startRow = 2;
  d.startColumn = 3;
  d.rowHeight = 640;
  d.coreBondLength = 0.25;
  d.footnoteFontFace = "Times New Roman";
  d.substituentDatabase = "";
  // The order differs from the field numbers, so a mix-up of key and field shows: field 2 gets key
  // 0, field 1 key 1 and field 3 key 2.
  for (int32_t field : {2, 1, 3}) {
    CColumn c = quadrel::ColumnFromField(field, *tree, app.ProfileName());
    c.stdBondLength = 0.25;
    d.AddColumn(static_cast<uint16_t>(d.ColumnCount()), c);
  }
  std::string path = GetTempFileNameText();
  files.push_back(path);
  ASSERT_EQ(d.SaveDefinition(path.c_str()), 1);
  std::string bytes = ReadAll(path);
  // rfind with position 0 matches only at the very start, so these must be the first three lines.
  EXPECT_EQ(bytes.rfind("$QuadrelDef: \"\"\r\n$source: \"WINDOWS\"\r\n$version: 3\r\n", 0), 0u);
  // Version 3 writes bond lengths as whole 1/720 inch: 0.25 * 720 = 180.
  EXPECT_NE(bytes.find("$rgroupcore_stdbond: 180\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("$col_stdbond: 180\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);

  CTableDefinition e(app);
  ASSERT_EQ(e.LoadDefinition(path.c_str(), *tree, 0), 1);
  // Comparing the two text forms covers every value the text holds without naming each member.
  EXPECT_EQ(e.TextForm(), d.TextForm());
  EXPECT_EQ(e.ColumnCount(), 3);
  EXPECT_EQ(e.FieldColumnKey(2, 0), 0);
  // These are keys, not field numbers: key 2 is Activity (type 5), key 1 is ID (type 3), and only
  // the first has a range format other than 0.
  EXPECT_EQ(e.Column(2)->rangeFormat, 3);
  EXPECT_EQ(e.Column(1)->rangeFormat, 0);
  EXPECT_TRUE(app.boxes.empty());
}

// Converting a double outside the range of an integer, or NaN, is undefined in C++, so the writer
// has to bring such values into range first: too large gives the nearest limit, NaN gives 0.
TEST_F(Definitions, BondLengthsBeyondTheIntegersAreWrittenAsTheNearest) {
  // As a damaged archive can give them: each written line is a number.
  const struct {
    double inches;
    const char* line;
  } cases[] = {{-1.66741e+80, "$rgroupcore_stdbond: -2147483648\r\n"},
               {1e300, "$rgroupcore_stdbond: 2147483647\r\n"},
               {std::nan(""), "$rgroupcore_stdbond: 0\r\n"},
               {-0.25, "$rgroupcore_stdbond: -180\r\n"},
               // 719.928 in 1/720 inch: truncated toward zero, not rounded.
               {0.9999, "$rgroupcore_stdbond: 719\r\n"}};
  for (const auto& c : cases) {
    CTableDefinition d(app);
    d.coreBondLength = c.inches;
    // The searched line includes its \r\n, so 719 cannot match the beginning of a longer number.
    EXPECT_NE(d.TextForm().find(c.line), std::string::npos) << c.inches;
  }
}

// A version-1 file as the first releases wrote it.
const char kVersion1[] =
    "$QuadrelDef: \"\"\r\n$source: \"WINDOWS\"\r\n$version: 1\r\n$orient: 0\r\n$labels: 1\r\n"
    "$start: \"A1\"\r\n$writequery: 1\r\n$maxrowheight: 2\r\n$rowheight: 400\r\n"
    "$displayhierarchy: 0\r\n$rg_link: 7\r\n$rg_prompt: 1\r\n$rg_train: 0\r\n$rg_footnotes: 1\r\n"
    "$rg_abbrev: 1\r\n$rg_unmapped: 0\r\n$rg_target: 0\r\n$rg_substdb: \"\"\r\n$totcols: 2\r\n"
    "$totfields: 2\r\n"
    "$col_no: 1\r\n$col_name: \"Name\"\r\n$col_field: 2\r\n$col_label: \"Name\"\r\n"
    "$col_width: 20\r\n$col_height: 128\r\n$col_format: 0\r\n$col_halign: 0\r\n"
    "$col_valign: 0\r\n$col_wrap: 0\r\n$col_repeat: 1\r\n$col_range: 0\r\n$col_fontsize: 100\r\n"
    "$col_fontstyle: 0\r\n$col_font: \"Arial\"\r\n$col_stdbond: \"0.3\"\r\n"
    "$col_no: 2\r\n$col_name: \"ID\"\r\n$col_field: 1\r\n$col_label: \"ID\"\r\n"
    "$col_width: 8\r\n$col_height: 128\r\n$col_format: 1\r\n$col_halign: 3\r\n"
    "$col_valign: 0\r\n$col_wrap: 0\r\n$col_repeat: 1\r\n$col_range: 0\r\n$col_fontsize: 100\r\n"
    "$col_fontstyle: 1\r\n$col_font: \"Arial\"\r\n$col_stdbond: \"0\"\r\n";

// Version 1 counts columns from 1, so "$col_no: 1" becomes key 0, and it writes bonds as quoted
// inches, "0.3", not as 1/720 inch. The file has no line for hydrogen labels, so the expected 2 is
// filled in by the reader. Link field 7 is kept although the tree has no such field.
TEST_F(Definitions, VersionOneKeysOneLowerAndBondsInInches) {
  CTableDefinition d(app);
  // Preceded by an empty line, as some editors leave it.
  ASSERT_EQ(d.LoadDefinition(Temp(std::string("\n") + kVersion1).c_str(), *tree, 0), 1);
  ASSERT_EQ(d.ColumnCount(), 2);
  EXPECT_EQ(d.Column(0)->name, "Name");
  EXPECT_EQ(d.Column(1)->name, "ID");
  EXPECT_DOUBLE_EQ(d.Column(0)->stdBondLength, 0.3);
  EXPECT_EQ(d.Column(0)->hydrogenLabels, 2);
  EXPECT_EQ(d.rowFormat, 2);
  EXPECT_EQ(d.rgroupLinkField, 7);
  EXPECT_EQ(d.startRow, 0);
}

TEST_F(Definitions, VersionTwoStartCellDependsOnThePlatform) {
  // Builds a whole version 2 file in which only the source and the start lines vary, so a
  // different result can come only from those. It has no columns.
  auto file = [](const char* source, const char* start) {
    return std::string("$QuadrelDef: \"\"\r\n$source: \"") + source +
           "\"\r\n$version: 2\r\n$orient: 0\r\n$labels: 1\r\n" + start +
           "$writequery: 1\r\n$rowformat: 0\r\n$rowheight: 500\r\n$colwidth: 25\r\n"
           "$displayhierarchy: 0\r\n$displaycollabels: 0\r\n$rg_link: \"\"\r\n$rg_prompt: 1\r\n"
           "$rg_train: 1\r\n$rg_footnotes: 1\r\n$rg_abbrev: 0\r\n$rg_includemappings: 0\r\n"
           "$rg_substdb: \"\"\r\n$substfootnote_fontsize: 80\r\n$substfootnote_fontstyle: 0\r\n"
           "$substfootnote_font: \"Arial\"\r\n$substfootnote_stdbond: 180\r\n"
           "$substfootnote_format: 2\r\n$rgroupcore_fontsize: 80\r\n$rgroupcore_fontstyle: 0\r\n"
           "$rgroupcore_font: \"Arial\"\r\n$rgroupcore_stdbond: 180\r\n$rgroupcore_format: 2\r\n"
           "$totcols: 0\r\n";
  };
  // One definition is loaded repeatedly, so the start row of 4 in the second load also shows that
  // a load replaces what the one before left.
  CTableDefinition d(app);
  ASSERT_EQ(d.LoadDefinition(Temp(file("WINDOWS", "$start: 4\r\n")).c_str(), *tree, 0), 1);
  EXPECT_EQ(d.startRow, 0);
  ASSERT_EQ(d.LoadDefinition(
                Temp(file("MACINTOSH", "$startrow: 4\r\n$startcol: 5\r\n")).c_str(), *tree, 0),
            1);
  EXPECT_EQ(d.startRow, 4);
  EXPECT_EQ(d.startColumn, 5);
  // The Windows reader meets "$startrow" where it wants "$start...": that
  // line is taken as the start line and the next one does not fit.
  app.quiet = 1;
  EXPECT_EQ(d.LoadDefinition(
                Temp(file("WINDOWS", "$startrow: 4\r\n$startcol: 5\r\n")).c_str(), *tree, 0),
            0);
  EXPECT_EQ(app.lastMessageId, 8013);
}

TEST_F(Definitions, DamagedTextFilesFailWithTheirMessage) {
  std::string good = kVersion1;
  // Each entry damages a copy of the valid file in one place. The last gives the second column
  // number 9 while the file announces 2 columns.
  const std::vector<std::string> bad = {
      good.substr(0, good.size() / 2),                                  // cut short
      std::string(good).replace(good.find("$rowheight"), 10, "$rowhight"),  // wrong keyword
      std::string(good).replace(good.find("$col_no: 2"), 10, "$col_no: 9"),  // key out of range
  };
  app.quiet = 1;
  for (const std::string& b : bad) {
    CTableDefinition d(app);
    // Cleared for each case, so the message of the previous one cannot satisfy the check.
    app.lastMessageId = 0;
    EXPECT_EQ(d.LoadDefinition(Temp(b).c_str(), *tree, 0), 0);
    EXPECT_EQ(app.lastMessageId, 8013);
    EXPECT_EQ(app.lastCategory, 5);
  }
  CTableDefinition d(app);
  // A file that cannot be opened has a message of its own, 8003, distinct from 8013 for bad
  // contents.
  EXPECT_EQ(d.LoadDefinition("/nonexistent/folder/x.sar", *tree, 0), 0);
  EXPECT_EQ(app.lastMessageId, 8003);
}

// Low byte first, as the archive stores numbers: 0x8001 becomes 01 80.
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
// Low word first: 500 becomes F4 01 00 00.
void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v));
  Put16(s, static_cast<uint16_t>(v >> 16));
}
// The short string form, one length byte and then the characters. It serves only lengths below
// 255, since 0xFF as the first byte announces another form.
void PutString(std::string& s, const std::string& t) {
  s += static_cast<char>(t.size());
  s += t;
}

// An archive of two columns (ID, then Name as 16-bit characters).
std::string Archive(uint16_t schema) {
  std::string s;
  // The 2 in this group and the 500 after it are the row format and row height that the schema 455
  // test expects.
  for (uint16_t v : {0, 1, 0, 2, 1, 0, 0}) Put16(s, v);
  Put32(s, 500);
  for (uint16_t v : {1, 1, 1, 0}) Put16(s, v);
  PutString(s, "");
  Put32(s, 0xFFFFFFFFu);
  Put16(s, 2);
  auto column = [&](const std::string& name, int32_t field, bool wide) {
    Put32(s, static_cast<uint32_t>(field));
    if (wide) {
      // The marker FF FE FF announces 16-bit characters; the length after it counts characters,
      // not bytes.
      s += '\xFF';
      Put16(s, 0xFFFE);
      s += static_cast<char>(name.size());
      // The cast to an unsigned byte keeps a character above 0x7F from being sign-extended into
      // the high byte.
      for (char c : name) Put16(s, static_cast<uint8_t>(c));
    } else {
      PutString(s, name);
    }
    PutString(s, name);
    Put32(s, 12);
    Put32(s, 0xFFFFFFFFu);
    for (uint16_t v : {1, 0, 0, 0, 1, 2}) Put16(s, v);
    // The explicit length is needed because the bytes begin with zeros; without it, append would
    // stop at once and add nothing.
    s.append("\0\0\0\0\0\0\xD0\x3F", 8);  // 0.25
    Put32(s, 100);
    Put16(s, 0);
    PutString(s, "Arial");
  };
  Put16(s, 0);
  // Each object follows its column key. 0xFFFF introduces a class seen for the first time,
  // followed by its schema, the length of its name and the name without a terminator.
  Put16(s, 0xFFFF);
  Put16(s, schema);
  Put16(s, 7);
  s += "CColumn";
  column("ID", 1, false);
  Put16(s, 1);
  // A class already introduced is referred to by its index with the high bit set: 0x8000 | 1 is
  // CColumn.
  Put16(s, 0x8001);
  column("Name", 2, true);
  return s;
}

// Most checks look at the second column, since it is the one read through the class reference and
// the 16-bit name.
TEST_F(Definitions, ArchiveFormOfSchema455) {
  CTableDefinition d(app);
  ASSERT_EQ(d.LoadDefinition(Temp(Archive(455)).c_str(), *tree, 0), 1);
  ASSERT_EQ(d.ColumnCount(), 2);
  EXPECT_EQ(d.Column(0)->name, "ID");
  EXPECT_EQ(d.Column(1)->name, "Name");
  EXPECT_EQ(d.Column(1)->width, 12);
  EXPECT_DOUBLE_EQ(d.Column(1)->stdBondLength, 0.25);
  EXPECT_EQ(d.Column(1)->hydrogenLabels, 2);
  EXPECT_EQ(d.rowFormat, 2);
  EXPECT_EQ(d.rowHeight, 500);
  EXPECT_TRUE(app.boxes.empty());
}

TEST_F(Definitions, DamagedArchivesNameTheirFault) {
  std::string good = Archive(455);
  struct Case {
    std::string bytes;
    uint16_t id;
  };
  std::string badClass = good;
  badClass.replace(badClass.find("CColumn"), 7, "CColumX");
  std::string tagFirst = good;
  // Schema 455 is 0x01C7, stored as C7 01. Searching for the tag together with the schema skips
  // the earlier FF bytes of the -1 value. The new tag refers to class 1 before any class has been
  // introduced.
  tagFirst.replace(tagFirst.find("\xFF\xFF\xC7\x01"), 2, "\x01\x80");
  // The cut of 3 bytes ends inside the last column's "Arial", the cut to 10 bytes inside the first
  // seven words; both count as a premature end.
  const Case cases[] = {
      {Archive(454), 8020},
      {good.substr(0, good.size() - 3), 8023},
      {good.substr(0, 10), 8023},
      {badClass, 8022},
      {tagFirst, 8022},
  };
  app.quiet = 1;  // archive errors are shown all the same
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    app.boxes.clear();
    CTableDefinition d(app);
    EXPECT_EQ(d.LoadDefinition(Temp(c.bytes).c_str(), *tree, 0), 0);
    EXPECT_EQ(app.lastMessageId, c.id);
    ASSERT_EQ(app.boxes.size(), 1u);
  }
}

// Columns are matched to the database by name as well as number. When "Name" no longer fits field
// 2, its column goes and the rest close up, so Activity moves from key 2 to key 1.
TEST_F(Definitions, ColumnsOfRenamedFieldsAreDropped) {
  CTableDefinition d(app);
  for (int32_t field : {1, 2, 3}) {
    CColumn c = quadrel::ColumnFromField(field, *tree, app.ProfileName());
    d.AddColumn(static_cast<uint16_t>(d.ColumnCount()), c);
  }
  // Only the registered path is wanted; the save fills the file.
  std::string path = Temp("");
  ASSERT_EQ(d.SaveDefinition(path.c_str()), 1);
  host.databases[1].fields[2].name = "Title";  // renamed since
  // The fixture's tree still holds the old name, so the change is seen only through a tree built
  // afterwards.
  CFieldTree renamed(app);
  ASSERT_EQ(renamed.BuildFieldTree(), 1);

  CTableDefinition e(app);
  ASSERT_EQ(e.LoadDefinition(path.c_str(), renamed, 0), 1);
  ASSERT_EQ(e.ColumnCount(), 2);
  EXPECT_EQ(e.Column(0)->name, "ID");
  EXPECT_EQ(e.Column(1)->name, "Activity");
  EXPECT_EQ(e.FieldColumnKey(3, 0), 1);
  EXPECT_EQ(e.FieldColumnCount(2), -1);
  EXPECT_EQ(app.boxes.size(), 1u);

  // With the prompt switched off, the column is still dropped and the load still succeeds, only
  // without a box.
  WritePrivateProfileString("VOKA SAR Table 2.0", "ColsDeletedPrompt", "0", app.ProfileName());
  app.boxes.clear();
  ASSERT_EQ(e.LoadDefinition(path.c_str(), renamed, 0), 1);
  EXPECT_TRUE(app.boxes.empty());
  // A null value removes the key, so the shared profile does not keep the setting for other tests.
  WritePrivateProfileString("VOKA SAR Table 2.0", "ColsDeletedPrompt", nullptr, app.ProfileName());

  // In quiet mode, dropping columns is not accepted silently: the load fails with 8112.
  app.quiet = 1;
  EXPECT_EQ(e.LoadDefinition(path.c_str(), renamed, 0), 0);
  EXPECT_EQ(app.lastMessageId, 8112);
}

// Adding at a key in use replaces that column and shifts nothing, so field 1 no longer has one and
// answers -1. Moving to key 5, beyond the single column, is refused with 0.
TEST_F(Definitions, OccupiedKeyIsReplaced) {
  CTableDefinition d(app);
  d.AddColumn(0, quadrel::ColumnFromField(1, *tree, app.ProfileName()));
  d.AddColumn(0, quadrel::ColumnFromField(2, *tree, app.ProfileName()));
  EXPECT_EQ(d.ColumnCount(), 1);
  EXPECT_EQ(d.FieldColumnCount(1), -1);
  EXPECT_EQ(d.FieldColumnKey(2, 0), 0);
  EXPECT_EQ(d.MoveColumn(0, 5), 0);
}

// A new column takes the defaults the Preferences dialog keeps: each key
// written where that dialog writes it reaches the columns made from fields.
TEST_F(Definitions, NewColumnsTakeThePreferencesDialogsDefaults) {
  // A profile of the test's own: the add-in's shared profile is read by the
  // table tests, which may run beside this one.
  files.push_back(GetTempFileNameText());
  // Points into the last element of files, so nothing may be added to files while it is in use.
  const char* profile = files.back().c_str();
  const struct {
    const char* key;
    const char* value;
  } keys[] = {{"DefaultRepeatData", "0"}, {"DefaultFontSize", "140"},       {"DefaultFontStyle", "2"},
              {"DefaultFontFace", "Courier"}, {"DefaultRangeFormat", "1"}, {"DefaultStdBondLength", "360"}};
  for (const auto& k : keys) {
    // The section is looked up, not spelled out, so the test writes to the same place as the
    // dialog.
    const quadrel::ProfileKey* key = quadrel::FindProfileKey(k.key);
    ASSERT_NE(key, nullptr) << k.key;
    WritePrivateProfileString(key->section, k.key, k.value, profile);
  }
  // Field 3 is Activity, the field with a range, so the default range format can show in its
  // column.
  CColumn range = quadrel::ColumnFromField(3, *tree, profile);
  CColumn fresh = quadrel::NewColumn(profile);
  // The columns already hold their values, so the keys can go before the checks.
  for (const auto& k : keys) WritePrivateProfileString(quadrel::FindProfileKey(k.key)->section, k.key, nullptr, profile);
  EXPECT_FALSE(range.repeat);
  EXPECT_EQ(range.fontSize, 140);
  EXPECT_EQ(range.fontStyle, 2);
  EXPECT_EQ(range.fontFace, "Courier");
  EXPECT_EQ(range.rangeFormat, 1);
  // The profile keeps 1/720 inch and the column inches: 360 / 720 = 0.5.
  EXPECT_DOUBLE_EQ(fresh.stdBondLength, 0.5);
  EXPECT_EQ(fresh.fontFace, "Courier");
}

}  // namespace
