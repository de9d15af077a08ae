#include "draw/ole_return_button.h"

#include "core/framework/framework_messages.h"
#include "core/ole/ole1_server.h"
#include "draw/file_commands.h"
#include "draw/sketch_windows.h"
#include "draw/transfer_link.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/tools/palette.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace {

constexpr int32_t kFileSave = 7;

}  // namespace

void ShowReturnButton(QELWindowRecord* window) {
  if (window == nullptr || !PushSketchWindow(window)) return;
  ShowOle1ClientIcon(window, GetPaletteButtonWindow(0));
  PopSketchWindow();
}

void PressTransferButton(QELWindowRecord* window) {
  if (window == nullptr || !PushSketchWindow(window)) return;
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  bool transfer = d != nullptr && d->transferWindow != 0;
  if (d != nullptr) UnlockSketchWindowData();
  if (transfer) {
    // The partner reads what the window holds, not a held copy.
    FlushClipSketch();
    DrawWindowState().firstTransfer = 0;
    DrawWindowState().mergeOnLoad = 0;
    TransferButtonAction();
    PopSketchWindow();
    return;
  }
  bool embedded = IsEmbeddedDocWindow(window) != 0;
  // Save of an embedded document updates the container.
  if (embedded) DoFileMenu(kFileSave);
  PopSketchWindow();
  if (!embedded) return;
  ActivateOle1Client(window);
  if (window->window != 0) SendMessageA(window->window, QELM_CLOSE, 0, 0);
}
