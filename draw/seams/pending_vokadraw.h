// Stand-ins for what the drawing program calls and nothing builds yet:
// the tools' key handling and the test agent's S-group look-up. Each is
// the least form that lets the program run.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// stand-in until the editing tools' key handling lands: of the keys only
// the arrows act, nudging the selection.
void ToolKeyDown(Sketch* sketch, int32_t key);

// stand-in until the inter-process work lands: the test agent's look-up
// of the screen point of S-group number n; 0, nothing found.
int32_t FindSgroupAgentPoint(int32_t number, POINT* out);

