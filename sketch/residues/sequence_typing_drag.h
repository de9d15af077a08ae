// The drag of a Sequence tool press: while the button is down, the residues
// and sequence bonds the pointer passes select a run of one sequence.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Follows the press (root point) until the release. 1 with the level and
// the run's first and last residue (sequence order) when the drag met a
// start and an end in one sequence; the run stays selected. 0 when it
// counts as a plain click: nothing selected.
int TrackTypingSelection(Sketch* root, SkPoint press, Sketch** level, int32_t* first, int32_t* last);
// The run from first to last of the level's sequence becomes exactly the
// selection there (every other item of the level is deselected).
void SelectResidueRun(Sketch* level, int32_t first, int32_t last);
