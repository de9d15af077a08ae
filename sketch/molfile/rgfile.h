// RG-files: an R-group query as a root connection table and the member
// tables of each R-group.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdio>

// The body after line 1; null with the stage where it stopped.
Sketch* ReadRGfileBody(FILE* file);
// 0, before any line, for a sketch without a root molecule group.
int WriteRGfile(Sketch* sketch, FILE* file);
// The "M  LOG" lines of the sketch's R-logic item.
int WriteRLogicLines(Sketch* sketch, FILE* file);
