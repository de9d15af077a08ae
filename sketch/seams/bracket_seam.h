// What the sketch file needs of the S-group bracket code: the bracket
// layout before a sketch is written, and the conversion of bracket
// rectangles read from old files into generic S-groups. The S-group code
// replaces bracket_seam.cpp; until then the layout keeps the stored
// brackets.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Carries out a pending bracket update of the active sketch window.
void UpdateDocumentBrackets(uint32_t mask);
// Recomputes the brackets of the polymer S-groups passing the mask.
void RelayoutBrackets(Sketch* sketch, uint32_t mask);
// Every bracket rectangle of the tree becomes a generic S-group with one
// bracket on the rectangle's left edge and one on its right edge; the
// rectangles are deleted and their levels compacted. The count converted.
int32_t ConvertBracketRects(Sketch* sketch);

// 1 when the Create Brackets dialog has a pending edit working on this
// S-group.
int IsPendingBracketSgroup(Sketch* sketch, int32_t sgroup);

// Read-back of the stand-in: how often each layout entry ran.
int32_t StubDocumentBracketUpdates();
int32_t StubBracketRelayouts();
