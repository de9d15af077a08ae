// What the sketch model needs of the editing tools: the current tool and
// the effective tool, the current drawing attributes and the pending atom
// attributes applied to new items, and a few tool hooks around undo. The
// stub keeps no tool; the tools code replaces tools_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

int32_t GetCurrentTool();
int32_t GetEffectiveTool();
void ApplyCurrentAttributes(Sketch* sketch, int32_t item);
void ApplyPendingAtomAttributes(Sketch* sketch, int32_t item);
// Ends the pending action of the current tool (before an undo).
void EndCurrentToolAction();
// Deselects items the current tool may not select.
void DeselectUnselectable(Sketch* sketch);
void SetModalTool(int32_t tool);
void MarkSubsketchHoldsStructure(Sketch* child);
// Groups again the fragments that were split off a 3D model (child
// sketches carrying sketch flag 0x2000) and clears the flag.
void GroupSplitModelFragments(Sketch* sketch);
// 1 when an in-place text edit took the undo itself.
int UndoActiveTextEdit();
