// The resource-module, hook, file-type, interrupt and help built-ins run
// from a PL program loaded into the running drawing program; the P&L
// submenu added twice; the printer set-up run from a menu item of the
// program.
#include "core/framework/window_ops.h"
#include "draw/tests/draw_program.h"
#include "pl/host/group4000_menus.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/tests/module_rows_check.h"

#include <cstring>

namespace {

using namespace pl_rows;

// How many items of the File menu read "P&L".
int PLSubmenus() {
  HMENU file = GetSubMenu(GetMenu(QELGetFrameHandle()), 0);
  int n = 0;
  for (int i = 0; i < GetMenuItemCount(file); ++i) {
    char text[64] = {};
    GetMenuStringA(file, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    if (strcmp(text, "P&L") == 0) ++n;
  }
  return n;
}

const std::string kPrinterRoutine = "proc PRINTER 1000 1\n" + Call("PrinterSetupDialog", "", kNone) + Pop + "  ret 0\n";

TEST_F(BenzeneWindowTest, ModuleHookFileTypeAndHelpRowsFromAProgram) {
  ASSERT_EQ(PLSubmenus(), 0);
  std::vector<Row> rows = ModuleRows(docs_);
  rows.push_back({"P&L submenu twice", Call("AddPLFileMenu", "", kNone) + Pop + Call("AddPLFileMenu", "", kNone), 0});
  RunModuleRows(docs_, rows);
  EXPECT_EQ(PLSubmenus(), 1);
  pl::PLResetFileMenuForTest();
}

// Confirmed from a menu item, the printer set-up marks the sketch of the
// window the item was chosen in; cancelled, it marks nothing.
TEST_F(BenzeneWindowTest, PrinterSetupFromAMenuItemMarksTheWindowsSketchWhenConfirmed) {
  LoadRows({}, Doc("printer.epl"), kPrinterRoutine);
  int32_t item = pl::PLAppendMenuItem(0x0300, "Printer", "Printer");
  ASSERT_GT(item, 0);
  VokaTestAgentEnable(true);
  for (int button : {IDCANCEL, IDOK}) {
    bool shown = false;
    VokaAgentWhenWindow("#32770", "Print Setup", [&](HWND dialog) {
      shown = true;
      SendMessageA(dialog, WM_COMMAND, button, 0);
    });
    Menu(item);
    EXPECT_TRUE(shown) << button;
    WithSketchWindow(window_, [&](SketchWindowData* d) { EXPECT_EQ((d->sketch->flags & 0x8000) != 0, button == IDOK) << button; });
  }
  pl::PLClearBindingsForTest();
}

}  // namespace
