// Two short questions for a number: a dialog that asks for a repeat count
// (2 to 32000) and the prompt box that asks for a whole number from 0 to
// 30000, each asking again until the answer is one.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// The repeat-count dialog of the residue links.
constexpr int32_t kRepeatCountDialog = 2071;

// Runs the dialog template; 1 with the count, 0 when cancelled.
int PromptRepeatCount(QELWindowRecord* parent, int32_t dialogTemplate, int32_t* count);
int32_t PromptRepeatCountProc(QELEvent* event);
// Asks with the prompt string; 1 with the number, 0 when cancelled.
int PromptNumber(QELWindowRecord* window, int32_t promptId, int32_t* number);
