// The system, menu, resource, clipboard, trigger and status built-ins run
// from a PL program loaded into the running drawing program, with benzene
// open in the active window: each row's answer and error, and what the
// menu bar, the window and the clipboard show afterwards.
#include "core/menus/menu_table.h"
#include "draw/tests/draw_program.h"
#include "pl/host/tests/pl_rows.h"
#include "pl/host/tests/system_rows.h"
#include "pl/host/pl_bindings.h"
#include "platform/clipboard.h"
#include "platform/menus.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace pl_rows;

enum MenuSlot { kItem = kFirstFreeSystemSlot, kFirst, kParent, kSub, kSeen };

// The routine the appended item runs: keeps the command it was run by.
const std::string kMenuRoutine = "proc ONMENU 1000 1\n" + Call("GetCurrentMenuCommand", "") + "  storei 1 " +
                                 std::to_string(1 + 4 * kSeen) + "\n  ret 0\n";

std::string MenuText(int32_t command) {
  int32_t position = -1;
  HMENU menu = qelGetMenuOfCommand(command, &position);
  char text[100] = {};
  if (menu != 0) GetMenuStringA(menu, static_cast<UINT>(command), text, sizeof text, MF_BYCOMMAND);
  return text;
}

TEST_F(BenzeneWindowTest, SystemMenuClipboardAndTriggerRowsFromAProgram) {
  const std::string data = Doc("clip.bin");
  std::ofstream(data, std::ios::binary) << std::string(20000, 'x');
  char title[256] = {};
  GetWindowTextA(window_->window, title, sizeof title);
  std::vector<Row> rows = SystemRows(docs_, data);
  std::vector<Row> own = {
      // Menus bound to routines.
      {"appended", Keep("AppendBoundMenuItem", Int(0x0300) + Str("Rows item") + Str("OnMenu"), kItem) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"menus changed", Call("GetMenusChanged", "", kBool), 1},
      {"inserted first", Keep("InsertBoundMenuItem", Int(0x0300) + Int(1) + Str("Rows first") + Str("OnMenu"), kFirst) +
                             "  pushi 0\n  gti\n  btoi\n",
       1},
      {"submenu", Keep("InsertBoundHierMenu", Int(0x0300) + Int(2) + Str("Rows sub") + RefG(kParent) + Str("Inner") +
                                                  Str("OnMenu"),
                       kSub) +
                      "  pushi 0\n  gti\n  btoi\n",
       1},
      {"its popup item", G(kParent) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"checked", Call("CheckMenuCommand", G(kItem) + "  pushb 1\n", kNone) + Pop +
                      Call("IsMenuCommandChecked", G(kItem), kBool),
       1},
      {"series", Call("CheckMenuCommandSeries", G(kItem) + G(kItem) + Int(0), kNone) + Pop +
                     Call("IsMenuCommandChecked", G(kItem), kBool),
       0},
      {"renamed", Call("SetMenuCommandText", G(kItem) + Str("Rows renamed"), kNone), 0},
      {"disabled for good", Call("DisableMenuCommand", G(kFirst) + "  pushb 1\n", kNone) + Pop +
                                Call("EnableMenuCommand", G(kFirst) + "  pushb 1\n", kNone),
       0},
      {"separator", Call("InsertMenuSeparatorAt", Int(0x0300) + Int(1)), std::nullopt},
      {"the program's own string", Call("LoadStringResource", Int(0) + Int(265) + RefStr(), kBool) + Pop + StrVarIs("Import"), 1},
      {"cut to its room", Call("LoadStringResource", Int(0) + Int(265) + "  pushi 3\n  lea 1 1000\n", kBool) + Pop +
                              StrVarIs("Im"),
       1},
      {"no such string", Call("LoadStringResource", Int(0) + Int(31999) + RefStr(), kBool), 0},
      {"hook of no program", Call("SetMenuHook", Str("noprogram") + Str("Nothing"), kBool), 0},
      {"window title", Call("GetSketchWindowTitle", "") + StrIs(title), 1},
      {"retitled", Call("SetSketchWindowTitle", Str("Rows title"), kNone) + Pop + Call("GetSketchWindowTitle", "") +
                       StrIs("Rows title"),
       1},
  };
  rows.insert(rows.end(), own.begin(), own.end());
  const size_t checked = rows.size();
  rows.push_back({"item id", G(kItem), std::nullopt});
  rows.push_back({"first id", G(kFirst), std::nullopt});
  rows.push_back({"seen by the routine", G(kSeen), std::nullopt});
  LoadRows(rows, Doc("system_rows.epl"), kMenuRoutine);
  ASSERT_FALSE(HasFatalFailure());
  CheckRows(rows, 0, checked);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT)) << "the sketch's picture is on the clipboard";
  auto global = [&](size_t row) {
    int32_t value = -1;
    EXPECT_EQ(pl::CallPLIntFunctionByName(("R" + std::to_string(row)).c_str(), &value), 0);
    return value;
  };
  const int32_t item = global(checked), first = global(checked + 1);
  // The menu bar shows the renamed item, and the first item stays gray
  // although the program enabled it again.
  EXPECT_EQ(MenuText(item), "Rows renamed");
  EXPECT_EQ(MenuText(first), "Rows first");
  int32_t position = -1;
  HMENU menu = qelGetMenuOfCommand(first, &position);
  ASSERT_NE(menu, 0u);
  EXPECT_NE(GetMenuState(menu, static_cast<UINT>(first), MF_BYCOMMAND) & MF_GRAYED, 0u);
  // Chosen from the menu bar, the item runs its routine, which sees its
  // command.
  Menu(item);
  EXPECT_EQ(global(checked + 2), item);
  GetWindowTextA(window_->window, title, sizeof title);
  EXPECT_NE(std::string(title).find("Rows title"), std::string::npos) << title;
  pl::PLClearBindingsForTest();
}

}  // namespace
