// The data S-group built-ins answer from a PL program in the database
// program as they do in the drawing program.
#include "base/shell/tests/base_program.h"
#include "pl/host/tests/data_sequence_rows.h"

namespace {

class DatabaseDataSgroupRows : public BaseProgramTest {};

TEST_F(DatabaseDataSgroupRows, DataSgroupRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl_rows::RunRows(pl_rows::DataSgroupRows(), Doc("data_rows.epl"));
}

}  // namespace
