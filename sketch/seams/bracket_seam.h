// What the sketch file and the readers and writers need of the S-group
// bracket code under the names they call: the members re-derived from the
// brackets before a sketch is written.
#pragma once

#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Re-derives the members of the bracketed S-groups passing the mask from
// their brackets (the callers' name for RebuildSgroupsFromBrackets).
void RelayoutBrackets(Sketch* sketch, uint32_t mask);

