// The colour chooser with sixteen custom colours kept in the profile
// (WIN.INI section "VOKA", keys "color_0" to "color_15", each "r g b").
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

// Starts with *colour; on confirmation writes the choice back, saves the
// custom colours and answers 1; otherwise 0 and *colour unchanged.
int32_t QELChooseColor(QELWindowRecord* record, COLORREF* colour);
// The custom colours as the process holds them (loaded on first use).
const COLORREF* qelCustomColors();
// Forgets the colours read from the profile (they are read once a
// process): the next chooser reads them again. For a program started anew
// in the same process, as the tests do.
void qelForgetCustomColors();
