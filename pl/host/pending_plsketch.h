// Calls of the PL intrinsics into work that other helpers are building now.
#pragma once

#include <cstdint>

// The word the chemistry inspector ANDs with its check options before
// each inspection; all bits set until changed. Stand-in until the
// chemistry inspector lands.
void SetChemInspectorMask(uint32_t mask);
uint32_t GetChemInspectorMask();
