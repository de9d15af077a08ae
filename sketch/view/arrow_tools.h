// The thirty arrow tools: the arrow each draws (type, head style, head
// position) and the row of the arrowhead size table its heads take.
#pragma once

#include <cstdint>

constexpr int32_t kFirstArrowTool = 1300;
constexpr int32_t kLastArrowTool = 1329;

struct ArrowToolRow {
  int32_t type;
  int32_t style;
  int32_t position;
  int32_t sizeRow;
};

// The tool's row; null for an id that is no arrow tool.
const ArrowToolRow* GetArrowToolRow(int32_t tool);
// The arrow type the tool draws; -1 for other tools.
int32_t ArrowToolType(int32_t tool);
