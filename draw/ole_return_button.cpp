#include "draw/ole_return_button.h"

#include "core/controls/palettes.h"
#include "core/framework/framework_messages.h"
#include "core/ole/ole1_server.h"
#include "draw/file_commands.h"
#include "draw/sketch_windows.h"
#include "draw/transfer_link.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/reactions/atom_map_tool.h"
#include "sketch/tools/tool_choice.h"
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
    // What is being typed goes back with the structure, and a half-made
    // atom map is started over.
    EndPendingToolAction(0);
    // The partner reads what the window holds, not a held copy.
    FlushClipSketch();
    if (SketchWindowData* w = LockSketchWindowData()) {
      RestartAtomMapTool(w->sketch);
      UnlockSketchWindowData();
    }
    DrawWindowState().firstTransfer = 0;
    DrawWindowState().mergeOnLoad = 0;
    TransferButtonAction();
    // The drawing tool's button shows pushed again.
    if (SketchWindowData* w = LockSketchWindowDataNoSketch()) {
      if (w->pressedButton != 0) QELSetPaletteButtonState(w->pressedButton, kQELPalettePushedLook);
      UnlockSketchWindowData();
    }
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
