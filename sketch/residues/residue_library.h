// Residues ready for a sequence, made from the residue library files that
// the current map names: a cache of the last library read, residues by
// code or map position and leaving groups by class and letter.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// A new sketch (the caller's) holding a ready residue atom for the code:
// labelled with the code as typed (or as the map spells it), the map's
// class, and one open attachment per library marker. Null when the code is
// not in the map or the library lacks the residue.
Sketch* MakeResidueFromCode(const char* code);
Sketch* MakeResidueFromMapEntry(int32_t n);
// The leaving group of the class for the attachment letter: its residue
// atom, class 1, keeps its single bond and the atom at its far end.
Sketch* MakeLeavingGroup(int32_t klass, int32_t letter);
// Releases the cached library and closes the current map.
void FreeResidueLibrary();
