// The PL menu item table of the database program.
#include "base/plbuiltins/pl_menu_items.h"

#include "base/shell/form_window_stack.h"
#include "core/framework/window_ops.h"
#include "pl/core/host_calls.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/trigger_state.h"
#include "pl/host/triggers.h"

#include <cstring>
#include <string>

namespace {

// Keeps a growable array of fixed-size entries in one global memory block and finds by linear
// search which PL routine a menu command or button id should call. Adding appends at the end,
// removing compacts the array in place, and running copies the routine name out first, then locks
// a form window and calls PL. The handle, count and changed flag sit in a single static state
// shared by the functions here. The block is locked just for short accesses, because growing or
// shrinking it may move it.
constexpr int32_t kEntrySize = static_cast<int32_t>(sizeof(PLMenuItem));
// Keeps the menu number part of a command id: 1283 is menu 5, item 3, and masking gives 1280, the
// form in which a submenu owner is stored.
constexpr int32_t kSubmenuMask = 0xFF00;

struct TableState {
  QELGlobalHandle block = 0;
  int32_t count = 0;
  int32_t changed = 0;
};

TableState& T() {
  static TableState state;
  return state;
}

// The entries, locked for one scope.
class LockedItems {
 public:
  // get() is null when there is no block or the lock fails. The destructor reads the handle from
  // the table again, so the handle must not change while an instance lives.
  LockedItems() : items_(T().block != 0 ? static_cast<PLMenuItem*>(QELGlobalLock(T().block)) : nullptr) {}
  ~LockedItems() {
    if (items_ != nullptr) QELGlobalUnlock(T().block);
  }
  LockedItems(const LockedItems&) = delete;
  LockedItems& operator=(const LockedItems&) = delete;
  PLMenuItem* get() const { return items_; }

 private:
  PLMenuItem* items_;
};

// Index of the first entry with the key: buttons' entries only, or all
// others (any owner when either is true).
int32_t FindItem(int32_t key, bool buttons, bool anyOwner) {
  LockedItems items;
  if (items.get() == nullptr) return -1;
  for (int32_t i = 0; i < T().count; ++i) {
    const PLMenuItem& e = items.get()[i];
    if (e.commandId != key) continue;
    // A button and a menu item may share a number: unless anyOwner is set, an entry counts only if
    // being a button's entry agrees with what the caller asked for.
    if (anyOwner || (e.owner == kPLButtonOwner) == buttons) return i;
  }
  return -1;
}

// Returns a copy, so the name stays valid when the called routine adds or removes entries and the
// block moves. An index outside the table gives an empty name.
std::string RoutineAt(int32_t index) {
  LockedItems items;
  if (items.get() == nullptr || index < 0 || index >= T().count) return std::string();
  const char* r = items.get()[index].routine;
  return std::string(r, strnlen(r, kPLMenuRoutineField));
}

// Shrinks the block to the entries left, freeing it when none are.
void Resize(int32_t count) {
  TableState& t = T();
  t.count = count;
  if (count == 0) {
    if (t.block != 0) qelGlobalFree(t.block);
    t.block = 0;
    return;
  }
  QELGlobalHandle h = qelGlobalReAlloc(t.block, count * kEntrySize);
  // If shrinking fails, the old, larger block stays in use; the count is already lowered, so the
  // surplus is ignored.
  if (h != 0) t.block = h;
}

// The form window record of the window locked around a routine call.
class LockedWindow {
 public:
  explicit LockedWindow(QELWindowRecord* window)
      : record_(window != nullptr && GetFormWindowRecordHandle(window) != 0 ? PLGetFormWindow(window) : nullptr) {}
  ~LockedWindow() {
    if (record_ != nullptr) PLReleaseFormWindow(record_);
  }
  LockedWindow(const LockedWindow&) = delete;
  LockedWindow& operator=(const LockedWindow&) = delete;

 private:
  FormWindowRecord* record_;
};

bool TableAdd(int32_t key, int32_t link, const char* routine) {
  AddPLMenuItem(key, link, routine);
  return true;
}
void TableRemove(int32_t key, bool includeButtons) { RemovePLMenuItem(key, includeButtons ? 1 : 0); }
int TableCount() { return T().count; }
int TableRunMenu(int32_t command) { return RunPLMenuCommand(command); }
void TableRunButton(int32_t id) { RunPLButtonRoutine(GetTargetFormWindow(), id); }

const pl::PLBindingTable kTable{TableAdd, TableRemove, TableCount, TableRunMenu, TableRunButton};

}  // namespace

void AddPLMenuItem(int32_t commandId, int32_t owner, const char* routine) {
  TableState& t = T();
  QELGlobalHandle h = t.block == 0 ? qelGlobalAlloc(kEntrySize) : qelGlobalReAlloc(t.block, (t.count + 1) * kEntrySize);
  if (h == 0) return;
  t.block = h;
  PLMenuItem entry{};
  entry.commandId = commandId;
  entry.owner = owner;
  // The entry starts zeroed and at most 32 characters go into the 84-byte field, so the name
  // always ends in a zero; longer names are cut.
  if (routine != nullptr) std::strncpy(entry.routine, routine, kPLMenuRoutineMax);
  {
    LockedItems items;
    if (items.get() == nullptr) return;
    items.get()[t.count] = entry;
  }
  ++t.count;
  t.changed = 1;
}

void RemovePLMenuItem(int32_t key, int32_t force) {
  TableState& t = T();
  int32_t index = FindItem(key, false, force != 0);
  if (index < 0) return;
  int32_t kept = 0;
  {
    LockedItems items;
    PLMenuItem* e = items.get();
    int32_t owner = e[index].owner;
    bool submenu = owner != kPLButtonOwner && owner != 0;
    for (int32_t i = 0; i < t.count; ++i) {
      if (i == index) continue;
      // Removing an entry with owner 1280 also drops those with command ids 1280 to 1535, the
      // items of menu 5.
      if (submenu && (e[i].commandId & kSubmenuMask) == owner) continue;
      // kept never passes i, so compacting in place cannot overwrite an entry still to be read.
      e[kept++] = e[i];
    }
  }
  Resize(kept);
}

int32_t RunPLMenuCommand(int32_t commandId) {
  pl::PLSetCurrentMenuCommand(commandId);
  int32_t index = T().count > 0 ? FindItem(commandId, false, false) : -1;
  if (index < 0) return pl::CallPLMenuHook() > 0 ? 1 : 0;
  std::string routine = RoutineAt(index);
  LockedWindow locked(QELGetActiveWindow());
  // A positive answer from the pre-menu trigger suppresses both the routine and the post-menu
  // trigger, yet the command still counts as taken.
  if (pl::FirePreMenuTrigger(commandId) <= 0) {
    pl::CallPLProcByName(routine.c_str());
    pl::FirePostMenuTrigger(commandId);
  }
  return 1;
}

int32_t IsPLMenuCommand(int32_t commandId) {
  return T().count > 0 && FindItem(commandId, false, false) >= 0 ? 1 : 0;
}

void RunPLButtonRoutine(QELWindowRecord* window, int32_t buttonId) {
  pl::PLSetCurrentMenuCommand(buttonId);
  // The button id is recorded before this search, so it becomes the current command even when no
  // routine is bound.
  int32_t index = FindItem(buttonId, true, false);
  if (index < 0) return;
  std::string routine = RoutineAt(index);
  LockedWindow locked(window);
  pl::CallPLProcByName(routine.c_str());
}

void BindPLButtonRoutine(int32_t buttonId, const char* routine) {
  AddPLMenuItem(buttonId, kPLButtonOwner, routine);
}

void UnbindPLButtonRoutine(int32_t buttonId) { RemovePLMenuItem(buttonId, 1); }

int32_t GetLastPLCommandIdForTest() { return pl::PLGetCurrentMenuCommand(); }
int32_t CountPLMenuItemsForTest() { return T().count; }
QELGlobalHandle GetPLMenuItemBlockForTest() { return T().block; }
int32_t PLMenuItemsChangedForTest() { return T().changed; }

bool GetPLMenuItemForTest(int32_t index, PLMenuItem* item) {
  LockedItems items;
  if (items.get() == nullptr || index < 0 || index >= T().count) return false;
  *item = items.get()[index];
  return true;
}

void InstallPLMenuItemTable() { pl::SetPLBindingTable(&kTable); }

void FreePLMenuItems() {
  if (T().block != 0) qelGlobalFree(T().block);
  T() = TableState();
}
