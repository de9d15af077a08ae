// Releasing the core services after the main loop, in their fixed order.
#include "core/dde/dde_engine.h"
#include "core/drawing/drawing_layer.h"
#include "core/files/directories.h"
#include "core/fontdialog/font_chooser.h"
#include "core/framework/ctl3d_link.h"
#include "core/framework/startup.h"
#include "core/framework/test_agent_link.h"
#include "core/framework/window_ops.h"
#include "core/locale/locale_settings.h"
#include "core/shell/shell_services.h"
#include "core/service_calls/dialogs_menus_controls.h"
#include "core/service_calls/fonts_and_bitmaps.h"
#include "core/service_calls/styled_text.h"

int32_t QELShutdown(int32_t exit_code, int32_t result) {
  // The splash went with the frame, or goes now; its handle must not name
  // a later window.
  QELCloseSplash();
  if (qelTestAgentActive()) TerminateTestAgent(exit_code);
  qelUnloadTestAgent();
  QELDDETerminate();
  CloseAutomation();
  QELFreeMenuGraphics();
  QELFreeResourceModule("-ALL-");
  QELPopupFreeDefs();
  QELDeleteDefaultObjects();
  QELResetPrinter();
  QELFreeFontCache();
  QELEditTextFreeIME();
  VokaSetFontChooser(nullptr);
  QELFreeFontDlgBitmaps();
  QELFreeFontLists();
  QELFreeDirectories();
  QELFreeDateStrings();
  QELFreeStartFiles();
  qelCtl3dUnregister(QELGetInstance());
  return result;
}
