/*
 * Ties a common dialog's window to its waiting table entry and gives the dialog three-dimensional
 * controls when ctl3d32 is there to do it. Every message tries the binding first, which ends at
 * once for a window already in the table; only WM_INITDIALOG goes on to the library.
 * dialog_setup_index must be set before the dialog opens.
 */
#include "core/dialogs/common_dialog_hook.h"

#include "core/framework/window_table.h"

namespace {

constexpr int kCtl3dEnabled = 5;
constexpr int kCtl3dSubclassDialog = 21;
constexpr DWORD kAllSubclassFlags = 0xFFFF;

typedef BOOL (*EnabledCall)();
typedef BOOL (*SubclassDialogCall)(HWND, DWORD);

template <typename F>
F Ctl3dEntry(HMODULE library, int ordinal) {
  FARPROC proc = GetProcAddress(library, MAKEINTRESOURCE(ordinal));
  return proc != nullptr ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(proc)) : nullptr;
}

// The entry the dialog engine set up takes the first window it meets that
// is not in the table yet.
void BindWaitingEntry(HWND window) {
  if (qelRecordOfWindow(window) != nullptr) return;
  QELFrameworkState& state = qelFramework();
  if (state.dialog_setup_index <= 0) return;
  QELWindowRecord* record = QELGetWindowRecord(state.dialog_setup_index);
  // Cleared before the entry is checked, so an entry is offered to one window only.
  state.dialog_setup_index = 0;
  if (record != nullptr && record->window == 0) record->window = window;
}

}  // namespace

UINT_PTR CALLBACK qelCommonDialogHook(HWND window, UINT message, WPARAM, LPARAM) {
  BindWaitingEntry(window);
  if (message != WM_INITDIALOG) return 0;
  // Finds the library only if the process has already loaded it; it is not loaded here.
  HMODULE library = GetModuleHandleA("ctl3d32");
  if (library == 0) return 0;
  EnabledCall enabled = Ctl3dEntry<EnabledCall>(library, kCtl3dEnabled);
  if (enabled == nullptr || !enabled()) return 0;
  if (SubclassDialogCall subclass = Ctl3dEntry<SubclassDialogCall>(library, kCtl3dSubclassDialog)) {
    subclass(window, kAllSubclassFlags);
  }
  return 1;
}
