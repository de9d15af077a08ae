// What closing a transfer window does to its link: a window whose edits
// were not sent back asks whether to send them first, to keep the window,
// or to leave it open without its link.
#pragma once

#include "sketch/view/sketch_window_data.h"

#include <cstdint>

// The close answer of the current transfer window (IDYES, IDNO or IDCANCEL;
// IDCANCEL keeps the window open). With ask the user chooses whether the
// unsent structure goes back first; without (the partner ended the link)
// the user may keep the window open, unlinked.
int32_t QueryCloseTransferWindow(SketchWindowData* window, int ask);

// The current window keeps its drawing but is no transfer window any more:
// the compact bar is laid out again and the title says so.
void DropTransferWindowState(SketchWindowData* window);
