// The system, menu, resource, clipboard, trigger and status built-ins run
// from a PL program loaded into the running drawing program, with benzene
// open in the active window: each row's answer and error, and what the
// menu bar, the window and the clipboard show afterwards.
#include "core/menus/menu_table.h"
#include "draw/tests/draw_program.h"
#include "pl/host/tests/pl_rows.h"
#include "pl/host/pl_bindings.h"
#include "platform/menus.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace pl_rows;
using pl::kArgErrBufferId;
using pl::kArgErrFailed;

enum Slot { kItem, kFirst, kParent, kSub, kSeen, kFormat, kOther, kBuffer, kPasted, kSize, kHook };

// The routine the appended item runs: keeps the command it was run by.
constexpr const char* kMenuRoutine =
    "proc ONMENU 1000 1\n  xres GetCurrentMenuCommand\n  xcall GetCurrentMenuCommand\n  storei 1 17\n  ret 0\n";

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
  std::vector<Row> rows = {
      // Units.
      {"units 7 act as 3", Call("SetUnits", Int(7), kNone) + Pop + Call("GetUnits", ""), 3},
      {"centimetres", Call("SetUnits", Int(2), kNone) + Pop + Call("GetUnits", ""), 2},
      {"Angstrom factor", Call("SetAngstromConversion", Real(55.5), kNone) + Pop + Call("GetAngstromConversion", "") +
                              "  pushr 10\n  mulr\n  rtoi\n",
       555},
      {"back to sketch units", Call("SetUnits", Int(3), kNone) + Pop + Call("GetUnits", ""), 3},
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
      {"no command outside a menu item", Call("GetCurrentMenuCommand", ""), 0},
      {"hook of no program", Call("SetMenuHook", Str("noprogram") + Str("Nothing"), kBool), 0},
      // Points, directories, resource modules.
      {"inside, corners in any order", Call("IsPointInRect", Int(5) + Int(5) + Int(10) + Int(10) + Int(0) + Int(0), kBool), 1},
      {"outside", Call("IsPointInRect", Int(20) + Int(5) + Int(0) + Int(0) + Int(10) + Int(10), kBool), 0},
      {"directory 89", Call("GetVOKADirectoryPath", Int(89)) + StrIs(""), 1},
      {"directory 89 not set", Call("SetVOKADirectoryPath", Int(89) + Str("/tmp"), kBool), 0},
      {"document directory", Call("SetVOKADirectoryPath", Int(94) + Str(docs_ + "/"), kBool), 1},
      {"as set", Call("GetVOKADirectoryPath", Int(94)) + StrIs(docs_ + "/"), 1},
      {"no module", Call("LoadExternalResourceModule", Str("no_such_module_here")), 0, kArgErrFailed},
      {"unload 0", Call("UnloadExternalResourceModule", Int(0)), -1},
      {"unload 51", Call("UnloadExternalResourceModule", Int(51)), -1},
      // The clipboard with formats of the program's choosing.
      {"format", Keep("RegisterClipboardType", Str("PL rows data"), kFormat) + "  pushi 0\n  lti\n  btoi\n", 0},
      {"same name, same format", Call("RegisterClipboardType", Str("PL rows data")) + SameAs(kFormat), 1},
      {"other name", Keep("RegisterClipboardType", Str("PL rows other"), kOther) + SameAs(kFormat), 0},
      {"buffer", Keep("CreateBuffer", Int(16), kBuffer) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"byte", Call("SetByteInBuffer", G(kBuffer) + Int(3) + Int(65), kNone), 0},
      {"copied whole", Call("CopyCustomDataToClipboard", G(kBuffer) + Int(100) + G(kFormat), kNone) + Pop +
                           Call("IsClipboardTypeAvailable", G(kFormat), kBool),
       1},
      {"pasted", Keep("PasteCustomDataFromClipboard", G(kFormat) + RefG(kSize), kPasted) + Pop + G(kSize), 16},
      {"its byte", Call("GetByteFromBuffer", G(kPasted) + Int(3)), 65},
      {"added beside", Call("AddCustomDataToClipboard", G(kBuffer) + Int(8) + G(kOther), kNone) + Pop +
                           Call("IsClipboardTypeAvailable", G(kFormat), kBool),
       1},
      {"the added", Call("PasteCustomDataFromClipboard", G(kOther) + RefG(kSize)) + Pop + G(kSize), 8},
      {"no buffer", Call("CopyCustomDataToClipboard", Int(987654) + Int(0) + G(kFormat), kNone), 0, kArgErrBufferId},
      {"no file", Call("CopyFileToClipboard", Str(Doc("missing.bin")) + G(kFormat), kBool), 0},
      {"a file", Call("CopyFileToClipboard", Str(data) + G(kFormat), kBool), 1},
      {"replaced the other", Call("IsClipboardTypeAvailable", G(kOther), kBool), 0},
      {"the file's bytes", Call("PasteCustomDataFromClipboard", G(kFormat) + RefG(kSize)) + Pop + G(kSize), 20000},
      {"nothing of a format", Call("PasteCustomDataFromClipboard", G(kOther) + RefG(kSize)), 0, kArgErrFailed},
      // The running trigger, outside any trigger.
      {"event", Call("GetTriggerEvent", ""), 0},
      {"string", Call("GetTriggerString", "") + StrIs(""), 1},
      {"data", Call("GetTriggerData", RefG(kSize)) + G(kSize) + "  addi\n", 0},
      {"integer", Call("GetTriggerInteger", ""), 0},
      {"modifiers", Call("GetMouseModifierState", Int(20), kBool), 0},
      {"cannot set", Call("CanSetTriggerString", "", kBool), 0},
      {"not set", Call("SetTriggerString", Str("x"), kBool), 0},
      {"no buffer, no report", Call("SetTriggerData", Int(987654) + Int(0), kBool), 0},
      // Hooks and status.
      {"no hook library", Keep("InstallPLHook", Str("no_such_hook_library") + Str("Entry") + Int(0) + Int(100) + Int(2), kHook), -1},
      {"remove outside", Call("RemovePLHook", Int(40), kBool), 0},
      {"enable outside", Call("EnablePLHook", Int(40) + "  pushb 1\n", kBool), 0},
      {"not a server", Call("RunningAsOLServer", "", kBool), 0},
      {"system type", Call("GetVOKASystemType", ""), 1},
      {"window title", Call("GetSketchWindowTitle", "") + StrIs(title), 1},
      {"retitled", Call("SetSketchWindowTitle", Str("Rows title"), kNone) + Pop + Call("GetSketchWindowTitle", "") +
                       StrIs("Rows title"),
       1},
      {"yield", Call("YieldTime", Int(0), kNone), 0},
  };
  const size_t checked = rows.size();
  rows.push_back({"item id", G(kItem), std::nullopt});
  rows.push_back({"first id", G(kFirst), std::nullopt});
  rows.push_back({"seen by the routine", G(kSeen), std::nullopt});
  LoadRows(rows, Doc("system_rows.epl"), kMenuRoutine);
  ASSERT_FALSE(HasFatalFailure());
  CheckRows(rows, 0, checked);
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
