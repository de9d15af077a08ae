// The molecular-value built-ins run from a PL program loaded into the
// running drawing program: the whole molecule and its selected part.
#include "draw/tests/draw_program.h"
#include "pl/host/tests/value_rows.h"

namespace {

TEST_F(BenzeneWindowTest, MolecularValueRowsFromAProgram) {
  const std::string table = Doc("masses.txt");
  pl_rows::WriteExactMassTable(table);
  pl_rows::RunRows(pl_rows::ValueRows(table), Doc("value_rows.epl"));
}

}  // namespace
