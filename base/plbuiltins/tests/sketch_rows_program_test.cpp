// The sketch, graphic-object, chemistry and system built-ins run from a PL program
// in the running database program give the same answers and errors as in
// the drawing program; only CopySketch differs: here it makes a copy.
#include "base/shell/tests/base_program.h"
#include "pl/host/tests/chem_rows.h"
#include "pl/host/tests/sketch_rows.h"
#include "pl/host/tests/system_rows.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

class DatabaseSketchRows : public BaseProgramTest {};

TEST_F(DatabaseSketchRows, SketchAndGraphicObjectRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl_rows::RunRows(pl_rows::SketchRows(docs_, true), Doc("sketch_rows.epl"));
}

TEST_F(DatabaseSketchRows, ChemistryRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl_rows::RunRows(pl_rows::ChemistryRows(), Doc("chemistry_rows.epl"));
}

}  // namespace

namespace {

// The system, clipboard, trigger, hook and status rows answer here as in
// the drawing program; the program's title built-ins act on its form
// window.
TEST_F(DatabaseSketchRows, SystemClipboardAndTriggerRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  const std::string data = Doc("clip.bin");
  std::ofstream(data, std::ios::binary) << std::string(20000, 'x');
  std::vector<pl_rows::Row> rows = pl_rows::SystemRows(docs_, data);
  rows.push_back({"retitled", pl_rows::Call("SetSketchWindowTitle", pl_rows::Str("Rows title"), pl_rows::kNone) +
                                  pl_rows::Pop + pl_rows::Call("GetSketchWindowTitle", "") + pl_rows::StrIs("Rows title"),
                  1});
  pl_rows::RunRows(rows, Doc("system_rows.epl"));
  ASSERT_FALSE(Windows().empty());
  char title[256] = {};
  GetWindowTextA(Windows()[0]->window, title, sizeof title);
  EXPECT_STREQ(title, "Rows title");
}

}  // namespace

namespace {

TEST_F(DatabaseSketchRows, ChemistryGroupRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl_rows::RunRows(pl_rows::ChemistryGroupRows(), Doc("group_rows.epl"));
}

}  // namespace

namespace {

TEST_F(DatabaseSketchRows, ChemistryTextAbbreviationAndReactionRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl_rows::RunRows(pl_rows::ChemistryMoreRows(), Doc("more_rows.epl"));
}

}  // namespace

namespace {

TEST_F(DatabaseSketchRows, ChemistryNeighbourRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl_rows::RunRows(pl_rows::ChemistryNeighbourRows(), Doc("neighbour_rows.epl"));
}

// Only the database program reads a molfile or a reaction file by name; the drawing program
// answers 0 and reads nothing.
TEST_F(DatabaseSketchRows, ASingleMolfileIsReadByName) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  const std::string benzene = std::string(VOKA_SOURCE_ROOT) + "/draw/tests/data/benzene.mol";
  const std::string reaction = std::string(VOKA_SOURCE_ROOT) + "/samples/mapped-reaction.rxn";
  pl_rows::RunRows({{"read", pl_rows::Keep("ReadSingleMolFile", pl_rows::Str(benzene), 0) + pl_rows::Pop +
                                 pl_rows::Call("GetTotalSkObjs", pl_rows::G(0)) + "  pushi 0\n  gti\n  btoi\n",
                     1},
                    {"no file", pl_rows::Call("ReadSingleMolFile", pl_rows::Str(Doc("missing.mol"))), 0, -1},
                    {"a reaction", pl_rows::Keep("ReadSingleRxnFile", pl_rows::Str(reaction), 1) + pl_rows::Pop +
                                       pl_rows::Call("GetTotalSkObjs", pl_rows::G(1)) + "  pushi 0\n  gti\n  btoi\n",
                     1}},
                   Doc("single.epl"));
}

}  // namespace
