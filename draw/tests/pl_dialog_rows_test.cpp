// The dialog-control built-ins run from a PL dialog procedure of a program
// loaded into the running drawing program; a menu item of the program
// shows the dialog.
#include "draw/tests/draw_program.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/tests/dialog_rows.h"
#include "pl/host/tests/fixtures/plres_module.h"

namespace {

TEST_F(BenzeneWindowTest, DialogControlRowsFromADialogProcedure) {
  pl::RegisterTestResourceModule();
  pl_rows::RunDialogRows(Doc("dialog_rows.epl"), [&] {
    int32_t show = pl::PLAppendMenuItem(0x0300, "Show", "Show");
    ASSERT_GT(show, 0);
    Menu(show);
  });
  pl::PLClearBindingsForTest();
}

}  // namespace

namespace {

TEST_F(BenzeneWindowTest, ModelessDialogRowsFromAProgram) {
  pl::RegisterTestResourceModule();
  const std::vector<pl_rows::Row> rows = pl_rows::ModelessDialogRows();
  pl_rows::LoadRows(rows, Doc("modeless_rows.epl"));
  ASSERT_FALSE(HasFatalFailure());
  pl_rows::CheckRows(rows, 0, 2);
  EXPECT_NE(FindWindowA(nullptr, "Module Controls"), 0u) << "the dialog is up";
  pl_rows::CheckRows(rows, 2, rows.size());
  EXPECT_EQ(FindWindowA(nullptr, "Module Controls"), 0u) << "the dialog is gone";
}

}  // namespace
