// The Sequence menu's commands, which the sequence code is building now.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// stand-in until the Sequence menu commands land: nothing runs (the menu
// stays gray meanwhile).
void DoSequenceMenu(QELWindowRecord* window, int32_t item);
// stand-in until the Sequence menu commands land: no check marks change.
void UpdateSequenceMenuChecks();
