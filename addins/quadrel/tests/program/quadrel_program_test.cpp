// The add-in in the running database program: a database of benzene-ring
// structures of the NCI sample, and a PL program that loads QUADREL.DLL and
// writes the table of the hits (13008) from a definition file; the
// worksheet reads back one row per hit.
#include "base/shell/tests/base_program.h"
#include "addins/quadrel/tests/xls_cells.h"
#include "devtools/basedriver/sample_database.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/pl_types.h"
#include "pl/core/pl_framework.h"
#include "pl/core/program_table.h"
#include "platform/gdi.h"
#include "platform/controls.h"
#include "platform/metafile.h"
#include "platform/profile.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "platform/modules.h"
#include "core/framework/input_and_timers.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/model/sketch.h"
#include "core/memory/global_handle.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/store/postgres/postgres_connection.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include "addins/quadrel/tests/program/benzene_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <vector>

namespace {

constexpr int32_t kMolField = 2;  // Root, ID, MOL, AMW, SMILES
constexpr int kHits = 20;

std::string BenzeneRecords(int count) { return quadrel_samples::BenzeneRecords(std::string(VOKA_SOURCE_ROOT) + "/testdata/molecules/nci-200.sdf", count); }

struct Col {
  const char* name;
  int field, width, height;
};

// A definition of the columns (by default the ID, the structure as a
// picture and the SMILES text), linked to the structure field MOL.
std::string Definition(std::vector<Col> cols = {{"ID", 1, 8, 128}, {"MOL", 2, 30, 1000}, {"SMILES", 4, 40, 128}}) {
  std::string d =
      "$QuadrelDef: \"\"\r\n$source: \"WINDOWS\"\r\n$version: 3\r\n$orient: 0\r\n$labels: 1\r\n"
      "$labels_fontsize: 100\r\n$labels_fontstyle: 0\r\n$labels_font: \"Arial\"\r\n$startrow: 0\r\n"
      "$startcol: 0\r\n$writequery: 0\r\n$rowformat: 0\r\n$rowheight: 1000\r\n$colwidth: 25\r\n"
      "$displayhierarchy: 0\r\n$displaycollabels: 0\r\n$rg_link: \"MOL\"\r\n$rg_prompt: 0\r\n"
      "$rg_train: 0\r\n$rg_footnotes: 0\r\n$rg_abbrev: 0\r\n$rg_includemappings: 0\r\n$rg_substdb: \"\"\r\n"
      "$substfootnote_fontsize: 80\r\n$substfootnote_fontstyle: 0\r\n$substfootnote_font: \"Arial\"\r\n"
      "$substfootnote_stdbond: 180\r\n$substfootnote_format: 2\r\n$rgroupcore_fontsize: 80\r\n"
      "$rgroupcore_fontstyle: 0\r\n$rgroupcore_font: \"Arial\"\r\n$rgroupcore_stdbond: 180\r\n"
      "$rgroupcore_format: 2\r\n$totcols: " + std::to_string(cols.size()) + "\r\n";
  for (size_t i = 0; i < cols.size(); ++i) {
    const Col& c = cols[i];
    d += "$col_no: " + std::to_string(i) + "\r\n$col_name: \"" + c.name + "\"\r\n$col_field: " +
         std::to_string(c.field) + "\r\n$col_label: \"" + c.name + "\"\r\n$col_width: " +
         std::to_string(c.width) + "\r\n$col_height: " + std::to_string(c.height) +
         "\r\n$col_format: 0\r\n$col_hlabels: 0\r\n$col_halign: 0\r\n$col_valign: 0\r\n$col_wrap: 0\r\n"
         "$col_nochiral: 0\r\n$col_repeat: 1\r\n$col_range: 0\r\n$col_fontsize: 100\r\n$col_fontstyle: 0\r\n"
         "$col_font: \"Arial\"\r\n$col_stdbond: 0\r\n";
  }
  return d;
}

using quadrel_samples::kBenzeneR1;

// Sets `key` of a definition's text to `value`; the key must be there.
std::function<void(const std::string&, const std::string&)> KeySetter(std::string* definition) {
  return [definition](const std::string& key, const std::string& value) {
    size_t at = definition->find(key);
    ASSERT_NE(at, std::string::npos) << key;
    definition->replace(at, definition->find("\r\n", at) - at, key + " " + value);
  };
}

// A program of the add-in's commands: CORE reads the molfile `core` (5169)
// and sets it as the R-group core (13006), answering 1 when it did; TABLE
// writes `xls` from the definition `sar` (13008) and answers its row
// count; LASTERROR gives 13001's message id.
std::string CoreTableProgram(const std::string& core, const std::string& xls, const std::string& sar,
                             int32_t structureField = kMolField) {
  return "stack 4096\nxil QUADREL.DLL 13000 13018\nproc MAIN 0 0\n  reserve 64\n  ret 0\n"
         "proc CORE 4 1 result int 4\n"
         "  reserve 4\n  pushs \"" + core + "\"\n  xcall 5169\n  storei 1 1\n"
         "  reserve 1\n  loadi 1 1\n  xcall 13006\n  storeb 1 5\n"
         "  loadb 1 5\n  btoi\n  storei 0 -19\n  ret 0\n"
         "proc TABLE 2 1 result int 4\n"
         "  reserve 4\n  pushi " + std::to_string(structureField) + "\n  pushs \"" + xls +
         "\"\n  pushs \"" + sar + "\"\n  xcall 13008\n  storei 0 -19\n  ret 0\n"
         "proc LASTERROR 3 1 result int 4\n"
         "  reserve 4\n  lea 1 4\n  xcall 13001\n  storei 0 -19\n  ret 0\n";
}

// The records of a worksheet: number and data, CONTINUE records joined to
// the record before them.
std::vector<std::pair<unsigned, std::string>> SheetRecords(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string sheet((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::pair<unsigned, std::string>> records;
  for (size_t at = 0; at + 4 <= sheet.size();) {
    unsigned number = static_cast<uint8_t>(sheet[at]) | static_cast<uint8_t>(sheet[at + 1]) << 8;
    unsigned length = static_cast<uint8_t>(sheet[at + 2]) | static_cast<uint8_t>(sheet[at + 3]) << 8;
    std::string data = sheet.substr(at + 4, length);
    if (number == 0x3C && !records.empty()) records.back().second += data;
    else records.emplace_back(number, data);
    at += 4 + length;
  }
  return records;
}

// Plays each picture (IMDATA) of the worksheet into a window; how many
// drew something. With a folder each is kept there as a PNG.
int PlayPictures(const std::string& file, const char* folder, const std::string& prefix) {
  int drawn = 0, n = 0;
  for (const auto& [number, data] : SheetRecords(file)) {
    if (number != 0x7F || data.size() < 8) continue;
    ++n;
    std::string bits = data.substr(8);
    // The metafile's own bits follow the picture header (four 16-bit
    // words: mapping mode, extents, handle).
    size_t start = bits.size() > 8 && bits[8] == 1 && bits[10] == 9 ? 8 : 0;
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(bits.size() - start),
                                     reinterpret_cast<const BYTE*>(bits.data() + start));
    if (mf == 0) continue;
    HWND window = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, 0, 0, 0, nullptr);
    UpdateWindow(window);
    HDC dc = GetDC(window);
    COLORREF background = GetPixel(dc, 1, 1);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, 320, 240, nullptr);
    PlayMetaFile(dc, mf);
    SetMapMode(dc, MM_TEXT);
    int ink = 0;
    for (int y = 0; y < 240; y += 2)
      for (int x = 0; x < 320; x += 2) ink += GetPixel(dc, x, y) != background;
    if (ink > 0) ++drawn;
    ReleaseDC(window, dc);
    if (folder != nullptr) VokaWriteWindowPng(window, (std::string(folder) + "/" + prefix + std::to_string(n) + ".png").c_str());
    DestroyWindow(window);
    DeleteMetaFile(mf);
  }
  return drawn;
}

class QuadrelInTheProgram : public BaseProgramTest {
 protected:
  // A database of the first kHits benzene records of the sample; empty
  // when it could not be made.
  std::string BenzeneDatabase() {
    std::string sd = Doc("benzenes.sdf");
    std::ofstream(sd) << BenzeneRecords(kHits);
    std::string db = Doc("benzenes.db");
    DSInit(10, nullptr);
    std::string error;
    if (MakeSampleDatabase(db, NciFields(), sd, 1, "Sample", &error) != 1) {
      ADD_FAILURE() << error;
      db.clear();
    }
    DSEnd();
    return db;
  }
  // Runs the PL function `name` of the loaded program; its integer result.
  int32_t Run(const char* name) {
    int32_t value = -12345;
    EXPECT_EQ(pl::CallPLIntFunctionByName(name, &value), 0) << name;
    return value;
  }
  // 13008 over a core with R1 and a new substituent database, the
  // definition's R-group settings changed by `settings`: the worksheet's
  // cells (xlrd) and the row count.
  void WriteSubstituentTable(const std::vector<std::pair<std::string, std::string>>& settings, std::string* cells,
                             int32_t* rows);
};

void QuadrelInTheProgram::WriteSubstituentTable(const std::vector<std::pair<std::string, std::string>>& settings,
                                               std::string* cells, int32_t* rows) {
  std::string sd = Doc("benzenes.sdf");
  std::ofstream(sd) << BenzeneRecords(kHits);
  std::string db = Doc("benzenes.db");
  std::string substituents = Doc("substituents.db");
  std::string none = Doc("none.sdf");
  std::ofstream(none) << "";
  DSInit(10, nullptr);
  std::string error;
  ASSERT_EQ(MakeSampleDatabase(db, NciFields(), sd, 1, "Sample", &error), 1) << error;
  ASSERT_EQ(MakeSampleDatabase(substituents,
                               {{"Abbreviation", 2, 0}, {"Substituent", 9, 0}, {"Footnote", 2, 0}, {"Name", 2, 0}},
                               none, 1, "Substituents", &error),
            1)
      << error;
  DSEnd();
  std::string core = Doc("core.mol");
  std::ofstream(core, std::ios::binary) << kBenzeneR1;
  std::string sar = Doc("substituents.sar");
  std::string definition =
      Definition({{"ID", 1, 8, 128}, {"R1_Abbreviation", 0, 15, 128}, {"R1_Name", 0, 15, 128}});
  auto set = KeySetter(&definition);
  set("$rg_train:", "1");
  set("$rg_footnotes:", "1");
  for (const auto& [key, value] : settings) set(key, value);
  set("$rg_substdb:", "\"" + substituents + "\"");
  std::ofstream(sar, std::ios::binary) << definition;
  std::string xls = Doc("substituents.xls");
  ASSERT_EQ(Start(db), 1);

  std::string program = CoreTableProgram(core, xls, sar);
  std::vector<uint8_t> bytes = plasm::Assemble(program, &error);
  ASSERT_FALSE(bytes.empty()) << error << "\n" << program;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sarsubst", bytes.data(), bytes.size()), 1);
  int32_t id = DSAlreadyOpen(db.c_str());
  ASSERT_GE(id, 1);
  ASSERT_EQ(DSPushDB(id), 1);
  ASSERT_EQ(Run("CORE"), 1);
  *rows = Run("TABLE");
  EXPECT_EQ(*rows, kHits) << "13001: " << Run("LASTERROR");
  int status = 0;
  *cells = XlsCells(xls, &status);
  EXPECT_EQ(status, 0) << *cells;
  DSPopDB();
  EXPECT_EQ(pl::UnloadPLProgram("sarsubst"), 1);
}

// 13008 from a PL program over the database's records, without a core:
// one row per hit.
TEST_F(QuadrelInTheProgram, TableOfTheHitsReadsBackRowByRow) {
  std::string db = BenzeneDatabase();
  ASSERT_FALSE(db.empty());
  std::string error;
  std::string sar = Doc("table.sar");
  std::ofstream(sar, std::ios::binary) << Definition();
  std::string xls = Doc("table.xls");
  ASSERT_EQ(Start(db), 1);

  // TABLE writes the table of the current list (13008) from the
  // definition file; LASTERROR gives 13001's message id.
  std::string program = "stack 4096\nxil QUADREL.DLL 13000 13018\nproc MAIN 0 0\n  reserve 64\n  ret 0\n"
                        "proc TABLE 2 1 result int 4\n"
                        "  reserve 4\n  pushi " + std::to_string(kMolField) + "\n  pushs \"" + xls +
                        "\"\n  pushs \"" + sar + "\"\n  xcall 13008\n  storei 0 -19\n  ret 0\n"
                        "proc LASTERROR 3 1 result int 4\n"
                        "  reserve 4\n  lea 1 4\n  xcall 13001\n  storei 0 -19\n  ret 0\n";
  std::vector<uint8_t> bytes = plasm::Assemble(program, &error);
  ASSERT_FALSE(bytes.empty()) << error << "\n" << program;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sartable", bytes.data(), bytes.size()), 1);

  // A PL program started from the form window runs with its database
  // current.
  int32_t id = DSAlreadyOpen(db.c_str());
  ASSERT_GE(id, 1);
  ASSERT_EQ(DSPushDB(id), 1);
  int32_t rows = Run("TABLE");
  EXPECT_EQ(rows, kHits) << "13001: " << Run("LASTERROR");

  int status = 0;
  std::string cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << cells;
  // The label row, then one row per hit with its ID and SMILES.
  EXPECT_NE(cells.find("0 0 text 'ID'"), std::string::npos) << cells;
  for (int row = 1; row <= kHits; ++row) {
    std::string prefix = std::to_string(row) + " 2 text '";
    EXPECT_NE(cells.find(prefix), std::string::npos) << "row " << row << "\n" << cells;
  }
  EXPECT_EQ(cells.find(std::to_string(kHits + 1) + " 2 text"), std::string::npos) << cells;
  // Each hit's structure (GetFieldMol of the program's core) is a picture:
  // one OBJ record (0x5D) per row.
  std::ifstream in(xls, std::ios::binary);
  std::string sheet((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int pictures = 0;
  for (size_t at = 0; at + 4 <= sheet.size();) {
    unsigned number = static_cast<uint8_t>(sheet[at]) | static_cast<uint8_t>(sheet[at + 1]) << 8;
    unsigned length = static_cast<uint8_t>(sheet[at + 2]) | static_cast<uint8_t>(sheet[at + 3]) << 8;
    if (number == 0x5D) ++pictures;
    at += 4 + length;
  }
  EXPECT_EQ(pictures, kHits);
  DSPopDB();
  EXPECT_EQ(pl::UnloadPLProgram("sartable"), 1);
}

// The core read from a molfile by the program (ReadSingleMolFile) and set
// with 13006: the table has R-group columns, one R1 formula and one R1
// picture per hit.
TEST_F(QuadrelInTheProgram, CoreWithR1FromAMolfileGivesRgroupColumns) {
  std::string db = BenzeneDatabase();
  ASSERT_FALSE(db.empty());
  std::string error;
  std::string core = Doc("core.mol");
  std::ofstream(core, std::ios::binary) << kBenzeneR1;
  std::string sar = Doc("rgroups.sar");
  std::ofstream(sar, std::ios::binary)
      << Definition({{"ID", 1, 8, 128}, {"R1_fmla", 0, 15, 128}, {"R1_substituent", 0, 15, 720}});
  std::string xls = Doc("rgroups.xls");
  ASSERT_EQ(Start(db), 1);

  // CORE reads the molfile (5169) and sets it as the core (13006): 1 when
  // both did, 2 when the file gave no sketch.
  std::string program = "stack 4096\nxil QUADREL.DLL 13000 13018\nproc MAIN 0 0\n  reserve 64\n  ret 0\n"
                        "proc CORE 4 1 result int 4\n"
                        "  reserve 4\n  pushs \"" + core + "\"\n  xcall 5169\n  storei 1 1\n"
                        "  reserve 1\n  loadi 1 1\n  xcall 13006\n  storeb 1 5\n"
                        "  loadi 1 1\n  pushi 0\n  eqi\n  jf SET\n  pushi 2\n  storei 0 -19\n  ret 0\n"
                        "SET:\n  loadb 1 5\n  btoi\n  storei 0 -19\n  ret 0\n"
                        "proc NOTAMOLFILE 5 1 result int 4\n"
                        "  reserve 4\n  pushs \"" + sar + "\"\n  xcall 5169\n  storei 0 -19\n  ret 0\n"
                        "proc TABLE 2 1 result int 4\n"
                        "  reserve 4\n  pushi " + std::to_string(kMolField) + "\n  pushs \"" + xls +
                        "\"\n  pushs \"" + sar + "\"\n  xcall 13008\n  storei 0 -19\n  ret 0\n"
                        "proc LASTERROR 3 1 result int 4\n"
                        "  reserve 4\n  lea 1 4\n  xcall 13001\n  storei 0 -19\n  ret 0\n";
  std::vector<uint8_t> bytes = plasm::Assemble(program, &error);
  ASSERT_FALSE(bytes.empty()) << error << "\n" << program;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sarcore", bytes.data(), bytes.size()), 1);
  // A file that is not a molfile gives no sketch.
  EXPECT_EQ(Run("NOTAMOLFILE"), 0);

  int32_t id = DSAlreadyOpen(db.c_str());
  ASSERT_GE(id, 1);
  ASSERT_EQ(DSPushDB(id), 1);
  ASSERT_EQ(Run("CORE"), 1) << "the core molfile is read and taken";
  int32_t rows = Run("TABLE");
  EXPECT_EQ(rows, kHits) << "13001: " << Run("LASTERROR");

  int status = 0;
  std::string cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << cells;
  EXPECT_NE(cells.find("0 1 text 'R1_fmla'"), std::string::npos) << cells;
  // Every hit has a phenyl ring: R1 is its substituent there, or "HX".
  for (int row = 1; row <= kHits; ++row) {
    size_t at = cells.find("\n" + std::to_string(row) + " 1 text '");
    ASSERT_NE(at, std::string::npos) << "row " << row << "\n" << cells;
    EXPECT_NE(cells[cells.find('\'', at) + 1], '\'') << "row " << row << " has an empty R1 formula";
  }
  // One R1 picture per hit whose R1 is not hydrogen alone.
  int pictures = 0, hydrogens = 0;
  for (const auto& [number, data] : SheetRecords(xls)) pictures += number == 0x5D;
  for (size_t at = cells.find(" 1 text 'HX'"); at != std::string::npos; at = cells.find(" 1 text 'HX'", at + 1))
    ++hydrogens;
  EXPECT_EQ(pictures + hydrogens, kHits) << cells;
  EXPECT_GT(pictures, 0);
  // Each picture draws its substituent (PNGs for a person with VOKA_PNG_DIR).
  EXPECT_EQ(PlayPictures(xls, std::getenv("VOKA_PNG_DIR"), "quadrel-r1-"), pictures);
  DSPopDB();
  EXPECT_EQ(pl::UnloadPLProgram("sarcore"), 1);
}

// A table with a substituent database of the program (empty, keyed by its
// abbreviation): the database opens and passes its checks, and each of its
// usable fields becomes a column of R1 beside the R-group's own.
TEST_F(QuadrelInTheProgram, SubstituentDatabaseAddsItsColumnsToTheTable) {
  std::string cells;
  int32_t rows = 0;
  WriteSubstituentTable({{"$rg_abbrev:", "1"}}, &cells, &rows);
  EXPECT_NE(cells.find("0 1 text 'R1_Abbreviation'"), std::string::npos) << cells;
  EXPECT_NE(cells.find("0 2 text 'R1_Name'"), std::string::npos) << cells;
  EXPECT_NE(cells.find("\n" + std::to_string(kHits) + " 0 number"), std::string::npos) << cells;
}

// Prompting for missing values: the Enter Value dialog asks for each new
// substituent's abbreviation and name; the first answers are their cells'
// texts, an empty abbreviation leaves the substituent's structure in its
// cell.
TEST_F(QuadrelInTheProgram, TheValuePromptIsAnsweredInTheExport) {
  std::vector<std::string> prompts;
  std::function<void(HWND)> answer = [&](HWND dlg) {
    char text[128] = "";
    GetDlgItemTextA(dlg, 189, text, sizeof text);
    prompts.emplace_back(text);
    bool first = std::count(prompts.begin(), prompts.end(), prompts.back()) == 1;
    bool name = prompts.back() == "Enter R1_Name:";
    SetDlgItemTextA(dlg, 188, !first ? "" : name ? "named" : "Q1");
    SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    VokaAgentWhenWindow("#32770", "Enter Value For Rgroup Substituent", answer);
  };
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Enter Value For Rgroup Substituent", answer);
  std::string cells;
  int32_t rows = 0;
  WriteSubstituentTable({{"$rg_abbrev:", "0"}, {"$rg_prompt:", "1"}}, &cells, &rows);
  ASSERT_GE(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], "Enter Substituent Abbreviation:");
  EXPECT_EQ(prompts[1], "Enter R1_Name:");
  EXPECT_NE(cells.find("\n1 1 text 'Q1'"), std::string::npos) << cells;
  EXPECT_NE(cells.find("\n1 2 text 'named'"), std::string::npos) << cells;
  // The other substituents were answered empty: their cells hold pictures
  // (the cell itself is blank under the picture).
  EXPECT_NE(cells.find("\n2 1 blank"), std::string::npos) << cells;
  EXPECT_EQ(rows, kHits);
}

// A search program's R-group query in the program over a local database:
// 13004 shows the Modified Query Structure dialog with its reasons and
// answers a modified copy, or -1 when the user cancels the query; "Do not
// display this dialog again" is kept in the profile, and afterwards 13004
// answers without the dialog; 13005 changes the query itself.
TEST_F(QuadrelInTheProgram, TheModifiedQueryIsConfirmedInItsDialog) {
  std::string sd = Doc("benzenes.sdf");
  std::ofstream(sd) << BenzeneRecords(5);
  std::string db = Doc("benzenes.db");
  DSInit(10, nullptr);
  std::string error;
  ASSERT_EQ(MakeSampleDatabase(db, NciFields(), sd, 1, "Sample", &error), 1) << error;
  DSEnd();
  std::string core = Doc("query.mol");
  std::ofstream(core, std::ios::binary) << kBenzeneR1;
  ASSERT_EQ(Start(db), 1);
  // READ reads the query (5169); CONFIRM runs 13004 and QUIET 13005 on it,
  // both without hydrogen R-groups and with substitution only at R-groups.
  std::string program = "stack 4096\nxil QUADREL.DLL 13000 13018\nproc MAIN 0 0\n  reserve 64\n  ret 0\n"
                        "proc READ 1 1 result int 4\n"
                        "  reserve 4\n  pushs \"" + core + "\"\n  xcall 5169\n  storei 1 1\n"
                        "  loadi 1 1\n  storei 0 -19\n  ret 0\n"
                        "proc CONFIRM 2 1 result int 4\n"
                        "  reserve 4\n  loadi 1 1\n  pushb 0\n  pushb 1\n  xcall 13004\n  storei 0 -19\n  ret 0\n"
                        "proc QUIET 3 1 result int 4\n"
                        "  reserve 1\n  loadi 1 1\n  pushb 0\n  pushb 1\n  xcall 13005\n  storeb 1 5\n"
                        "  loadb 1 5\n  btoi\n  storei 0 -19\n  ret 0\n";
  std::vector<uint8_t> bytes = plasm::Assemble(program, &error);
  ASSERT_FALSE(bytes.empty()) << error << "\n" << program;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sarquery", bytes.data(), bytes.size()), 1);
  int32_t id = DSAlreadyOpen(db.c_str());
  ASSERT_GE(id, 1);
  ASSERT_EQ(DSPushDB(id), 1);
  int32_t query = Run("READ");
  ASSERT_GT(query, 0);

  VokaTestAgentEnable(true);
  std::string reasons;
  int shown = 0;
  VokaAgentWhenWindow("#32770", "Modified Query Structure", [&](HWND dlg) {
    ++shown;
    char text[2048] = "";
    GetDlgItemTextA(dlg, 236, text, sizeof text);
    reasons = text;
    SendMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  int32_t copy = Run("CONFIRM");
  EXPECT_EQ(shown, 1);
  EXPECT_GT(copy, 0);
  EXPECT_NE(copy, query) << "a modified copy";
  EXPECT_NE(reasons.find("Explicit hydrogens have been added"), std::string::npos) << reasons;
  EXPECT_NE(reasons.find("replaced with A atoms"), std::string::npos) << reasons;

  // Not again, and cancel the query: -1, and the choice is kept.
  VokaAgentWhenWindow("#32770", "Modified Query Structure", [&](HWND dlg) {
    ++shown;
    CheckDlgButton(dlg, 238, BST_CHECKED);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(238, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dlg, 238)));
    SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(Run("CONFIRM"), -1);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(GetPrivateProfileInt("VOKA SAR Table 2.0", "DisplayModifiedQuery", 1, "VOKASAR.INI"), 0u);
  VokaAgentReset();
  EXPECT_GT(Run("CONFIRM"), 0) << "no dialog any more";
  EXPECT_EQ(shown, 2);
  for (const std::string& failure : VokaAgentFailureLog()) ADD_FAILURE() << failure;
  VokaTestAgentEnable(false);

  EXPECT_EQ(Run("QUIET"), 1);
  std::string written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path()))
    if (entry.path().filename() == "query.skc") written = entry.path().string();
  EXPECT_FALSE(written.empty()) << "the changed query is written as the sketch file \"query\"";
  DSPopDB();
  EXPECT_EQ(pl::UnloadPLProgram("sarquery"), 1);
}

// ---- The fixture of rgroup_cases.sdf: para and fused rings, substituents
// with hydrogens, data values written by another program -----------------

// Benzene with R1 and R2 para, as a molfile.
constexpr char kBenzeneR1R2[] =
    "\n  quadrel\n\n  8  8  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    1.4000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.2124    0.7000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.2124   -0.7000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.0000   -1.4000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -1.2124   -0.7000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -1.2124    0.7000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.0000    2.8000    0.0000 R#  0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.0000   -2.8000    0.0000 R#  0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  2  0\n  2  3  1  0\n  3  4  2  0\n  4  5  1  0\n  5  6  2  0\n  6  1  1  0\n"
    "  1  7  1  0\n  4  8  1  0\nM  RGP  2   7   1   8   2\nM  END\n";

constexpr int kCases = 14;

// The cell (row, column) of xls_cells.py's output as "<kind> <value>"; ""
// when the cell is empty.
std::string Cell(const std::string& cells, int row, int column) {
  std::string key = "\n" + std::to_string(row) + " " + std::to_string(column) + " ";
  size_t at = cells.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  return cells.substr(at, cells.find('\n', at) - at);
}

// The texts a Windows metafile draws (TEXTOUT and EXTTEXTOUT records).
std::string MetafileTexts(const std::string& bits) {
  std::string texts;
  auto word = [&](size_t at) {
    return at + 2 <= bits.size() ? static_cast<unsigned>(static_cast<uint8_t>(bits[at]) |
                                                         static_cast<uint8_t>(bits[at + 1]) << 8)
                                 : 0u;
  };
  size_t at = 18;  // the header
  while (at + 6 <= bits.size()) {
    size_t words = word(at) | static_cast<size_t>(word(at + 2)) << 16;
    unsigned function = word(at + 4);
    if (words < 3 || function == 0) break;
    size_t p = at + 6;
    if (function == 0x0521) {
      texts += bits.substr(p + 2, word(p)) + "|";
    } else if (function == 0x0A32) {
      unsigned count = word(p + 4), options = word(p + 6);
      texts += bits.substr(p + 8 + ((options & 6) ? 8 : 0), count) + "|";
    }
    at += words * 2;
  }
  return texts;
}

// The pictures of a worksheet: the (row, column) of each picture's anchor
// and the texts it draws.
std::vector<std::pair<std::pair<int, int>, std::string>> PictureTexts(const std::string& file) {
  std::vector<std::pair<std::pair<int, int>, std::string>> pictures;
  std::pair<int, int> anchor{-1, -1};
  for (const auto& [number, data] : SheetRecords(file)) {
    auto word = [&](size_t at) { return static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1]) << 8; };
    if (number == 0x5D && data.size() >= 16) anchor = {word(14), word(10)};
    if (number != 0x7F || data.size() < 8) continue;
    std::string bits = data.substr(8);
    size_t start = bits.size() > 8 && bits[8] == 1 && bits[10] == 9 ? 8 : 0;
    pictures.emplace_back(anchor, MetafileTexts(bits.substr(start)));
  }
  return pictures;
}

class RgroupCasesInTheProgram : public QuadrelInTheProgram {
 protected:
  // A database of the fixture's records, or of the SD text `records`.
  std::string CasesDatabase(const std::string& records = std::string()) {
    std::string db = Doc("cases.db");
    // A copy: the load leaves its log beside the file.
    std::string sd = Doc("rgroup_cases.sdf");
    if (records.empty()) {
      std::ifstream in(std::string(VOKA_SOURCE_ROOT) + "/addins/quadrel/tests/program/rgroup_cases.sdf",
                       std::ios::binary);
      std::ofstream(sd, std::ios::binary) << in.rdbuf();
    } else {
      std::ofstream(sd, std::ios::binary) << records;
    }
    DSInit(10, nullptr);
    std::string error;
    EXPECT_EQ(MakeSampleDatabase(db, NciFields(), sd, 1, "Sample", &error), 1) << error;
    DSEnd();
    return db;
  }
  // Starts the program on the fixture's database and loads the program of
  // CoreTableProgram for `core` (a molfile's text), the definition `sar`
  // and the worksheet `xls`, with the database current.
  void StartWith(const std::string& core, const std::string& definition, const std::string& xls,
                 const std::string& records = std::string()) {
    std::string db = CasesDatabase(records);
    std::string corePath = Doc("core.mol");
    std::ofstream(corePath, std::ios::binary) << core;
    std::string sar = Doc("cases.sar");
    std::ofstream(sar, std::ios::binary) << definition;
    ASSERT_EQ(Start(db), 1);
    std::string error;
    std::vector<uint8_t> bytes = plasm::Assemble(CoreTableProgram(corePath, xls, sar), &error);
    ASSERT_FALSE(bytes.empty()) << error;
    ASSERT_EQ(pl::LoadPLProgramFromBytes("sarcases", bytes.data(), bytes.size()), 1);
    loaded_ = true;
    int32_t id = DSAlreadyOpen(db.c_str());
    ASSERT_GE(id, 1);
    ASSERT_EQ(DSPushDB(id), 1);
    pushed_ = true;
  }
  void TearDown() override {
    if (pushed_) DSPopDB();
    if (loaded_) {
      EXPECT_EQ(pl::UnloadPLProgram("sarcases"), 1);
    }
    QuadrelInTheProgram::TearDown();
  }
  // The two R-group formulas of each row, as a sorted pair.
  static std::pair<std::string, std::string> Formulas(const std::string& cells, int row) {
    std::string a = Cell(cells, row, 1), b = Cell(cells, row, 2);
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
  }
  bool loaded_ = false, pushed_ = false;
};

// The real numbers of another program's SD file are written as they are
// stored: no rounding to six digits on the way.
TEST_F(RgroupCasesInTheProgram, RealColumnsShowTheStoredNumbers) {
  std::string xls = Doc("reals.xls");
  StartWith(kBenzeneR1, Definition({{"ID", 1, 8, 128}, {"AMW", 3, 12, 128}}), xls);
  int32_t rows = Run("TABLE");
  EXPECT_EQ(rows, kCases) << "13001: " << Run("LASTERROR");
  int status = 0;
  std::string cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << cells;
  const std::pair<int, const char*> expected[] = {
      {1, "number 1234567.891"}, {2, "number 170.3348"}, {4, "number 128.17052"}, {10, "number 122.12344"}};
  for (const auto& [row, value] : expected) EXPECT_EQ(Cell(cells, row, 1), value) << "row " << row << "\n" << cells;
}

// A structure column and R1's pictures with hydrogen labels "Terminal
// atoms": every terminal atom shows its hydrogens (CH3, OH, NH2), ring
// atoms none.
TEST_F(RgroupCasesInTheProgram, TerminalAtomsShowTheirHydrogensInThePictures) {
  std::string definition = Definition({{"ID", 1, 8, 128}, {"MOL", 2, 30, 1000}, {"R1_substituent", 0, 15, 720}});
  for (size_t at = 0; (at = definition.find("$col_hlabels: 0", at)) != std::string::npos;)
    definition.replace(at, 15, "$col_hlabels: 2");
  std::string xls = Doc("hydrogens.xls");
  StartWith(kBenzeneR1, definition, xls);
  ASSERT_EQ(Run("CORE"), 1);
  int32_t rows = Run("TABLE");
  EXPECT_EQ(rows, kCases) << "13001: " << Run("LASTERROR");
  std::map<std::pair<int, int>, std::string> texts;
  for (const auto& [anchor, text] : PictureTexts(xls)) texts[anchor] = text;
  auto hydrogens = [&](int row, int column) {
    const std::string& t = texts[{row, column}];
    return t.find('H') != std::string::npos;
  };
  // The structures: chlorotoluene, toluene, phenol, benzoic acid and
  // benzamide have a terminal CH3, OH or NH2; benzene, naphthalene and
  // chlorobenzene have no hydrogen to show.
  for (int row : {1, 6, 9, 10, 11}) EXPECT_TRUE(hydrogens(row, 1)) << "MOL of row " << row << ": " << texts[{row, 1}];
  for (int row : {4, 7, 8}) EXPECT_FALSE(hydrogens(row, 1)) << "MOL of row " << row << ": " << texts[{row, 1}];
  // R1: CH3 of toluene, OH of phenol, COOH and CONH2.
  for (int row : {6, 9, 10, 11}) EXPECT_TRUE(hydrogens(row, 2)) << "R1 of row " << row << ": " << texts[{row, 2}];
  EXPECT_GT(PlayPictures(xls, std::getenv("VOKA_PNG_DIR"), "quadrel-hydrogens-"), 0);
}

// Benzene with R1 and R2 para over plain and fused rings: the core is
// mapped where it stands alone (the phenyl of 2-phenylnaphtho[2,3-d]-
// thiazole and 2-phenylbenzothiazole, whatever their atom order, not
// their benzo rings), a ring fused to the core where it stands nowhere
// alone is one substituent with both its core atoms (naphthalene,
// tetralin), and every formula keeps its attachment atoms X, the
// hydrogen's "HX" as the others.
TEST_F(RgroupCasesInTheProgram, TheCoreIsMappedWhereItStandsAlone) {
  std::string xls = Doc("para.xls");
  StartWith(kBenzeneR1R2,
            Definition({{"ID", 1, 8, 128}, {"R1_fmla", 0, 15, 128}, {"R2_fmla", 0, 15, 128},
                        {"unmapped_groups", 0, 10, 128}}),
            xls);
  ASSERT_EQ(Run("CORE"), 1);
  int32_t rows = Run("TABLE");
  EXPECT_EQ(rows, kCases) << "13001: " << Run("LASTERROR");
  int status = 0;
  std::string cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << cells;
  const struct {
    int row;
    const char *a, *b;
  } expected[] = {
      {1, "CH3X", "ClX"},      {2, "C11H6NSX", "HX"}, {3, "C7H4NSX", "HX"}, {4, "C4H4X2", "HX"},
      {5, "C4H8X2", "HX"},     {6, "CH3X", "HX"},     {7, "HX", "HX"},      {8, "ClX", "HX"},
      {9, "HOX", "HX"},        {10, "CHO2X", "HX"},   {11, "CH2NOX", "HX"},  {12, "C11H6NSX", "HX"},
      {13, "C11H6NSX", "HX"},  {14, "C7H4NSX", "HX"},
  };
  for (const auto& e : expected) {
    std::string a = std::string("text '") + e.a + "'", b = std::string("text '") + e.b + "'";
    EXPECT_EQ(Formulas(cells, e.row), std::make_pair(std::min(a, b), std::max(a, b))) << "row " << e.row << "\n"
                                                                                      << cells;
    EXPECT_EQ(Cell(cells, e.row, 3), "text 'No'") << "row " << e.row << " has every atom in a column";
  }
}

// "StripXFromFormulae" leaves the attachment atoms out of every formula,
// the hydrogen's included.
TEST_F(RgroupCasesInTheProgram, StrippedFormulaeHaveNoX) {
  WritePrivateProfileString("VOKA SAR Table 2.0", "StripXFromFormulae", "1", "VOKASAR.INI");
  std::string xls = Doc("stripped.xls");
  StartWith(kBenzeneR1R2, Definition({{"ID", 1, 8, 128}, {"R1_fmla", 0, 15, 128}, {"R2_fmla", 0, 15, 128}}), xls);
  ASSERT_EQ(Run("CORE"), 1);
  EXPECT_EQ(Run("TABLE"), kCases) << "13001: " << Run("LASTERROR");
  int status = 0;
  std::string cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << cells;
  EXPECT_EQ(Formulas(cells, 1), std::make_pair(std::string("text 'CH3'"), std::string("text 'Cl'"))) << cells;
  EXPECT_EQ(Formulas(cells, 4), std::make_pair(std::string("text 'C4H4'"), std::string("text 'H'"))) << cells;
  EXPECT_EQ(Formulas(cells, 7), std::make_pair(std::string("text 'H'"), std::string("text 'H'"))) << cells;
}

// 13008 says why it wrote nothing: a worksheet in a folder that does not
// exist cannot be created (8003), nor read a definition file that is not
// there (8003), nor a table made over a field that is not a structure
// field (8157); none answers rows or leaves a file behind.
TEST_F(RgroupCasesInTheProgram, FailuresOfTheTableCommandAreAnswered) {
  std::string missingFolder = Doc("no-such-folder/table.xls");
  StartWith(kBenzeneR1, Definition({{"ID", 1, 8, 128}}), missingFolder);
  EXPECT_EQ(Run("TABLE"), 0);
  EXPECT_EQ(Run("LASTERROR"), 8003);

  // The same program over a definition file that is not there.
  ASSERT_EQ(pl::UnloadPLProgram("sarcases"), 1);
  std::string xls = Doc("nodefinition.xls");
  std::string error;
  std::vector<uint8_t> bytes =
      plasm::Assemble(CoreTableProgram(Doc("core.mol"), xls, Doc("no-such-definition.sar")), &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sarcases", bytes.data(), bytes.size()), 1);
  EXPECT_EQ(Run("TABLE"), 0);
  EXPECT_EQ(Run("LASTERROR"), 8003);
  EXPECT_FALSE(std::ifstream(xls).good()) << "no worksheet is written";

  // A structure field that is the integer field ID, or no field at all:
  // refused with 8157 before anything is written.
  for (int32_t field : {1, 99}) {
    ASSERT_EQ(pl::UnloadPLProgram("sarcases"), 1);
    std::string sar = Doc("cases.sar");
    bytes = plasm::Assemble(CoreTableProgram(Doc("core.mol"), xls, sar, field), &error);
    ASSERT_FALSE(bytes.empty()) << error;
    ASSERT_EQ(pl::LoadPLProgramFromBytes("sarcases", bytes.data(), bytes.size()), 1);
    EXPECT_EQ(Run("TABLE"), 0) << "field " << field;
    EXPECT_EQ(Run("LASTERROR"), 8157) << "field " << field;
    EXPECT_FALSE(std::ifstream(xls).good()) << "field " << field << ": no worksheet is written";
  }
}

// A salt and a hydrochloride: no mapping of the para core accounts for
// the ions, so none is complete; the row shows the mapping whose columns
// hold the substituents (CH3 and Cl, CH3 and H), not one that puts the
// attachment points where the ring has hydrogens, and says that groups
// are unmapped.
TEST_F(RgroupCasesInTheProgram, ASaltShowsTheMappingThatHoldsItsSubstituents) {
  auto atom = [](double x, double y, const char* symbol) {
    char line[80];
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n", x, y, 0.0,
                  symbol);
    return std::string(line);
  };
  const std::string ring = atom(-1.7320, 1.0, "C") + atom(-0.8660, 0.5, "C") + atom(0.0, 1.0, "C") +
                           atom(0.8660, 0.5, "C") + atom(0.8660, -0.5, "C");
  const std::string ringBonds = "  1  2  1  0\n  2  3  2  0\n  3  4  1  0\n  4  5  2  0\n";
  auto record = [](const std::string& name, const std::string& counts, const std::string& atoms,
                   const std::string& bonds, int id) {
    return name + "\n  quadrel\n\n" + counts + "  0  0  0  0  0  0  0  0999 V2000\n" + atoms + bonds +
           "M  END\n> <ID>\n" + std::to_string(id) + "\n\n$$$$\n";
  };
  const std::string records =
      // 4-chlorotoluene with sodium chloride.
      record("salt", " 10  8", ring + atom(1.7321, -1.0, "Cl") + atom(0.0, -1.0, "C") + atom(-0.8660, -0.5, "C") +
                                 atom(3.0, 0.0, "Na") + atom(3.0, -1.0, "Cl"),
             ringBonds + "  5  6  1  0\n  5  7  1  0\n  7  8  2  0\n  8  2  1  0\n", 1) +
      // Toluene hydrochloride.
      record("hydrochloride", "  8  7", ring + atom(0.0, -1.0, "C") + atom(-0.8660, -0.5, "C") + atom(3.0, 0.0, "Cl"),
             ringBonds + "  5  6  1  0\n  6  7  2  0\n  7  2  1  0\n", 2);
  std::string xls = Doc("salts.xls");
  StartWith(kBenzeneR1R2,
            Definition({{"ID", 1, 8, 128}, {"R1_fmla", 0, 15, 128}, {"R2_fmla", 0, 15, 128},
                        {"unmapped_groups", 0, 10, 128}}),
            xls, records);
  ASSERT_EQ(Run("CORE"), 1);
  EXPECT_EQ(Run("TABLE"), 2) << "13001: " << Run("LASTERROR");
  int status = 0;
  std::string cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << cells;
  EXPECT_EQ(Formulas(cells, 1), std::make_pair(std::string("text 'CH3X'"), std::string("text 'ClX'"))) << cells;
  EXPECT_EQ(Formulas(cells, 2), std::make_pair(std::string("text 'CH3X'"), std::string("text 'HX'"))) << cells;
  EXPECT_EQ(Cell(cells, 1, 3), "text 'Yes'") << cells;
  EXPECT_EQ(Cell(cells, 2, 3), "text 'Yes'") << cells;
}

// Record `n` (from 1) of an SD file of the source tree, with its "$$$$"
// line.
std::string SdRecord(const std::string& file, int n) {
  std::ifstream in(std::string(VOKA_SOURCE_ROOT) + "/" + file);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  size_t at = 0;
  for (int k = 1; k < n; ++k) at = text.find("$$$$\n", at) + 5;
  return text.substr(at, text.find("$$$$\n", at) + 5 - at);
}

std::string NciRecord(int n) { return SdRecord("testdata/molecules/nci-200.sdf", n); }

// A ring fused to the core is one substituent that holds the core atom it
// closes on as an X atom, whichever of the two comes first in the hit's
// atoms: 7-chloroquinolin-4-amine and piperonal oxime each give a complete
// row with the fused ring in one column and the other substituent (Cl,
// the oxime) in the other.
TEST_F(RgroupCasesInTheProgram, AFusedRingIsCutTheSameWhicheverCoreAtomComesFirst) {
  std::string xls = Doc("fusedorder.xls");
  StartWith(kBenzeneR1R2,
            Definition({{"ID", 1, 8, 128}, {"R1_fmla", 0, 15, 128}, {"R2_fmla", 0, 15, 128},
                        {"unmapped_groups", 0, 10, 128}}),
            xls, NciRecord(13) + NciRecord(79));
  ASSERT_EQ(Run("CORE"), 1);
  EXPECT_EQ(Run("TABLE"), 2) << "13001: " << Run("LASTERROR");
  int status = 0;
  std::string cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << cells;
  EXPECT_EQ(Formulas(cells, 1), std::make_pair(std::string("text 'C3H4N2X2'"), std::string("text 'ClX'"))) << cells;
  EXPECT_EQ(Formulas(cells, 2), std::make_pair(std::string("text 'CH2NOX'"), std::string("text 'CH2O2X2'")))
      << cells;
  EXPECT_EQ(Cell(cells, 1, 3), "text 'No'") << cells;
  EXPECT_EQ(Cell(cells, 2, 3), "text 'No'") << cells;
}

// A ring fused to the core (naphthalene, tetralin) is one substituent
// that holds both its core atoms as X atoms: the consumed one is drawn as
// a plain X, with no isotope mark before it.
TEST_F(RgroupCasesInTheProgram, ConsumedCoreAtomsAreDrawnAsPlainX) {
  std::string xls = Doc("fused.xls");
  StartWith(kBenzeneR1R2,
            Definition({{"ID", 1, 8, 128}, {"R1_substituent", 0, 15, 720}, {"R2_substituent", 0, 15, 720}}), xls);
  ASSERT_EQ(Run("CORE"), 1);
  EXPECT_EQ(Run("TABLE"), kCases) << "13001: " << Run("LASTERROR");
  int fused = 0;
  for (const auto& [anchor, text] : PictureTexts(xls)) {
    if (anchor.first != 4 && anchor.first != 5) continue;  // naphthalene, tetralin
    EXPECT_EQ(("|" + text).find("|0|"), std::string::npos) << "row " << anchor.first << ": " << text;
    if (text.find("X|") != std::string::npos) ++fused;
  }
  EXPECT_GE(fused, 2) << "each fused ring's picture draws its consumed core atom";
}

// The atoms other than H and X of a formula text ("C11H6NSX" gives 13).
int HeavyAtoms(const std::string& formula) {
  int count = 0;
  for (size_t i = 0; i < formula.size();) {
    size_t symbol = i++;
    while (i < formula.size() && std::islower(static_cast<unsigned char>(formula[i]))) ++i;
    std::string element = formula.substr(symbol, i - symbol);
    size_t digits = i;
    while (i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i]))) ++i;
    int n = i > digits ? std::stoi(formula.substr(digits, i - digits)) : 1;
    if (element != "H" && element != "X") count += n;
  }
  return count;
}

// With every mapping written ("All"), a row that says no group is unmapped
// has every atom of its hit in a column: the core's six and its
// substituents' own. A mapping onto a benzo ring that cuts a substituent's
// ring off says so.
TEST_F(RgroupCasesInTheProgram, ARowIsCompleteOnlyWithEveryAtomInAColumn) {
  std::string definition = Definition({{"ID", 1, 8, 128}, {"R1_fmla", 0, 15, 128}, {"R2_fmla", 0, 15, 128},
                                       {"unmapped_groups", 0, 10, 128}});
  KeySetter(&definition)("$rg_includemappings:", "2");
  std::string xls = Doc("all.xls");
  StartWith(kBenzeneR1R2, definition, xls);
  ASSERT_EQ(Run("CORE"), 1);
  int32_t rows = Run("TABLE");
  ASSERT_GT(rows, kCases) << "13001: " << Run("LASTERROR");
  int status = 0;
  std::string cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0);
  const int heavy[kCases + 1] = {0, 8, 19, 15, 10, 10, 7, 6, 7, 7, 9, 9, 19, 19, 15};
  int complete = 0;
  for (int row = 1; row <= rows; ++row) {
    std::string id = Cell(cells, row, 0);
    if (id.rfind("number ", 0) != 0 || Cell(cells, row, 3) != "text 'No'") continue;
    int record = std::stoi(id.substr(7));
    ASSERT_TRUE(record >= 1 && record <= kCases) << id;
    auto formula = [&](int column) {
      std::string c = Cell(cells, row, column);
      return c.size() > 7 ? c.substr(6, c.size() - 7) : std::string();
    };
    EXPECT_EQ(6 + HeavyAtoms(formula(1)) + HeavyAtoms(formula(2)), heavy[record])
        << "row " << row << " of record " << record << ": " << formula(1) << ", " << formula(2);
    ++complete;
  }
  EXPECT_GE(complete, kCases);
}

// The molfile of record `id` of the fixture.
std::string CaseMolfile(int id) {
  std::string record = SdRecord("addins/quadrel/tests/program/rgroup_cases.sdf", id);
  return record.substr(0, record.find("M  END") + 6) + "\n";
}

// Toluene, benzene and chlorobenzene each in a record of their own, below
// the top level (Samples>Structure), and phenol as the record of
// toluene's second sample: every row shows its own structure's R1.
TEST_F(RgroupCasesInTheProgram, ALinkedStructureBelowTheTopLevelIsDecomposedPerEntry) {
  ASSERT_EQ(Start(Database("home.db")), 1);
  std::string db = Doc("samples.db");
  int32_t h = WSCreateOpen(db.c_str(), nullptr);
  ASSERT_GE(h, 0);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateAddField(h, "Samples", 8, 0, 0, -1), 2);
  ASSERT_EQ(WSCreateAddField(h, "Structure", 9, 0, 2, -1), 3);
  ASSERT_EQ(WSCreateClose(h), 1);
  int32_t id = DSOpen(db.c_str());
  ASSERT_GE(id, 1);
  ASSERT_EQ(DSPushDB(id), 1);
  pushed_ = true;
  const std::vector<std::vector<int>> records = {{6, 9}, {7}, {8}};  // toluene and phenol, benzene, chlorobenzene
  for (size_t r = 0; r < records.size(); ++r) {
    ASSERT_EQ(DSSetCursorContext(0), 1);
    ASSERT_EQ(DSNewEntry(), 1);
    int32_t key = static_cast<int32_t>(r + 1);
    ASSERT_EQ(DSPutField(1, &key, sizeof key), 1);
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    for (int molecule : records[r]) {
      ASSERT_EQ(DSSetCursorContext(2), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      std::string text = CaseMolfile(molecule);
      FILE* f = fmemopen(text.data(), text.size(), "r");
      Sketch* s = f != nullptr ? ReadMolfileStream(f, 0) : nullptr;
      if (f != nullptr) std::fclose(f);
      ASSERT_NE(s, nullptr) << molecule;
      EXPECT_EQ(DSPutField(3, s, -1), 1);
      DisposeSketch(s);
      ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    }
  }
  DSEndUpdate(0);
  char path[256] = "";
  DSGetPathName(path, sizeof path, 3);

  std::string definition = Definition({{"ID", 1, 8, 128}, {"R1_fmla", 0, 15, 128}});
  KeySetter(&definition)("$rg_link:", std::string("\"") + path + "\"");
  std::string sar = Doc("samples.sar");
  std::ofstream(sar, std::ios::binary) << definition;
  std::string core = Doc("core.mol");
  std::ofstream(core, std::ios::binary) << kBenzeneR1;
  std::string xls = Doc("samples.xls");
  std::string program = CoreTableProgram(core, xls, sar);
  program.replace(program.find("pushi " + std::to_string(kMolField)), 7, "pushi 3");
  std::string error;
  std::vector<uint8_t> bytes = plasm::Assemble(program, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sarcases", bytes.data(), bytes.size()), 1);
  loaded_ = true;
  ASSERT_EQ(Run("CORE"), 1);
  EXPECT_EQ(Run("TABLE"), 4) << "13001: " << Run("LASTERROR");
  int status = 0;
  std::string cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << cells;
  EXPECT_EQ(Cell(cells, 1, 1), "text 'CH3X'") << cells;
  EXPECT_EQ(Cell(cells, 2, 1), "text 'HOX'") << "the record's second sample\n" << cells;
  EXPECT_EQ(Cell(cells, 3, 1), "text 'HX'") << cells;
  EXPECT_EQ(Cell(cells, 4, 1), "text 'ClX'") << cells;
  DSPopDB();
  pushed_ = false;
  DSClose(id);
}

// Esc seen by the decomposition of a record ends the export after that
// record, as Esc seen anywhere else does: the count is negative and every
// record before it has its row.
int g_mappings = 0, g_escAtMapping = 0;
void EscAtAMapping(XILArgs* record, int32_t number) {
  if (static_cast<int16_t>(number) == 8102 && ++g_mappings == g_escAtMapping) QELSetInterrupt();
  XILCallbackFunction(record, number);
}

TEST_F(RgroupCasesInTheProgram, EscDuringTheDecompositionEndsTheExportAfterThatRecord) {
  std::string xls = Doc("interrupted.xls");
  std::string definition = Definition({{"ID", 1, 8, 128}, {"R1_fmla", 0, 15, 128}});
  StartWith(kBenzeneR1, definition, xls);
  ASSERT_EQ(Run("CORE"), 1);
  // 13008 as the program calls it, with the host's calls passing through
  // a callback that presses Esc just before the decomposition asks.
  HMODULE module = LoadLibraryA("QUADREL.DLL");
  ASSERT_NE(module, HMODULE(0));
  auto entry = reinterpret_cast<XILDispatcherProcType>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "XILDispatcherProc")));
  ASSERT_NE(entry, nullptr);
  g_mappings = 0;
  g_escAtMapping = 5;
  int32_t field = kMolField, rows = 0;
  std::string sar = Doc("cases.sar");
  XILArgs call{};
  call.args[0] = &field;
  call.args[1] = xls.data();
  call.args[2] = sar.data();
  call.result = &rows;
  entry(8, &call, EscAtAMapping);
  FreeLibrary(module);
  ASSERT_GE(g_mappings, g_escAtMapping);
  EXPECT_LT(rows, 0) << "an interrupted table answers a negative count";
  EXPECT_GT(-rows, 0);
  EXPECT_LT(-rows, kCases) << "the export stopped";
  int status = 0;
  std::string cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << cells;
  EXPECT_NE(Cell(cells, -rows, 0), "") << cells;
  EXPECT_EQ(Cell(cells, -rows + 1, 0), "") << cells;
  // The next export is not interrupted.
  EXPECT_EQ(Run("TABLE"), kCases) << "13001: " << Run("LASTERROR");
}

// The Rgroup Options page over the program's databases (13009): a
// substituent database that cannot take new substituents (read-only)
// switches "Add new substituents to database" off, a writable one on.
TEST_F(RgroupCasesInTheProgram, AddNewSubstituentsFollowsWhetherTheDatabaseIsWritable) {
  std::string none = Doc("none.sdf");
  std::ofstream(none) << "";
  std::string writable = Doc("substituents.db"), readOnly = Doc("readonly.db");
  DSInit(10, nullptr);
  std::string error;
  for (const std::string& path : {writable, readOnly})
    ASSERT_EQ(MakeSampleDatabase(path, {{"Abbreviation", 2, 0}, {"Substituent", 9, 0}, {"Footnote", 2, 0}}, none, 1,
                                 "Substituents", &error),
              1)
        << error;
  DSEnd();
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  std::string xls = Doc("options.xls");
  StartWith(kBenzeneR1, Definition({{"ID", 1, 8, 128}, {"R1_fmla", 0, 15, 128}}), xls);
  ASSERT_EQ(Run("CORE"), 1);
  std::string program = CoreTableProgram(Doc("core.mol"), xls, Doc("cases.sar"));
  program.replace(program.find("xcall 13008"), 11, "xcall 13009");
  std::vector<uint8_t> bytes = plasm::Assemble(program, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_EQ(pl::UnloadPLProgram("sarcases"), 1);
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sarcases", bytes.data(), bytes.size()), 1);
  ASSERT_EQ(Run("CORE"), 1);

  bool typedAddOn = false, readOnlyAddOn = true, readOnlyAddChecked = true, writableAddOn = false;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Define Structure-Activity Table", [&](HWND dlg) {
    auto page = [dlg] {
      for (const VokaWindowInfo& child : VokaAgentListWindows(dlg))
        if (GetDlgItem(child.hwnd, IDOK) != 0 && IsWindowVisible(child.hwnd)) return child.hwnd;
      return HWND(0);
    };
    auto path = [page](const std::string& text) {
      SetDlgItemTextA(page(), 179, text.c_str());
      SendMessageA(page(), WM_COMMAND, MAKEWPARAM(179, EN_KILLFOCUS), static_cast<LPARAM>(GetDlgItem(page(), 179)));
    };
    VokaAgentAddStep([] {
      VokaAgentKey(VK_MENU, true);
      VokaAgentKey('O', true);
      VokaAgentKey('O', false);
      VokaAgentKey(VK_MENU, false);
    });
    VokaAgentAddStep([&, page, path] {
      path(writable);
      typedAddOn = IsWindowEnabled(GetDlgItem(page(), 168));
      CheckDlgButton(page(), 168, BST_CHECKED);
      path(readOnly);
      readOnlyAddOn = IsWindowEnabled(GetDlgItem(page(), 168));
      readOnlyAddChecked = IsDlgButtonChecked(page(), 168) == BST_CHECKED;
      path(writable);
      writableAddOn = IsWindowEnabled(GetDlgItem(page(), 168));
      PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
  });
  EXPECT_EQ(Run("TABLE"), 0) << "cancelled";
  VokaAgentReset();
  EXPECT_TRUE(typedAddOn);
  EXPECT_FALSE(readOnlyAddOn);
  EXPECT_FALSE(readOnlyAddChecked);
  EXPECT_TRUE(writableAddOn);
  chmod(readOnly.c_str(), 0644);
}

#ifdef VOKA_BASE_STARTUP_DIR
// The PL module QUADREL as the program installs it: loaded from the
// start-up folder at start, its routines run through CallPLRoutine (57)
// as the add-in runs them.
class QuadrelModuleInTheProgram : public QuadrelInTheProgram {
 protected:
  void SetUp() override {
    QuadrelInTheProgram::SetUp();
    pl::PLSetProfileStringForTest("VOKA/PL", "BasePLStartup", VOKA_BASE_STARTUP_DIR);
  }
  // A database of the benzene hits, each `copies` times, and an empty
  // substituent database of the three fields the add-in uses (and `extra`).
  void MakeBenzenesAndSubstituentDb(const std::string& db, const std::string& substituents, int copies,
                                    const std::vector<SampleField>& extra = {}) {
    std::string sd = Doc("benzenes.sdf");
    std::ofstream(sd) << BenzeneRecords(kHits);
    std::string none = Doc("none.sdf");
    std::ofstream(none) << "";
    DSInit(10, nullptr);
    std::string error;
    ASSERT_EQ(MakeSampleDatabase(db, NciFields(), sd, copies, "Sample", &error), 1) << error;
    std::vector<SampleField> fields = {{"Abbreviation", 2, 0}, {"Substituent", 9, 0}, {"Footnote", 2, 0}};
    fields.insert(fields.end(), extra.begin(), extra.end());
    ASSERT_EQ(MakeSampleDatabase(substituents, fields, none, 1, "Substituents", &error),
              1)
        << error;
    DSEnd();
  }
  // Runs `routine` of QUADREL through 57 from a program of the test with
  // `path` as its argument: the text the routine left, or "FALSE".
  std::string CallRoutine(const std::string& routine, const std::string& path) {
    std::string program = "stack 4096\nproc MAIN 0 0\n  ret 0\n"
                          "proc CALL 1 1 result string 256\n  reserve 260\n  pushs \"" + path +
                          "\"\n  stores 256 0 1\n  xres CallPLRoutine\n  pushs \"QUADREL\"\n  pushs \"" + routine +
                          "\"\n  pushi 256\n  lea 0 1\n  xcall CallPLRoutine\n  jf FAIL\n"
                          "  refv 256 0 1\n  stores 256 0 -271\n  ret 0\n"
                          "FAIL:\n  pushs \"FALSE\"\n  stores 256 0 -271\n  ret 0\n";
    std::string error;
    std::vector<uint8_t> bytes = plasm::Assemble(program, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    EXPECT_EQ(pl::LoadPLProgramFromBytes("quadcall", bytes.data(), bytes.size()), 1);
    char text[256] = "";
    EXPECT_EQ(pl::CallPLFunctionWithText("quadcall", "CALL", text, sizeof text), 0);
    EXPECT_EQ(pl::UnloadPLProgram("quadcall"), 1);
    return text;
  }
  // The top-level field names of a database file, its key field's name
  // and its number of records ("" and -1 when it does not open).
  struct Shape {
    std::vector<std::string> fields;
    std::string key;
    int32_t records = -1;
  };
  static Shape ShapeOf(const std::string& path) {
    Shape shape;
    int32_t id = DSOpen(path.c_str());
    if (id < 1) return shape;
    DSPushDB(id);
    for (int32_t f = 1; f < DSGetFieldTot(); ++f) {
      char name[64] = "";
      DSGetFieldName(name, f);
      shape.fields.push_back(name);
    }
    int32_t key = -1;
    if (DSKeyField(&key) == 1 && key >= 1) {
      char name[64] = "";
      DSGetFieldName(name, key);
      shape.key = name;
    }
    shape.records = DSGetCursorTot(0);
    DSPopDB();
    DSClose(id);
    return shape;
  }
};

TEST_F(QuadrelModuleInTheProgram, TheTemplateRoutineWritesAnEmptySubstituentDatabase) {
  std::string home = Database("home.db");
  ASSERT_EQ(Start(home), 1);
  ASSERT_GE(pl::FindPLProgram("QUADREL"), 0) << "the start-up folder's module is loaded";
  int32_t id = DSAlreadyOpen(home.c_str());
  ASSERT_GE(id, 1);
  ASSERT_EQ(DSPushDB(id), 1);
  // A temporary name as the add-in makes it, not ending in ".db".
  std::string path = Doc("VOKA0001.tmp");
  std::ofstream(path) << "";
  EXPECT_EQ(CallRoutine("QEL_CreateTemplateSubstDb", path), path);
  EXPECT_EQ(DSGetCurDBID(), id) << "the active database is active again";
  DSPopDB();
  Shape shape = ShapeOf(path);
  EXPECT_EQ(shape.fields, (std::vector<std::string>{"Abbreviation", "Substituent", "Footnote"}));
  EXPECT_EQ(shape.key, "Abbreviation");
  EXPECT_EQ(shape.records, 0);
  // The template itself is untouched and can be copied again.
  std::string again = Doc("VOKA0002.tmp");
  EXPECT_EQ(CallRoutine("QEL_CreateTemplateSubstDb", again), again);
  EXPECT_EQ(ShapeOf(again).records, 0);
}

TEST_F(QuadrelModuleInTheProgram, TheActiveDatabaseIsCopiedWithoutItsRecords) {
  std::string db = BenzeneDatabase();
  ASSERT_FALSE(db.empty());
  std::string error;
  ASSERT_EQ(Start(db), 1);
  int32_t id = DSAlreadyOpen(db.c_str());
  ASSERT_GE(id, 1);
  ASSERT_EQ(DSPushDB(id), 1);
  std::string path = Doc("VOKA0003.tmp");
  std::ofstream(path) << "";
  EXPECT_EQ(CallRoutine("QEL_CreateDbFromActiveDb", path), path);
  EXPECT_EQ(DSGetCurDBID(), id) << "the active database is active again";
  EXPECT_EQ(DSGetCursorTot(0), kHits) << "the active database keeps its records";
  DSPopDB();
  Shape shape = ShapeOf(path);
  EXPECT_EQ(shape.fields, (std::vector<std::string>{"ID", "MOL", "AMW", "SMILES"}));
  EXPECT_EQ(shape.records, 0);
  // A file name that cannot be written: the routine answers nothing.
  ASSERT_EQ(DSPushDB(id), 1);
  EXPECT_EQ(CallRoutine("QEL_CreateDbFromActiveDb", Doc("no/such/folder/VOKA0004.tmp")), "");
  DSPopDB();
}
// The molfile of each record's structure in the substituent database at
// `path` (the add-in may hold it open).
std::vector<std::string> StoredSubstituentMolfiles(const std::string& path) {
  std::vector<std::string> molfiles;
  int32_t id = DSAlreadyOpen(path.c_str());
  const bool opened = id < 1;
  if (opened) id = DSOpen(path.c_str());
  if (id < 1) return molfiles;
  DSPushDB(id);
  int32_t structure = -1;
  for (int32_t f = 1; f < DSGetFieldTot(); ++f) {
    char name[64] = "";
    DSGetFieldName(name, f);
    if (std::string(name) == "Substituent") structure = f;
  }
  DSSetCursorContext(0);
  for (int32_t i = 1, total = DSGetCursorTot(0); i <= total && structure > 0; ++i) {
    DSSetCursorIndex(i);
    QELGlobalHandle h = DSGetFormattedField(structure, nullptr, 0);
    if (h == 0) continue;
    Sketch* sketch = UnpackSketchFromBuffer(QELGlobalLock(h), QELGlobalSize(h));
    QELGlobalUnlock(h);
    qelGlobalFree(h);
    if (sketch == nullptr) continue;
    char* text = nullptr;
    size_t size = 0;
    if (FILE* f = open_memstream(&text, &size)) {
      WriteMolfileStream(sketch, f, 0);
      std::fclose(f);
      molfiles.emplace_back(text, size);
    }
    std::free(text);
    DisposeSketch(sketch);
  }
  DSPopDB();
  if (opened) DSClose(id);
  return molfiles;
}

// Substituents found by structure: the first export registers each new R1
// substituent in the substituent database once (its generated
// abbreviation shows in every row it stands in), and the next export finds
// every one of them and registers nothing.
TEST_F(QuadrelModuleInTheProgram, ANewSubstituentIsRegisteredOnceAndFoundByTheNextExport) {
  std::string db = Doc("benzenes.db");
  std::string substituents = Doc("substituents.db");
  // Each structure twice: every substituent stands in two rows.
  MakeBenzenesAndSubstituentDb(db, substituents, 2);
  std::string error;
  std::string core = Doc("core.mol");
  std::ofstream(core, std::ios::binary) << kBenzeneR1;
  std::string definition = Definition({{"ID", 1, 8, 128}, {"R1_Abbreviation", 0, 15, 128}});
  auto set = KeySetter(&definition);
  set("$rg_train:", "1");
  set("$rg_footnotes:", "1");
  set("$rg_abbrev:", "1");  // generate an abbreviation
  set("$rg_substdb:", "\"" + substituents + "\"");
  std::string sar = Doc("substituents.sar");
  std::ofstream(sar, std::ios::binary) << definition;
  ASSERT_EQ(Start(db), 1);
  std::string xls = Doc("first.xls");
  std::string program = CoreTableProgram(core, xls, sar);
  std::vector<uint8_t> bytes = plasm::Assemble(program, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sarfind", bytes.data(), bytes.size()), 1);
  int32_t id = DSAlreadyOpen(db.c_str());
  ASSERT_GE(id, 1);
  ASSERT_EQ(DSPushDB(id), 1);
  ASSERT_EQ(Run("CORE"), 1);
  ASSERT_EQ(Run("TABLE"), 2 * kHits) << "13001: " << Run("LASTERROR");
  EXPECT_EQ(DSGetCurDBID(), id);
  auto registered = [&] { return ShapeOf(substituents).records; };
  int status = 0;
  std::string first = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << first;
  // Each distinct substituent has one record; the cells of one substituent
  // in several rows name the same record.
  std::set<std::string> names;
  for (int row = 1; row <= 2 * kHits; ++row) {
    size_t at = first.find("\n" + std::to_string(row) + " 1 text '");
    if (at == std::string::npos) continue;
    size_t open = first.find('\'', at) + 1;
    names.insert(first.substr(open, first.find('\'', open) - open));
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(kHits)) << first;

  // The second export over the same hits finds them all.
  xls = Doc("second.xls");
  program.replace(program.find(Doc("first.xls")), Doc("first.xls").size(), xls);
  bytes = plasm::Assemble(program, &error);
  ASSERT_EQ(pl::UnloadPLProgram("sarfind"), 1);
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sarfind", bytes.data(), bytes.size()), 1);
  ASSERT_EQ(Run("CORE"), 1);
  EXPECT_EQ(Run("TABLE"), 2 * kHits) << "13001: " << Run("LASTERROR");
  EXPECT_EQ(registered(), kHits) << "nothing registered twice";
  // A stored substituent keeps its X atom but none of the aliases the
  // decomposition gave its attachment atoms.
  std::vector<std::string> stored = StoredSubstituentMolfiles(substituents);
  EXPECT_EQ(stored.size(), static_cast<size_t>(kHits));
  for (const std::string& molfile : stored) {
    EXPECT_EQ(molfile.find("\nA  "), std::string::npos) << molfile;
    EXPECT_NE(molfile.find(" X   0"), std::string::npos) << molfile;
  }
  std::string second = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << second;
  // The same abbreviations, and the footnote table under the rows: its
  // labels, then one entry per substituent.
  size_t table = second.find("\n" + std::to_string(2 * kHits + 1) + " 0 text 'Abbreviation'");
  ASSERT_NE(table, std::string::npos) << second;
  EXPECT_NE(second.find(" 2 text 'Substituent'", table), std::string::npos) << second;
  for (const std::string& name : names) {
    EXPECT_NE(second.find(" 1 text '" + name + "'"), std::string::npos) << name << "\n" << second;
    EXPECT_NE(second.find(" 0 text '" + name + "'", table), std::string::npos) << name << "\n" << second;
  }
  DSPopDB();
  EXPECT_EQ(pl::UnloadPLProgram("sarfind"), 1);
}
// The field of a top-level name in the current database, -1 when none.
int32_t FieldNamed(const std::string& wanted) {
  for (int32_t f = 1; f < DSGetFieldTot(); ++f) {
    char name[64] = "";
    DSGetFieldName(name, f);
    if (wanted == name) return f;
  }
  return -1;
}

// The text of a field of the current record ("" when empty).
std::string FieldText(int32_t field) {
  QELGlobalHandle h = DSGetFormattedField(field, nullptr, 0);
  if (h == 0) return "";
  std::string text(static_cast<const char*>(QELGlobalLock(h)));
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  return text;
}

// Copies the substituent's structure into "Drawing" (a structure field) and
// "Picture" (a sketch field) for every second record of the substituent
// database; the abbreviations of those records.
std::set<std::string> DrawEverySecondSubstituent(const std::string& path) {
  std::set<std::string> drawn;
  // The add-in keeps the database open between exports: its session is
  // used and left open.
  int32_t id = DSAlreadyOpen(path.c_str());
  const bool opened = id < 1;
  if (opened) id = DSOpen(path.c_str());
  EXPECT_GE(id, 1);
  if (id < 1) return drawn;
  DSPushDB(id);
  const int32_t abbreviation = FieldNamed("Abbreviation"), structure = FieldNamed("Substituent"),
                drawing = FieldNamed("Drawing"), picture = FieldNamed("Picture");
  DSSetCursorContext(0);
  const int32_t total = DSGetCursorTot(0);
  for (int32_t i = 1; i <= total; i += 2) {
    EXPECT_EQ(DSSetCursorIndex(i), 1);
    QELGlobalHandle h = DSGetFormattedField(structure, nullptr, 0);
    EXPECT_NE(h, 0) << "record " << i;
    if (h == 0) continue;
    const int32_t size = QELGlobalSize(h);
    EXPECT_EQ(DSPutField(drawing, QELGlobalLock(h), size), 1);
    EXPECT_EQ(DSPutField(picture, QELGlobalLock(h), size), 1);
    QELGlobalUnlock(h);
    qelGlobalFree(h);
    EXPECT_EQ(DSFlushPendingUpdates(nullptr), 1);
    drawn.insert(FieldText(abbreviation));
  }
  DSEndUpdate(0);
  DSPopDB();
  if (opened) DSClose(id);
  return drawn;
}

// The (row, column) of each picture's top-left anchor (OBJ records).
std::vector<std::pair<int, int>> PictureAnchors(const std::string& file) {
  std::vector<std::pair<int, int>> anchors;
  for (const auto& [number, data] : SheetRecords(file)) {
    if (number != 0x5D || data.size() < 16) continue;
    auto word = [&](size_t at) { return static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1]) << 8; };
    anchors.emplace_back(word(14), word(10));
  }
  return anchors;
}

// A structure and a sketch field of the substituent database beside its
// own: the R1_Drawing and R1_Picture columns show the picture of each hit's
// substituent where its record has one, and leave the cell empty where it
// has none.
TEST_F(QuadrelModuleInTheProgram, StructureAndSketchFieldsOfSubstituentsArePictureColumns) {
  std::string db = Doc("benzenes.db");
  std::string substituents = Doc("substituents.db");
  MakeBenzenesAndSubstituentDb(db, substituents, 1, {{"Drawing", 9, 0}, {"Picture", 15, 0}});
  std::string error;
  std::string core = Doc("core.mol");
  std::ofstream(core, std::ios::binary) << kBenzeneR1;
  std::string definition =
      Definition({{"ID", 1, 8, 128}, {"R1_Abbreviation", 0, 15, 128}, {"R1_Drawing", 0, 25, 720},
                  {"R1_Picture", 0, 50, 1080}});
  auto set = KeySetter(&definition);
  set("$rg_train:", "1");
  set("$rg_abbrev:", "1");  // generate an abbreviation
  set("$rg_substdb:", "\"" + substituents + "\"");
  std::string sar = Doc("drawing.sar");
  std::ofstream(sar, std::ios::binary) << definition;
  ASSERT_EQ(Start(db), 1);
  // The first export registers the hits' substituents, none with a drawing.
  std::string first = Doc("first.xls");
  std::string program = CoreTableProgram(core, first, sar);
  std::vector<uint8_t> bytes = plasm::Assemble(program, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sardraw", bytes.data(), bytes.size()), 1);
  int32_t id = DSAlreadyOpen(db.c_str());
  ASSERT_GE(id, 1);
  ASSERT_EQ(DSPushDB(id), 1);
  ASSERT_EQ(Run("CORE"), 1);
  ASSERT_EQ(Run("TABLE"), kHits) << "13001: " << Run("LASTERROR");
  EXPECT_TRUE(PictureAnchors(first).empty()) << "no substituent has a drawing yet";
  int status = 0;
  std::string cells = XlsCells(first, &status);
  ASSERT_EQ(status, 0) << cells;
  EXPECT_NE(cells.find("0 2 text 'R1_Drawing'"), std::string::npos) << cells;
  EXPECT_NE(cells.find("0 3 text 'R1_Picture'"), std::string::npos) << cells;

  // Opening and closing another database leaves none active: the table's
  // database is made active again.
  DSPopDB();
  std::set<std::string> drawn = DrawEverySecondSubstituent(substituents);
  ASSERT_FALSE(drawn.empty());
  ASSERT_EQ(DSPushDB(id), 1);

  std::string xls = Doc("second.xls");
  program.replace(program.find(first), first.size(), xls);
  bytes = plasm::Assemble(program, &error);
  ASSERT_EQ(pl::UnloadPLProgram("sardraw"), 1);
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sardraw", bytes.data(), bytes.size()), 1);
  ASSERT_EQ(Run("CORE"), 1);
  ASSERT_EQ(Run("TABLE"), kHits) << "13001: " << Run("LASTERROR");
  cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << cells;
  // The rows whose substituent has a drawing, by its abbreviation.
  std::set<int> want;
  for (int row = 1; row <= kHits; ++row) {
    size_t at = cells.find("\n" + std::to_string(row) + " 1 text '");
    ASSERT_NE(at, std::string::npos) << "row " << row << "\n" << cells;
    size_t open = cells.find('\'', at) + 1;
    if (drawn.count(cells.substr(open, cells.find('\'', open) - open))) want.insert(row);
  }
  ASSERT_FALSE(want.empty()) << cells;
  std::set<int> got[2];
  for (const auto& [row, column] : PictureAnchors(xls)) {
    ASSERT_TRUE(column == 2 || column == 3) << "row " << row << " column " << column;
    got[column - 2].insert(row);
  }
  EXPECT_EQ(got[0], want) << "R1_Drawing\n" << cells;
  EXPECT_EQ(got[1], want) << "R1_Picture\n" << cells;
  // Each picture draws its substituent (PNGs for a person with VOKA_PNG_DIR).
  EXPECT_EQ(PlayPictures(xls, std::getenv("VOKA_PNG_DIR"), "quadrel-drawing-"), 2 * static_cast<int>(want.size()));
  DSPopDB();
  EXPECT_EQ(pl::UnloadPLProgram("sardraw"), 1);
}

// A core with R1 and R2 (para): both R-groups get abbreviation columns from
// the same substituent database, each substituent is registered once
// whichever R-group it stands at, and the footnote table lists them all.
TEST_F(QuadrelModuleInTheProgram, ACoreWithTwoRgroupsFillsBothColumnsAndOneFootnoteTable) {
  std::string db = Doc("benzenes.db");
  std::string substituents = Doc("substituents.db");
  MakeBenzenesAndSubstituentDb(db, substituents, 1);
  std::string error;
  std::string core = Doc("core2.mol");
  std::ofstream(core, std::ios::binary)
      << "\n  quadrel\n\n  8  8  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    1.4000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "    1.2124    0.7000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "    1.2124   -0.7000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "    0.0000   -1.4000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "   -1.2124   -0.7000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "   -1.2124    0.7000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "    0.0000    2.8000    0.0000 R#  0  0  0  0  0  0  0  0  0  0  0  0\n"
         "    0.0000   -2.8000    0.0000 R#  0  0  0  0  0  0  0  0  0  0  0  0\n"
         "  1  2  2  0\n  2  3  1  0\n  3  4  2  0\n  4  5  1  0\n  5  6  2  0\n  6  1  1  0\n"
         "  1  7  1  0\n  4  8  1  0\nM  RGP  2   7   1   8   2\nM  END\n";
  std::string definition =
      Definition({{"ID", 1, 8, 128}, {"R1_Abbreviation", 0, 15, 128}, {"R2_Abbreviation", 0, 15, 128}});
  auto set = KeySetter(&definition);
  set("$rg_train:", "1");
  set("$rg_footnotes:", "1");
  set("$rg_abbrev:", "1");
  set("$rg_substdb:", "\"" + substituents + "\"");
  std::string sar = Doc("two.sar");
  std::ofstream(sar, std::ios::binary) << definition;
  ASSERT_EQ(Start(db), 1);
  std::string xls = Doc("two.xls");
  std::string program = CoreTableProgram(core, xls, sar);
  std::vector<uint8_t> bytes = plasm::Assemble(program, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sartwo", bytes.data(), bytes.size()), 1);
  int32_t id = DSAlreadyOpen(db.c_str());
  ASSERT_GE(id, 1);
  ASSERT_EQ(DSPushDB(id), 1);
  ASSERT_EQ(Run("CORE"), 1);
  int32_t rows = Run("TABLE");
  int status = 0;
  std::string cells = XlsCells(xls, &status);
  ASSERT_EQ(status, 0) << cells;
  ASSERT_GT(rows, 0) << "13001: " << Run("LASTERROR") << "\n" << cells;
  // The abbreviations of each column, row by row.
  std::set<std::string> names[2];
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= 2; ++column) {
      size_t at = cells.find("\n" + std::to_string(row) + " " + std::to_string(column) + " text '");
      if (at == std::string::npos) continue;
      size_t open = cells.find('\'', at) + 1;
      names[column - 1].insert(cells.substr(open, cells.find('\'', open) - open));
    }
  EXPECT_FALSE(names[0].empty()) << cells;
  EXPECT_FALSE(names[1].empty()) << cells;
  std::set<std::string> all(names[0]);
  all.insert(names[1].begin(), names[1].end());
  EXPECT_EQ(ShapeOf(substituents).records, static_cast<int32_t>(all.size())) << cells;
  size_t table = cells.find("\n" + std::to_string(rows + 1) + " 0 text 'Abbreviation'");
  ASSERT_NE(table, std::string::npos) << cells;
  for (const std::string& name : all)
    EXPECT_NE(cells.find(" 0 text '" + name + "'", table), std::string::npos) << name << "\n" << cells;
  DSPopDB();
  EXPECT_EQ(pl::UnloadPLProgram("sartwo"), 1);
}
// A remote substituent database cannot take new substituents, and it has
// no file the module could copy: the module answers nothing and the export
// stops with 8130 before a row is written.
TEST_F(QuadrelModuleInTheProgram, ARemoteSubstituentDatabaseStopsTheExportWith8130) {
  VOKA_NEED_POSTGRES(server);
  constexpr const char* kRole = "quadrel_user";
  constexpr const char* kRolePassword = "short-secret";
  {
    PostgresParams params = ThrowawayServerParams(*server, "postgres");
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    bool needed = false;
    ASSERT_EQ(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk) << error;
    connection->Execute("DROP SCHEMA IF EXISTS quadrel_remote_subst CASCADE");
    connection->Execute(std::string("DROP OWNED BY ") + kRole);
    connection->Execute(std::string("DROP ROLE IF EXISTS ") + kRole);
    ASSERT_EQ(connection->Execute(std::string("CREATE ROLE ") + kRole + " LOGIN SUPERUSER PASSWORD '" +
                                  kRolePassword + "'"),
              kStoreOk)
        << connection->ErrorText();
  }
  std::string db = BenzeneDatabase();
  ASSERT_FALSE(db.empty());
  std::string error;
  ASSERT_EQ(Start(db), 1);
  // Every password prompt of the program gets the role's password.
  VokaTestAgentEnable(true);
  std::function<void()> answer = [&] {
    VokaAgentWhenWindow("#32770", "Enter", [&](HWND prompt) {
      SetDlgItemTextA(prompt, 102, kRolePassword);
      answer();
      SendMessageA(prompt, WM_COMMAND, IDOK, 0);
    });
  };
  answer();
  std::string remote = Doc("remote_substituents.db");
  {
    DSConnBlock block = DSAllocConnBlock();
    int32_t status = 0;
    ASSERT_EQ(DSSetConnBlock(block, 3, server->folder.c_str(), "postgres", kRole, &status), 1);
    DSSetConnBlockTCPPort(block, std::to_string(server->port).c_str());
    int32_t h = WSCreateOpen(remote.c_str(), nullptr);
    ASSERT_GE(h, 0);
    WSCreateAddField(h, "Root", 8, 0, -1, -1);
    ASSERT_GE(WSCreateAddField(h, "Abbreviation", 2, 0, 0, -1), 1);
    ASSERT_GE(WSCreateAddField(h, "Substituent", 9, 0, 0, -1), 1);
    ASSERT_GE(WSCreateAddField(h, "Footnote", 2, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateRemoteDB(h, "quadrel_remote_subst", block), 1);
    ASSERT_EQ(WSCreateClose(h), 1);
    DSFreeConnBlock(block);
  }
  std::string core = Doc("core.mol");
  std::ofstream(core, std::ios::binary) << kBenzeneR1;
  std::string definition = Definition({{"ID", 1, 8, 128}, {"R1_Abbreviation", 0, 15, 128}});
  auto set = KeySetter(&definition);
  set("$rg_train:", "1");
  set("$rg_abbrev:", "1");
  set("$rg_substdb:", "\"" + remote + "\"");
  std::string sar = Doc("remote.sar");
  std::ofstream(sar, std::ios::binary) << definition;
  std::string xls = Doc("remote.xls");
  std::string program = CoreTableProgram(core, xls, sar);
  std::vector<uint8_t> bytes = plasm::Assemble(program, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sarremote", bytes.data(), bytes.size()), 1);
  int32_t id = DSAlreadyOpen(db.c_str());
  ASSERT_GE(id, 1);
  ASSERT_EQ(DSPushDB(id), 1);
  ASSERT_EQ(Run("CORE"), 1);
  EXPECT_LE(Run("TABLE"), 0);
  EXPECT_EQ(Run("LASTERROR"), 8130);
  EXPECT_EQ(DSGetCurDBID(), id);
  DSPopDB();
  VokaAgentReset();
  EXPECT_EQ(pl::UnloadPLProgram("sarremote"), 1);
}
#endif

}  // namespace

namespace {

// A control of the Define dialog's current page (the one shown: the
// pages share control ids).
HWND DefinePageItem(HWND dlg, int id) {
  for (const VokaWindowInfo& child : VokaAgentListWindows(dlg))
    if (HWND item = GetDlgItem(child.hwnd, id); item && IsWindowVisible(child.hwnd)) return item;
  return 0;
}

// The Define Structure-Activity Table dialog run in the program (13002):
// on the Rgroup Core page (Alt+R) the user imports a molfile core, which
// the page reads through a PL buffer and takes as the core query (its Undo
// button comes on).
// The Define dialog run from a PL program in the program: a database of
// the benzene records, the core molfile at core_, and the program made
// from that path loaded as `name`, with the database current. DEFINE
// (13002 with the structure field given) needs the globals after 300.
class DefineInTheProgram : public QuadrelInTheProgram {
 protected:
  void StartDefine(const std::function<std::string(const std::string&)>& program, const char* name) {
    std::string db = BenzeneDatabase();
    ASSERT_FALSE(db.empty());
    std::string error;
    core_ = Doc("core.mol");
    std::ofstream(core_, std::ios::binary) << kBenzeneR1;
    ASSERT_EQ(Start(db), 1);
    std::string text = program(core_);
    std::vector<uint8_t> bytes = plasm::Assemble(text, &error);
    ASSERT_FALSE(bytes.empty()) << error << "\n" << text;
    ASSERT_EQ(pl::LoadPLProgramFromBytes(name, bytes.data(), bytes.size()), 1);
    int32_t id = DSAlreadyOpen(db.c_str());
    ASSERT_GE(id, 1);
    ASSERT_EQ(DSPushDB(id), 1);
  }
  static std::string DefineProc(int32_t structureField) {
    return "proc DEFINE 5 1 result int 4\n  reserve 4\n  pushi " + std::to_string(structureField) +
           "\n  pushi 261\n  lea 1 5\n  lea 1 270\n  xcall 13002\n  storei 0 -19\n  ret 0\n";
  }
  std::string core_;
};

TEST_F(DefineInTheProgram, TheRgroupCorePageImportsAMolfileCore) {
  StartDefine(
      [](const std::string&) {
        return "stack 4096\nxil QUADREL.DLL 13000 13018\nproc MAIN 0 0\n  reserve 300\n  ret 0\n" + DefineProc(-1);
      },
      "sardefine");
  if (HasFatalFailure()) return;
  const std::string& core = core_;
  VokaTestAgentEnable(true);
  bool reached = false, undoBefore = true, undoAfter = false;
  VokaAgentWhenWindow("#32770", "Define Structure-Activity Table", [&](HWND dlg) {
    SendMessageA(dlg, WM_SYSCOMMAND, SC_KEYMENU, 'r');
    HWND import = DefinePageItem(dlg, 228);
    HWND undo = DefinePageItem(dlg, 183);
    reached = import != 0 && undo != 0;
    if (reached) {
      undoBefore = IsWindowEnabled(undo) != 0;
      // The open box is answered by the next step while this one waits.
      SendMessageA(GetParent(import), WM_COMMAND, MAKEWPARAM(228, BN_CLICKED), static_cast<LPARAM>(import));
      undoAfter = IsWindowEnabled(undo) != 0;
    }
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  VokaAgentWhenWindow("#32770", "Open", [&](HWND box) {
    SetDlgItemTextA(box, edt1, core.c_str());
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  Run("DEFINE");
  EXPECT_TRUE(reached);
  EXPECT_FALSE(undoBefore) << "nothing to undo before the import";
  EXPECT_TRUE(undoAfter) << "the imported molfile is the core";
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  DSPopDB();
  EXPECT_EQ(pl::UnloadPLProgram("sardefine"), 1);
}


// 13002 to its end as the user goes through it: Export in the Define
// dialog, then the Save SAR Table box, which is owned by the program's
// window and keeps it disabled while it is up; the worksheet holds the
// label row and one row per hit, the command counts both and hands back
// the file type (and the path). The next 13002 on the database starts from
// the table written last.
TEST_F(DefineInTheProgram, ExportAsksForTheWorksheetInFrontOfTheProgramAndTheNextDefineStartsFromIt) {
  StartDefine(
      [](const std::string&) {
        return "stack 4096\nxil QUADREL.DLL 13000 13018\nproc MAIN 0 0\n  reserve 300\n  ret 0\n" + DefineProc(-1) +
               "proc FORMAT 6 1 result int 4\n  reserve 4\n  loadi 1 270\n  storei 0 -19\n  ret 0\n";
      },
      "sarexport");
  if (HasFatalFailure()) return;
  const std::string xls = Doc("export.xls");
  VokaTestAgentEnable(true);
  int added = -1;
  VokaAgentWhenWindow("#32770", "Define Structure-Activity Table", [&](HWND dlg) {
    if (HWND addAll = DefinePageItem(dlg, 156)) SendMessageA(addAll, BM_CLICK, 0, 0);
    if (HWND columns = DefinePageItem(dlg, 201)) added = static_cast<int>(SendMessageA(columns, LB_GETCOUNT, 0, 0));
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  HWND owner = 0;
  bool ownerEnabled = true;
  VokaAgentWhenWindow("#32770", "Save SAR Table", [&](HWND box) {
    owner = GetWindow(box, GW_OWNER);
    ownerEnabled = owner != 0 && IsWindowEnabled(owner) != 0;
    SetDlgItemTextA(box, edt1, xls.c_str());
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  int32_t rows = Run("DEFINE");
  EXPECT_GT(added, 0);
  EXPECT_NE(owner, static_cast<HWND>(0)) << "the box has no owner";
  EXPECT_FALSE(ownerEnabled) << "the program stays usable under the box";
  EXPECT_EQ(Run("FORMAT"), 1);
  int status = 0;
  std::string cells = XlsCells(xls, &status);
  EXPECT_EQ(status, 0) << cells;
  // The label row and the hits (below a core row when an earlier test left
  // the add-in a core): the count is the sheet's rows.
  int sheetRows = -1;
  std::sscanf(cells.c_str(), "biff %*d sheets %*d rows %d", &sheetRows);
  EXPECT_GE(sheetRows, kHits + 1) << cells;
  EXPECT_EQ(rows, sheetRows) << cells;

  int restored = -1;
  VokaAgentWhenWindow("#32770", "Define Structure-Activity Table", [&](HWND dlg) {
    if (HWND columns = DefinePageItem(dlg, 201)) restored = static_cast<int>(SendMessageA(columns, LB_GETCOUNT, 0, 0));
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(Run("DEFINE"), 0);
  EXPECT_EQ(restored, added);
  EXPECT_EQ(Run("FORMAT"), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  DSPopDB();
  EXPECT_EQ(pl::UnloadPLProgram("sarexport"), 1);
}

// The preference dialogs of 13003 and 13014 are owned by the program's
// window and keep it disabled while they are up.
TEST_F(DefineInTheProgram, ThePreferenceDialogsAreOwnedByTheProgram) {
  StartDefine(
      [](const std::string&) {
        return "stack 4096\nxil QUADREL.DLL 13000 13018\nproc MAIN 0 0\n  reserve 16\n  ret 0\n"
               "proc PREFS 7 1 result int 4\n  reserve 4\n  xcall 13003\n  ret 0\n"
               "proc PREFS21 8 1 result int 4\n  reserve 4\n  xcall 13014\n  ret 0\n";
      },
      "sarprefs");
  if (HasFatalFailure()) return;
  VokaTestAgentEnable(true);
  const struct {
    const char* routine;
    const char* title;
  } dialogs[] = {{"PREFS", "SAR Table Preferences"}, {"PREFS21", "SAR Table 2.1 Preferences"}};
  for (const auto& d : dialogs) {
    HWND owner = 0;
    bool ownerEnabled = true, shown = false;
    VokaAgentWhenWindow("#32770", d.title, [&](HWND dlg) {
      shown = true;
      owner = GetWindow(dlg, GW_OWNER);
      ownerEnabled = owner != 0 && IsWindowEnabled(owner) != 0;
      PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    Run(d.routine);
    EXPECT_TRUE(shown) << d.title;
    EXPECT_NE(owner, static_cast<HWND>(0)) << d.title;
    EXPECT_FALSE(ownerEnabled) << d.title;
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  DSPopDB();
  EXPECT_EQ(pl::UnloadPLProgram("sarprefs"), 1);
}

// The R-group fields that the core adds to the Define dialog's list carry
// labels made from their names: added as columns and listed by label,
// they read "R1 fmla" and "unmapped groups", the substituent picture "R1".
TEST_F(DefineInTheProgram, RgroupColumnsAddedInTheDefineDialogAreLabelledFromTheirNames) {
  StartDefine(
      [this](const std::string& core) {
        std::string program = CoreTableProgram(core, Doc("unused.xls"), Doc("unused.sar")) + DefineProc(kMolField);
        program.replace(program.find("proc MAIN 0 0\n  reserve 64"), 26, "proc MAIN 0 0\n  reserve 300");
        return program;
      },
      "sarlabels");
  if (HasFatalFailure()) return;
  ASSERT_EQ(Run("CORE"), 1);
  VokaTestAgentEnable(true);
  std::vector<std::string> listed;
  VokaAgentWhenWindow("#32770", "Define Structure-Activity Table", [&](HWND dlg) {
    HWND available = DefinePageItem(dlg, 200);
    HWND columns = DefinePageItem(dlg, 201);
    HWND byLabel = DefinePageItem(dlg, 193);
    HWND add = DefinePageItem(dlg, 106);
    if (available && columns && byLabel && add) {
      SendMessageA(columns, LB_SETSEL, TRUE, -1);
      HWND removeAll = DefinePageItem(dlg, 194);
      SendMessageA(removeAll, BM_CLICK, 0, 0);
      SendMessageA(available, LB_SETSEL, FALSE, -1);
      for (const char* name : {"R1_substituent", "R1_fmla", "unmapped_groups"}) {
        LRESULT at = SendMessageA(available, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(name));
        if (at >= 0) SendMessageA(available, LB_SETSEL, TRUE, at);
      }
      SendMessageA(add, BM_CLICK, 0, 0);
      SendMessageA(byLabel, BM_CLICK, 0, 0);
      int n = static_cast<int>(SendMessageA(columns, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        char text[256] = "";
        SendMessageA(columns, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        listed.emplace_back(text);
      }
    }
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  Run("DEFINE");
  EXPECT_EQ(listed, (std::vector<std::string>{"unmapped groups", "R1", "R1 fmla"}));
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  DSPopDB();
  EXPECT_EQ(pl::UnloadPLProgram("sarlabels"), 1);
}

}  // namespace
