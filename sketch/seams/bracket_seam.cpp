// The callers' names for the bracket code.
#include "sketch/seams/bracket_seam.h"

#include "sketch/chem/records/bracket_edit.h"

void RelayoutBrackets(Sketch* s, uint32_t mask) { RebuildSgroupsFromBrackets(s, mask); }
