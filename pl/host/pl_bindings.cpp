// Menu and button bindings of PL programs.
#include "pl/host/pl_bindings.h"

#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "pl/core/vm.h"
#include "pl/host/pl_menus.h"
#include "pl/host/trigger_state.h"
#include "pl/host/triggers.h"
#include "pl/host/window_context.h"

#include <cstring>
#include <vector>

namespace pl {
namespace {

// One record serves menu commands, buttons and submenu parents, told apart by link: 0 for a plain
// command, kButtonBindingLink for a button, otherwise the id of the submenu that the command
// opens. The routine holds at most 32 characters plus the terminator.
struct PLBinding {
  int32_t key;
  int32_t link;
  char routine[33];
};

struct BindingState {
  std::vector<PLBinding> bindings;
  bool menusChanged = false;
  bool hookSet = false;
  std::string hookProgram;
  int hookNumber = 0;
};

BindingState g_b;
// Not owned, so it must outlive its use here. While set, it takes over adding, removing, counting
// and running bindings; the menu hook and the changed flag stay in g_b.
const PLBindingTable* g_table = nullptr;

const PLBinding* FindBinding(int32_t key, bool buttons) {
  for (const PLBinding& b : g_b.bindings) {
    if (b.key != key) continue;
    // Buttons and menu commands may share a number, so the key alone does not decide. Among
    // duplicates the oldest entry wins.
    if ((b.link == kButtonBindingLink) == buttons) return &b;
  }
  return nullptr;
}

}  // namespace

void SetPLBindingTable(const PLBindingTable* table) { g_table = table; }

bool AddPLBinding(int32_t key, int32_t link, const char* routine) {
  if (g_table != nullptr) {
    g_b.menusChanged = true;
    return g_table->add(key, link, routine);
  }
  PLBinding b{key, link, {}};
  // Longer names are cut to 32 characters; the zeroed array keeps the last byte as terminator.
  if (routine != nullptr) strncpy(b.routine, routine, 32);
  g_b.bindings.push_back(b);
  g_b.menusChanged = true;
  return true;
}

int32_t PLAppendMenuItem(int32_t menuId, const char* text, const char* routine) {
  int32_t id = PLFrameworkAppendMenuItem(menuId, text);
  AddPLBinding(id, 0, routine);
  return id;
}

int32_t PLInsertMenuItem(int32_t menuId, int position, const char* text, const char* routine) {
  int32_t id = PLFrameworkInsertMenuItem(menuId, position, text);
  AddPLBinding(id, 0, routine);
  return id;
}

int32_t PLInsertHierMenu(int32_t menuId, int position, const char* popupText,
                         const char* firstItemText, const char* routine, int32_t* parentCommand) {
  int32_t submenu = PLFrameworkInsertHierMenu(menuId, position, popupText, firstItemText,
                                              parentCommand);
  // The parent's link records the submenu id, which lets RemovePLBinding find the submenu's items
  // later. parentCommand must not be null.
  AddPLBinding(*parentCommand, submenu, "<HierarchyParentItem>");
  AddPLBinding(submenu + 1, 0, routine);
  return submenu;
}

void RemovePLBinding(int32_t key, bool includeButtons) {
  if (g_table != nullptr) return g_table->remove(key, includeButtons);
  for (size_t i = 0; i < g_b.bindings.size(); ++i) {
    // A copy, because link is still needed after the erase has invalidated references into the
    // vector.
    const PLBinding b = g_b.bindings[i];
    if (b.key != key || (b.link == kButtonBindingLink && !includeButtons)) continue;
    g_b.bindings.erase(g_b.bindings.begin() + static_cast<long>(i));
    if (b.link != 0 && b.link != kButtonBindingLink) {
      // Items of a submenu carry its id in the high byte of their key: with submenu 0x0300, the
      // first item 0x0301 masks to 0x0300 and goes with its parent.
      std::erase_if(g_b.bindings, [&](const PLBinding& e) { return (e.key & 0xFF00) == b.link; });
    }
    return;
  }
}

bool BindPLButton(int32_t buttonId, const char* routine) {
  return AddPLBinding(buttonId, kButtonBindingLink, routine);
}

void UnbindPLButton(int32_t buttonId) { RemovePLBinding(buttonId, true); }
int PLBindingCountForTest() {
  return g_table != nullptr ? g_table->count() : static_cast<int>(g_b.bindings.size());
}
bool PLMenusChanged() { return g_b.menusChanged; }
void PLMarkMenusChanged() { g_b.menusChanged = true; }

// Drops the hook and the changed flag too, but leaves an installed table in place.
void PLClearBindingsForTest() { g_b = BindingState(); }

int HandlePLMenuCommand(int32_t command) {
  if (g_table != nullptr) return g_table->runMenuCommand(command);
  PLSetCurrentMenuCommand(command);
  if (!g_b.bindings.empty()) {
    const PLBinding* b = FindBinding(command, false);
    if (b != nullptr) {
      // Copied first, since the triggers or the routine may add or remove bindings and so move or
      // destroy the entry.
      std::string routine = b->routine;
      PLPushWindowContext();
      PLPushActiveSketchWindow();
      // A positive trigger result skips both the routine and the post trigger, yet the command
      // still counts as handled.
      if (FirePreMenuTrigger(command) <= 0) {
        CallPLProcByName(routine.c_str());
        FirePostMenuTrigger(command);
      }
      PLPopActiveSketchWindow();
      PLPopWindowContext();
      return 1;
    }
    return (g_b.hookSet && CallPLMenuHook() > 0) ? 1 : 0;
  }
  if (!g_b.hookSet) return 0;
  PLPushWindowContext();
  PLPushActiveSketchWindow();
  int32_t result = CallPLMenuHook();
  PLPopActiveSketchWindow();
  PLPopWindowContext();
  return result > 0 ? 1 : 0;
}

void RunPLButtonRoutine(int32_t buttonId) {
  if (g_table != nullptr) return g_table->runButtonRoutine(buttonId);
  PLSetCurrentMenuCommand(buttonId);
  const PLBinding* b = FindBinding(buttonId, true);
  if (b == nullptr) return;
  std::string routine = b->routine;
  PLPushWindowContext();
  PLPushActiveSketchWindow();
  CallPLProcByName(routine.c_str());
  PLPopActiveSketchWindow();
  PLPopWindowContext();
}

int SetPLMenuHook(const char* program, const char* routine) {
  // Cleared before any check, so a failed call leaves no hook set, not the previous one.
  g_b.hookSet = false;
  int slot = -1, index = -1;
  if (program != nullptr && program[0] != '\0') GetSpecificProgProcNums(program, routine, &slot, &index);
  else GetProcID(routine, &slot, &index);
  if (slot < 0 || index < 0) return -1;
  const PLProcInfo& p = GetPLProgram(slot)->procs[static_cast<size_t>(index)];
  if (p.paramCount != 0) return -2;
  if (p.resultType != 3) return -3;
  // Slots shift when programs are unloaded: the hook remembers the
  // program by name.
  g_b.hookProgram = GetPLProgram(slot)->name;
  g_b.hookNumber = p.number;
  g_b.hookSet = true;
  return 1;
}

int32_t CallPLMenuHook() {
  if (!g_b.hookSet) return 0;
  int slot = FindPLProgram(g_b.hookProgram.c_str());
  // A hook whose program is gone unsets itself, so later commands stop trying it.
  if (slot < 0 || !PushPLProgramContext(slot)) {
    g_b.hookSet = false;
    return 0;
  }
  int32_t result = 0;
  if (CallPLIntFunctionByLocalNumber(g_b.hookNumber, &result) != 0) {
    g_b.hookSet = false;
    result = 0;
  }
  // Reached after a failed call as well, to balance the push above.
  PopPLProgramContext();
  return result;
}

}  // namespace pl
