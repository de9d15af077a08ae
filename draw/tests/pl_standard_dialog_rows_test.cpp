// The standard dialogs of PL programs, shown by a PL program loaded into
// the running drawing program and answered through their controls.
#include "draw/tests/draw_program.h"
#include "pl/host/tests/standard_dialog_rows.h"

namespace {

TEST_F(BenzeneWindowTest, StandardDialogRowsFromAProgram) {
  pl_rows::RunStandardDialogRows(docs_, Doc("standard_rows.epl"));
}

}  // namespace
