// The sketch, graphic-object and chemistry built-ins run from a PL program
// in the running database program give the same answers and errors as in
// the drawing program; only CopySketch differs: here it makes a copy.
#include "base/shell/tests/base_program.h"
#include "pl/host/tests/chem_rows.h"
#include "pl/host/tests/sketch_rows.h"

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
