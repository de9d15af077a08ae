/*
 * Skips empty mouse polls during a drag and reports a button-up once the left button is no longer
 * held.
 */
#include "base/formedit/mouse_tracking.h"

#include "core/framework/framework_messages.h"
#include "core/framework/input_and_timers.h"
#include "platform/windows.h"

uint32_t NextDragMouse(POINT* point) {
  for (;;) {
    uint32_t code = QELGetMouseMessage(point);
    if (code != QELM_NOMOUSE) return code;
    if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0) return QELM_MOUSEUP;
  }
}
