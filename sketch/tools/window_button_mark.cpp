// The marked button of a sketch window.
#include "sketch/tools/window_button_mark.h"

#include "core/controls/button_lists.h"
#include "sketch/view/window_stack.h"

// Keeps the marked button's id in the window record, read and written under the record lock, and
// looks the button up before writing so that an unknown id changes nothing.
int32_t GetWindowButtonMark() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return -1;
  int32_t mark = d->buttonMark;
  UnlockSketchWindowData();
  return mark;
}

int SetWindowButtonMark(int32_t selector, int32_t buttonId) {
  if (selector != 0 && selector != 1) return 0;
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return 0;
  int32_t index = d->buttonList ? QELFindButtonNumberFromId(d->buttonList, buttonId) : -1;
  int ok = 0;
  if (index >= 0) {
    RECT button{};
    QELGetButtonRect(d->buttonList, index, &button);
    d->buttonMark = buttonId;
    RECT united{};
    // The union only grows paletteRect, so room taken for an earlier mark stays taken.
    UnionRect(&united, &d->paletteRect, &button);
    d->paletteRect = united;
    ok = 1;
  }
  UnlockSketchWindowData();
  return ok;
}
