// The R-logic table of a sketch: one entry per R-group label with its
// occurrence condition, RestH flag and IF-THEN partner.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kRLogicMaxEntries = 32;

// A new table for the labels of the level (at most 32 entries: labels
// beyond the 32nd are left out); null and count 0 without labels.
QELGlobalHandle BuildRLogicTable(Sketch* sketch, int32_t* count);
int IsValidOccurrenceText(const char* text);
