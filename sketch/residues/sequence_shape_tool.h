// The Sequence Shape tool: the user grabs a residue of a sequence and
// drags; the residues on one side follow the pointer one residue spacing
// apart, optionally snapped onto a drawn line or ellipse, and moving back
// over the last placed residue takes steps back.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Steps a shaping remembers for going back; the oldest is dropped.
constexpr int32_t kShapeUndoSteps = 128;

// The tool's press: follows the mouse until the release.
void SequenceShapeTool(Sketch* sketch);
// Moves the point onto the first line or ellipse of the tree that catches
// it (within two, for ellipses three, system character widths); 1 when
// it moved.
int SnapToShapeOutline(Sketch* sketch, SkPoint* point);
