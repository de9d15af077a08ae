// The application-start event and the program's message loop.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/service_calls/dialogs_menus_controls.h"

void QELSendStartMessage() {
  QELWindowRecord* master = QELMasterWindow();
  if (master->callback == nullptr) return;
  QELEvent event{QELGetActiveWindow(), QELM_STARTUP, 0, 0};
  master->callback(&event);
}

namespace {

// Enter, Tab, Escape and the deleting keys typed into a focused text
// field (the in-place label editors, an edit control) are the field's, as
// they are in a dialog: the accelerators that share their characters
// ("^M" is Enter, "^I" Tab, "^H" Backspace) or keys must not take them.
bool FocusedFieldTakes(const MSG& msg) {
  UINT m = msg.message;
  bool key = m == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_TAB || msg.wParam == VK_ESCAPE ||
                                 msg.wParam == VK_BACK || msg.wParam == VK_DELETE);
  bool character = m == WM_CHAR && (msg.wParam == '\r' || msg.wParam == '\t' || msg.wParam == 27 ||
                                    msg.wParam == '\b');
  if (!key && !character) return false;
  // With Ctrl held the character is the accelerator's own (Ctrl+M).
  if (character && GetKeyState(VK_CONTROL) < 0) return false;
  HWND focus = GetFocus();
  if (focus == 0 || (msg.hwnd != focus && !IsChild(focus, msg.hwnd))) return false;
  LRESULT code = SendMessageA(focus, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&msg));
  return (code & DLGC_WANTCHARS) != 0;
}

void Handle(MSG* msg) {
  QELStartupState& su = qelStartup();
  QELFrameworkState& st = qelFramework();
  if (st.mdi_client != 0 && TranslateMDISysAccel(st.mdi_client, msg)) return;
  if (su.accelerators != 0 && st.frame != 0 && !FocusedFieldTakes(*msg) &&
      TranslateAcceleratorA(st.frame, su.accelerators, msg)) {
    return;
  }
  if (QELIsModelessDialogMessage(msg)) return;
  TranslateMessage(msg);
  DispatchMessageA(msg);
}

}  // namespace

void QELLoopMessage(MSG* msg) {
  Handle(msg);
  // The message's work is over. An Esc pressed while it ran, or while
  // nothing ran, and not taken by that work must not stop the next work
  // the user starts (a PL program debugged seconds later, a search): an
  // Esc stops only what runs when it is pressed.
  qelFramework().esc_flag = 0;
}

int32_t QELMainLoop() {
  QELStartupState& su = qelStartup();
  su.accelerators = LoadAcceleratorsA(QELGetInstance(), su.app_name);
  QELSendStartMessage();
  QELCloseSplash();
  MSG msg{};
  while (GetMessageA(&msg, 0, 0, 0)) QELLoopMessage(&msg);
  return static_cast<int32_t>(msg.wParam);
}
