// RG-files: an R-group query as a root connection table and the member
// tables of each R-group.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdio>
#include <ctime>
#include <string>

// The body after line 1; null with the stage where it stopped.
Sketch* ReadRGfileBody(FILE* file);
// 0, before any line, for a sketch without a root molecule group.
int WriteRGfile(Sketch* sketch, FILE* file);
// Line 1 of an RG-file: "$QEL  REV  1 " and the date and time `at` as
// MMDDYYHHmm.
std::string FormatRGfileHeaderLine(const std::tm& at);
// The "M  LOG" lines of the sketch's R-logic item.
int WriteRLogicLines(Sketch* sketch, FILE* file);
