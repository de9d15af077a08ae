#include "sketch/tools/tool_keys.h"

#include "platform/windows.h"
#include "sketch/model/tree_utils.h"
#include "sketch/tools/drag_selection.h"
#include "sketch/tools/hover.h"

namespace {

bool IsArrowKey(int32_t key) { return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN; }

}  // namespace

int ToolKeyDown(Sketch* sketch, int32_t key) {
  if (sketch == nullptr || !IsArrowKey(key)) return 0;
  // A nudge takes an undo snapshot; with nothing to move it would only
  // throw away the user's last undo.
  if (!SketchHasSelection(sketch)) return 0;
  UpdateHoverFeedback(0);
  NudgeSelection(sketch, key);
  return 1;
}
