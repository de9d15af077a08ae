// The dialog-control built-ins answer from a PL dialog procedure in the
// database program as they do in the drawing program.
#include "base/shell/tests/base_program.h"
#include "pl/host/tests/dialog_rows.h"
#include "pl/host/tests/fixtures/plres_module.h"

namespace {

class DatabaseDialogRows : public BaseProgramTest {};

TEST_F(DatabaseDialogRows, DialogControlRowsFromADialogProcedure) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl::RegisterTestResourceModule();
  pl_rows::RunDialogRows(Doc("dialog_rows.epl"), [] { ASSERT_EQ(pl::CallPLProcByName("Show"), 0); });
}

}  // namespace

namespace {

TEST_F(DatabaseDialogRows, ModelessDialogRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl::RegisterTestResourceModule();
  pl_rows::RunRows(pl_rows::ModelessDialogRows(), Doc("modeless_rows.epl"));
}

}  // namespace
