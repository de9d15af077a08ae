// The library's backgrounding switch: whether a procedure-language
// program lets the library hand long work to the background. The database
// program's built-ins set and read it for their programs; the switch is
// the library's, so every host that asks sees the same value.
#pragma once

#include <cstdint>

void SetAllowBackgroundingFlag(int32_t allow);
int32_t GetAllowBackgroundingFlag();
