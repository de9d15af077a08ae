// The application-start event and the program's message loop.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/stubs/dialogs_menus_controls.h"

void QELSendStartMessage() {
  QELWindowRecord* master = QELMasterWindow();
  if (master->callback == nullptr) return;
  QELEvent event{QELGetActiveWindow(), QELM_STARTUP, 0, 0};
  master->callback(&event);
}

int32_t QELMainLoop() {
  QELStartupState& su = qelStartup();
  QELFrameworkState& st = qelFramework();
  su.accelerators = LoadAcceleratorsA(QELGetInstance(), su.app_name);
  QELSendStartMessage();
  QELCloseSplash();
  MSG msg{};
  while (GetMessageA(&msg, 0, 0, 0)) {
    if (st.mdi_client != 0 && TranslateMDISysAccel(st.mdi_client, &msg)) continue;
    if (su.accelerators != 0 && st.frame != 0 &&
        TranslateAcceleratorA(st.frame, su.accelerators, &msg)) {
      continue;
    }
    if (QELIsModelessDialogMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int32_t>(msg.wParam);
}
