// The add-in in the running database program: a database of benzene-ring
// structures of the NCI sample, and a PL program that loads QUADREL.DLL and
// writes the table of the hits (13008) from a definition file; the
// worksheet reads back one row per hit.
#include "base/shell/tests/base_program.h"
#include "addins/quadrel/tests/xls_cells.h"
#include "devtools/basedriver/sample_database.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMolField = 2;  // Root, ID, MOL, AMW, SMILES
constexpr int kHits = 20;

// The first records of the NCI sample whose SMILES holds a phenyl ring.
std::string BenzeneRecords(int count) {
  std::ifstream in(std::string(VOKA_SOURCE_ROOT) + "/testdata/molecules/nci-200.sdf");
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str(), out;
  size_t pos = 0;
  for (int taken = 0; taken < count && pos < text.size();) {
    size_t end = text.find("$$$$\n", pos);
    if (end == std::string::npos) break;
    std::string record = text.substr(pos, end + 5 - pos);
    pos = end + 5;
    size_t smiles = record.find("<SMILES>");
    size_t line = smiles == std::string::npos ? smiles : record.find('\n', smiles);
    if (line == std::string::npos) continue;
    std::string value = record.substr(line + 1, record.find('\n', line + 1) - line - 1);
    if (value.find("c1ccccc1") == std::string::npos) continue;
    out += record;
    ++taken;
  }
  return out;
}

// A definition of three columns: the ID, the structure as a picture and
// the SMILES text, linked to the structure field MOL.
std::string Definition() {
  std::string d =
      "$QuadrelDef: \"\"\r\n$source: \"WINDOWS\"\r\n$version: 3\r\n$orient: 0\r\n$labels: 1\r\n"
      "$labels_fontsize: 100\r\n$labels_fontstyle: 0\r\n$labels_font: \"Arial\"\r\n$startrow: 0\r\n"
      "$startcol: 0\r\n$writequery: 0\r\n$rowformat: 0\r\n$rowheight: 1000\r\n$colwidth: 25\r\n"
      "$displayhierarchy: 0\r\n$displaycollabels: 0\r\n$rg_link: \"MOL\"\r\n$rg_prompt: 0\r\n"
      "$rg_train: 0\r\n$rg_footnotes: 0\r\n$rg_abbrev: 0\r\n$rg_includemappings: 0\r\n$rg_substdb: \"\"\r\n"
      "$substfootnote_fontsize: 80\r\n$substfootnote_fontstyle: 0\r\n$substfootnote_font: \"Arial\"\r\n"
      "$substfootnote_stdbond: 180\r\n$substfootnote_format: 2\r\n$rgroupcore_fontsize: 80\r\n"
      "$rgroupcore_fontstyle: 0\r\n$rgroupcore_font: \"Arial\"\r\n$rgroupcore_stdbond: 180\r\n"
      "$rgroupcore_format: 2\r\n$totcols: 3\r\n";
  struct Col {
    const char* name;
    int field, width, height;
  } cols[] = {{"ID", 1, 8, 128}, {"MOL", 2, 30, 1000}, {"SMILES", 4, 40, 128}};
  for (int i = 0; i < 3; ++i) {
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

class QuadrelInTheProgram : public BaseProgramTest {
 protected:
  // Runs the PL function `name` of the loaded program; its integer result.
  int32_t Run(const char* name) {
    int32_t value = -12345;
    EXPECT_EQ(pl::CallPLIntFunctionByName(name, &value), 0) << name;
    return value;
  }
};

// 13008 from a PL program over the database's records: one row per hit.
// (The core with R1 is not set: the program reads no single molfile into
// a PL molecule yet, so 13006 gets no sketch.)
TEST_F(QuadrelInTheProgram, TableOfTheHitsReadsBackRowByRow) {
  std::string sd = Doc("benzenes.sdf");
  std::ofstream(sd) << BenzeneRecords(kHits);
  std::string db = Doc("benzenes.db");
  DSInit(10, nullptr);
  std::string error;
  ASSERT_EQ(MakeSampleDatabase(db, NciFields(), sd, 1, "Sample", &error), 1) << error;
  DSEnd();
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

}  // namespace
