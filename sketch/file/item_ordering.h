// The order of items that connection tables expect (atoms, bonds, 3D
// features, no-structure items, S-groups, data S-groups, the rest), the
// stereo-care marks moved between atoms and bonds, the finish of a
// freshly read sketch, and the preparation for connection tables.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

int FinalizeReadSketch(Sketch* sketch);
void SortAtomsBondsFirst(Sketch* sketch);
void SortSketchForExport(Sketch* sketch);
int AreAtomsBondsFirst(Sketch* sketch);
void MoveKindToFront(Sketch* sketch, int32_t start, int32_t* next, int32_t kind, int* moved);
int IsMoleculeSketch(Sketch* sketch);
// Writes the sketch as a molfile (default extension "*.mol", names without
// a separator in the sketch directory); 1 on success, 0 when the file
// cannot be opened or written.
int SaveSketchAsMolfile(Sketch* sketch, const char* name);
// Removes, with their crossing bond and their S-group, the hydrogen atoms
// that leaving-group S-groups name first; the level's selection is
// cleared first.
void RemoveLeavingGroupHydrogens(Sketch* sketch);
