/*
 * Opens a transfer window for a sketch and partner, or shows a message and returns null when the
 * window limit is reached.
 */
#include "draw/seams/pending_ipc3.h"

#include "core/dialogs/message_boxes.h"
#include "draw/sketch_windows.h"
#include "sketch/view/window_stack.h"

QELWindowRecord* OpenTransferWindow(Sketch* sketch, const char* title, const char* partner) {
  if (GetSketchWindowCount() >= kMaxSketchWindows) {
    QELErrorWindow(GetSketchWindow(), kMsgNoWindowsLeft, nullptr, nullptr);
    return nullptr;
  }
  return CreateSketchWindow(sketch, title, 1, partner);
}
