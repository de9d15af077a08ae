// Menus for PL programs.
#include "pl/host/group4000_menus.h"

#include "core/menus/menu_table.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/startup_programs.h"
#include "pl/host/trigger_state.h"

namespace pl {
namespace {

constexpr int32_t kFileMenu = 0x0200;
constexpr int kExecuteKind = 1;
constexpr int kDebugKind = 2;

// State of the one P&L submenu: done keeps it from being added twice, and submenu is the base from
// which its two commands are recognised.
struct FileMenu {
  bool done = false;
  int32_t submenu = 0;
};

FileMenu& Menu() {
  static FileMenu menu;
  return menu;
}

bool IsTopLevel(int32_t command) {
  int32_t position = 0;
  return qelIsMenuTopLevel(command, &position) != 0;
}

// The menu bar is redrawn only when the command is a top-level menu, since that is the part of a
// menu that stands in the bar itself.
void EnableMenuCommand(int32_t command, bool enabled) {
  QELToggleMenuItem(command, enabled ? 1 : 0);
  if (IsTopLevel(command)) QELDrawMenuBar();
}

// Releasing an item lifts only the lasting gray state; the direct disable call is made for
// disabling alone.
void DisableMenuCommand(int32_t command, bool disabled) {
  if (disabled) QELDisableMenuItem(command);
  // The item stays gray until it is released again.
  QELPermDisableMenuItem(command, disabled ? 1 : 0);
  if (IsTopLevel(command)) QELDrawMenuBar();
}

// Besides the item itself, its PL binding and its lasting gray state go too, so neither stays
// behind under a command number that no longer has an item.
void DeleteMenuCommand(int32_t command) {
  QELDeleteMenuItem(command);
  RemovePLBinding(command, false);
  QELPermDisableMenuItem(command, 0);
}

}  // namespace

void AddPLFileMenu() {
  FileMenu& m = Menu();
  if (m.done) return;
  // The new entries are placed relative to Export: if it stands at position 5, the separator goes
  // to 6 and the P&L submenu to 7.
  int32_t p = QELGetMenuPosFromString(kFileMenu, "&Export");
  QELInsertMenuSeparator(kFileMenu, p + 1);
  QELCommandId popup = 0;
  int32_t s = QELInsertHierMenu(kFileMenu, p + 2, "P&L", &popup, "&Execute PL Program");
  QELCommandId debug = QELAppendMenuItem(s, "&Debug PL Program");
  QELSetMenuItemStrWithCharPtr(popup, "P&L");
  // The first item's command is the submenu id plus 1. HandlePLFileMenuCommand counts on this, and
  // on the debug item being plus 2, so the order of the two items must stay.
  QELSetMenuItemStrWithCharPtr(s + 1, "&Execute PL Program");
  QELSetMenuItemStrWithCharPtr(debug, "&Debug PL Program");
  m.submenu = s;
  m.done = true;
}

int32_t PLFileMenuId() { return Menu().submenu; }

int HandlePLFileMenuCommand(int32_t command) {
  int32_t s = Menu().submenu;
  // The test for 0 matters before the submenu exists: without it, commands 1 and 2 would be taken
  // for its items. A result of 0 tells the caller that the command belongs to someone else.
  if (s == 0 || (command != s + 1 && command != s + 2)) return 0;
  RunPLProgramFromFileDialog(command == s + 1 ? kExecuteKind : kDebugKind);
  return 1;
}

bool DispatchMenuIntrinsic(const HostArgs& a, int number) {
  // Cases that end in break go on to mark the menus as changed below the switch; cases that return
  // do not pass through that step.
  switch (number) {
    case 4006: a.SetInt(PLAppendMenuItem(a.Int(0), a.Str(1), a.Str(2))); return true;
    case 4007: a.SetInt(PLInsertMenuItem(a.Int(0), a.Int(1), a.Str(2), a.Str(3))); return true;
    case 4008: {
      int32_t parent = 0;
      // Argument 3 is skipped on the way in because it is an output: it receives the parent
      // command, while the submenu id is the function result.
      int32_t submenu = PLInsertHierMenu(a.Int(0), a.Int(1), a.Str(2), a.Str(4), a.Str(5), &parent);
      a.SetIntRef(3, parent);
      a.SetInt(submenu);
      return true;
    }
    case 4009: a.SetInt(PLGetCurrentMenuCommand()); return true;
    case 4010: DeleteMenuCommand(a.Int(0)); break;
    case 4011: QELCheckMenuSeries(a.Int(0), a.Int(1), a.Int(2)); break;
    case 4012: QELCheckMenuItem(a.Int(0), a.Bool(1) ? 1 : 0); break;
    case 4013: a.SetBool(QELIsMenuItemChecked(a.Int(0)) != 0); break;
    case 4014: EnableMenuCommand(a.Int(0), a.Bool(1)); break;
    // Returns directly, because a mere question about changes must not set the mark it asks about.
    case 4015: a.SetBool(PLMenusChanged()); return true;
    case 4016: AddPLFileMenu(); return true;
    // Only a positive result counts as success; 0 and negative values become false.
    case 4050: a.SetBool(SetPLMenuHook(a.Str(0), a.Str(1)) > 0); return true;
    case 4051: QELSetMenuItemStrWithCharPtr(a.Int(0), a.Str(1)); break;
    case 4052: DisableMenuCommand(a.Int(0), a.Bool(1)); break;
    case 4059: a.SetInt(QELInsertMenuSeparator(a.Int(0), a.Int(1))); return true;
    default: return false;
  }
  // The calls that change a menu (or ask one) mark the menus as changed.
  PLMarkMenusChanged();
  return true;
}

void PLResetFileMenuForTest() { Menu() = FileMenu{}; }

}  // namespace pl
