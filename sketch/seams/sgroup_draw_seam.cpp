// The view's names for the S-group bracket code.
#include "sketch/seams/sgroup_draw_seam.h"

#include "sketch/chem/records/sgroup_access.h"

void FixSgroupBracketRects(Sketch* s, int32_t item) { SnapSgroupBrackets(s, item); }

void DrawSgroupBracketMarks(Sketch* s, int32_t item) { DrawSgroupSelectionMarks(s, item); }
