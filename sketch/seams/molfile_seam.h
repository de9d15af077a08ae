// What the sketch model needs of the molfile writer. The molfile code
// replaces molfile_seam.cpp; until then the stand-in writes the atoms and
// bonds of a sketch tree as a plain connection table (V2000).
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>

// Writes the sketch as a molfile to the open text file; 1 when every line
// was written. The prepare flag asks for the bracket layout first.
int WriteMolfileStream(Sketch* sketch, FILE* file, int prepare);

// Lays residue atoms out again after a search regrouped their sketch; the
// stand-in leaves them where they are.
void RelayoutResidues(Sketch* sketch);
