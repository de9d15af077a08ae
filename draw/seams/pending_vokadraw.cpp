/*
 * Turns the four arrow keys into nudges of the selection; the S-group look-up answers 0.
 */
#include "draw/seams/pending_vokadraw.h"

#include "platform/windows.h"
#include "sketch/tools/drag_selection.h"

void ToolKeyDown(Sketch* sketch, int32_t key) {
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) NudgeSelection(sketch, key);
}

int32_t FindSgroupAgentPoint(int32_t, POINT*) { return 0; }

