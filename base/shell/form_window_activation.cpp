// Switching between form windows: each database's PL programs run only
// while its window is the active one.
#include "base/shell/form_window_hooks.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_window_state.h"
#include "base/shell/form_windows.h"

namespace {

// Runs f with the window's database current, for its programs.
template <typename F>
void WithWindow(QELWindowRecord* window, F f) {
  FormWindowRecord* record = PushFormWindow(window);
  if (record != nullptr) f(record);
  PopFormWindow(record);
}

// Compares pointers without reading the window, so it can be asked about one that has been closed
// since. Database id -1 marks the end of the entries.
bool IsOpenFormWindow(QELWindowRecord* window) {
  for (int32_t i = 0; GetFormWindowEntryDB(i) != -1; ++i)
    if (GetFormWindowEntryWindow(i) == window) return true;
  return false;
}

}  // namespace

void FormWindowActivated(QELWindowRecord* window, int32_t active) {
  if (window == nullptr) return;
  FormWindowState& st = FormWindows();
  if (!active) {
    // Leaving a window stops no programs yet; that happens when a different form window is
    // activated.
    st.lastDeactivated = window;
    return;
  }
  SetCurFormWindow(window);
  WithWindow(window, [](FormWindowRecord* r) { MoveFormWindowEntryToFront(r->databaseId); });
  if (window == st.lastDeactivated || window == st.lastActivated) {
    st.lastActivated = window;
    return;
  }
  const FormWindowHooks& hooks = FormWindowHooksInUse();
  QELWindowRecord* previous = st.lastActivated;
  if (previous != nullptr && IsOpenFormWindow(previous)) {
    // The trigger runs before the programs are disabled, as it could not reach them afterwards;
    // for the new window the order is the reverse.
    WithWindow(previous, [&](FormWindowRecord*) {
      hooks.changeWindowTrigger(0);
      hooks.enableDatabasePL(0);
    });
  }
  st.lastActivated = window;
  WithWindow(window, [&](FormWindowRecord*) {
    hooks.enableDatabasePL(1);
    hooks.changeWindowTrigger(1);
  });
}
