// The molecular-value built-ins answer from a PL program in the database
// program as they do in the drawing program.
#include "base/shell/tests/base_program.h"
#include "pl/host/tests/value_rows.h"

namespace {

class DatabaseValueRows : public BaseProgramTest {};

TEST_F(DatabaseValueRows, MolecularValueRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  const std::string table = Doc("masses.txt");
  pl_rows::WriteExactMassTable(table);
  pl_rows::RunRows(pl_rows::ValueRows(table), Doc("value_rows.epl"));
}

}  // namespace
