// Headless stand-in of residues and reactions: no residues, no map tool.
#include "sketch/model/seams/reaction_seam.h"

int IsLeavingGroup(Sketch*, int32_t) { return 0; }
void CompactResidueBondList(Sketch*, int32_t) {}
void FixResidueLinks(Sketch*) {}
void NumberReactionComponents(Sketch*, int32_t) {}
void SaveMapToolUndoState() {}
void SwapMapToolUndoState() {}
void FreeMapToolUndoState() {}
int IsTypingSequence() { return 0; }
void EndSequenceTyping() {}
void RebuildSgroupBondLinks(Sketch*, uint32_t, int, int) {}
