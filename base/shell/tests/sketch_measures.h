// Measures of a sketch that a program test reads from what a box shows,
// kept apart from the form headers (their object kinds share names with
// the sketch's).
#pragma once

#include "core/memory/global_handle.h"

// The mean bond length of a sketch handle in virtual units; 0 without
// bonds or sketch.
double MeanBondLength(QELGlobalHandle sketch);
