/*
 * Rebuilds the top button row of the current window by walking the locked palette table from left
 * to right and handing out slots 25 wide. Button 1 and buttons without a window are passed over.
 * The slot reached at the end also sets the width stored in topBarRect.
 */
#include "draw/transfer_bar.h"

#include "core/controls/dialog_controls.h"
#include "core/controls/palettes.h"
#include "core/memory/global_handle.h"
#include "sketch/tools/palette.h"
#include "sketch/view/window_stack.h"

namespace {

constexpr int32_t kBarButtons = 15;
constexpr int32_t kSlotWidth = 25;
constexpr int32_t kGroupGap = 6;   // after each of the first four buttons
constexpr int32_t kBarHeight = 30;

}  // namespace

void CompactTopButtonBar(SketchWindowData* d) {
  if (d == nullptr) return;
  QELHideControl(GetSketchWindow(), kTransferModeControl);
  if (d->paletteButtons == 0) return;
  auto* table = static_cast<PaletteTable*>(QELGlobalLock(d->paletteButtons));
  if (table == nullptr) return;
  RECT slot{2, 2, 2 + kSlotWidth, 2 + kSlotWidth};
  for (int32_t i = 0; i < kBarButtons; ++i) {
    PaletteButton* b = &table->buttons[i];
    if (i == 1 || b->buttonWindow == 0) continue;
    QELSetPaletteButtonRect(b->buttonWindow, &slot, 1);
    if (i == 0 || b->imageStrip == kEmptyTemplateStrip) QELSetPaletteButtonState(b->buttonWindow, kQELPaletteHide);
    // A skipped button takes no slot but a hidden one does: button 0 fills 2 to 27, so button 2
    // gets 33 to 58.
    slot.left = slot.right + (i <= 3 ? kGroupGap : 0);
    slot.right = slot.left + kSlotWidth;
  }
  QELGlobalUnlock(d->paletteButtons);
  d->topBarRect = RECT{0, 0, slot.right, kBarHeight};
}
