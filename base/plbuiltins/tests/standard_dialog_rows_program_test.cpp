// The standard dialogs of PL programs answer in the database program as
// they do in the drawing program.
#include "base/shell/tests/base_program.h"
#include "pl/host/tests/standard_dialog_rows.h"

namespace {

class DatabaseStandardDialogRows : public BaseProgramTest {};

TEST_F(DatabaseStandardDialogRows, StandardDialogRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl_rows::RunStandardDialogRows(docs_, Doc("standard_rows.epl"));
}

}  // namespace
