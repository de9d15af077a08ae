// The R-logic block: one line per R-group of the table ("  R1 >0"), or an
// IF/THEN pair of lines for a rule, drawn or measured from the top-left of
// the object's rectangle.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

void DrawRLogicObj(Sketch* sketch, int32_t item, int32_t mode);
void CalcRLogicBounds(Sketch* sketch, int32_t item);
// measure 1 grows the measuring rectangle instead of drawing.
void LayoutRLogicText(Sketch* sketch, int32_t item, int measure);
