// The resource-module, hook, file-type, interrupt, help and printer set-up
// built-ins answer from a PL program in the database program as they do
// in the drawing program.
#include "base/shell/tests/base_program.h"
#include "pl/host/tests/module_rows_check.h"

namespace {

class DatabaseModuleRows : public BaseProgramTest {};

TEST_F(DatabaseModuleRows, ModuleHookFileTypeHelpAndPrinterRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  std::vector<pl_rows::Row> rows = pl_rows::ModuleRows(docs_);
  rows.push_back({"printer set-up", pl_rows::Call("PrinterSetupDialog", "", pl_rows::kNone), 0});
  VokaTestAgentEnable(true);
  bool shown = false;
  VokaAgentWhenWindow("#32770", "Print Setup", [&](HWND dialog) {
    shown = true;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  pl_rows::RunModuleRows(docs_, rows);
  EXPECT_TRUE(shown);
}

}  // namespace
