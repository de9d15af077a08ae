// Structures in data entries are sketches kept as movable-block handles;
// these copy and free them without the form code seeing the sketch model.
#pragma once

#include "core/memory/global_handle.h"

// A deep copy of the sketch; 0 for 0 or when memory runs out.
QELGlobalHandle CopySketchHandle(QELGlobalHandle sketch);
void DeleteSketchHandle(QELGlobalHandle sketch);
