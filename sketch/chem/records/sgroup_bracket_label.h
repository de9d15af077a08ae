// The label texts written beside the brackets of an S-group: the subtype
// label of its type ("n", "co", "xl" ...), which bracket drawing and the
// molecular formula write after a bracketed term.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The label of an S-group type 3..18; null for other types.
const char* SgroupSubtypeLabel(int32_t type);
// The bracket label of the S-group into dst (size characters and a NUL):
// an SRU's label letter ("n" when it is no letter), "c" and the order of a
// component, the count of a multiple group, else the subtype label. While
// the Create Brackets dialog edits the S-group its choices are shown.
char* GetSgroupBracketLabel(Sketch* sketch, int32_t sgroup, char* dst, int32_t size);
