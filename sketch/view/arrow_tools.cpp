/*
 * Turns an arrow tool id into the arrow it draws, by subtracting the first id to index a constant
 * table whose order must follow the ids: 1306 is index 6, a dotted arrow.
 */
#include "sketch/view/arrow_tools.h"

namespace {
const ArrowToolRow kRows[] = {
    {0, 4, 1, 1},  {0, 4, 1, 4},   {0, 4, 1, 7},   {0, 1, 1, 1},   {0, 1, 1, 4},  {0, 1, 1, 7},
    {1, 4, 1, 1},  {0, 3, 1, 1},   {4, 10, 4, 1},  {4, 10, 4, 7},  {4, 14, 4, 1}, {4, 14, 4, 7},
    {4, 1, 4, 1},  {4, 1, 4, 7},   {0, 10, 1, 1},  {0, 10, 1, 7},  {0, 14, 1, 1}, {0, 14, 1, 7},
    {6, 4, 1, 1},  {6, 10, 1, 1},  {7, 4, 1, 1},   {5, 4, 1, 1},   {0, 4, 3, 1},  {0, 4, 3, 7},
    {2, 3, 1, 15}, {2, 3, 1, 16},  {3, 4, 1, 15},  {3, 4, 1, 16},  {3, 4, 1, 15}, {3, 4, 1, 16},
};
// Compares counts alone: a missing row stops the build, two swapped rows do not.
static_assert(sizeof kRows / sizeof kRows[0] == kLastArrowTool - kFirstArrowTool + 1, "one row per tool");
}  // namespace

const ArrowToolRow* GetArrowToolRow(int32_t tool) {
  if (tool < kFirstArrowTool || tool > kLastArrowTool) return nullptr;
  return &kRows[tool - kFirstArrowTool];
}

int32_t ArrowToolType(int32_t tool) {
  const ArrowToolRow* r = GetArrowToolRow(tool);
  return r ? r->type : -1;
}
