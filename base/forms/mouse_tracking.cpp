#include "base/forms/mouse_tracking.h"

#include "core/framework/framework_messages.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "platform/windows.h"

namespace {

// The capture a drag took for itself, given back at its release.
HWND g_captured = 0;

bool ButtonHeld() {
  // The state of the messages taken so far (a display's button), or of the
  // input posted by a test script.
  return GetKeyState(VK_LBUTTON) < 0 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
}

}  // namespace

uint32_t PollDragMouse(POINT* point) {
  // The drag holds the mouse: its moves and its release come to the
  // window whatever lies under the pointer, and where no input can come any
  // more the platform releases the button.
  if (GetCapture() == 0) {
    HWND front = QELGetFrontWindow();
    if (front != 0) {
      SetCapture(front);
      g_captured = front;
    }
  }
  uint32_t code = QELGetMouseMessage(point);
  if (code == QELM_NOMOUSE && !ButtonHeld()) code = QELM_MOUSEUP;
  if (code == QELM_MOUSEUP && g_captured != 0) {
    if (GetCapture() == g_captured) ReleaseCapture();
    g_captured = 0;
  }
  return code;
}

uint32_t NextDragMouse(POINT* point) {
  uint32_t code = QELM_NOMOUSE;
  while ((code = PollDragMouse(point)) == QELM_NOMOUSE) {
  }
  return code;
}
