// The order of items that connection tables expect (atoms, bonds, 3D
// features, no-structure items, S-groups, data S-groups, the rest), the
// stereo-care marks moved between atoms and bonds, and the finish of a
// freshly read sketch.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

int FinalizeReadSketch(Sketch* sketch);
void SortAtomsBondsFirst(Sketch* sketch);
void SortSketchForExport(Sketch* sketch);
int AreAtomsBondsFirst(Sketch* sketch);
void MoveKindToFront(Sketch* sketch, int32_t start, int32_t* next, int32_t kind, int* moved);
int IsMoleculeSketch(Sketch* sketch);
