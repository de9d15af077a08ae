// The "M  $3D" block of V2000 molfiles: the 3D features of a connection
// table and its fixed-position atoms.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>
#include <cstdio>

// Writes the block (nothing when there are no features and no fixed
// atoms); 0 when a line could not be written.
int Write3DMolfileLines(Sketch* sketch, FILE* file);
// Reads the n entries announced by the block's count line (read by the
// caller); every line read is added to *lineCounter. 0 at the first bad
// line or basis; features read before stay.
int Read3DMolfileLines(Sketch* sketch, FILE* file, int32_t n, int32_t* lineCounter);
