// Gathering the selected fragments of a sketch tree into one working
// sketch, for commands that need their selection in one sketch (3D query
// features), and putting the working sketch back.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Selects the content of every selected molecule group, collects the
// fragments holding the selection (CollectSelectedFragments, warnings on)
// and deselects that content again. The number of fragments: with 1 *work
// is that fragment's own sketch, with more a new sketch holding copies of
// them all, 0 none.
int32_t GatherSelectionSketch(Sketch* sketch, Sketch** work, int32_t* count, uint32_t filter, int atomsOnly);
// The walk behind it; each counted container takes the filter's bits.
int32_t CollectSelectedFragments(Sketch* sketch, Sketch** work, int32_t* count, uint32_t filter, int atomsOnly,
                                 int warn);
// Puts a working sketch of several fragments back: with keep, the first
// molecule group carrying the filter's bits takes it as its child and the
// other marked items go; without, the working sketch is freed and the bits
// cleared.
void MergeSelectionSketch(Sketch* sketch, Sketch* work, uint32_t filter, int keep);
// 1 when a selected item of the level can serve as a 3D basis.
int HasSelectedBasisObj(Sketch* sketch);
