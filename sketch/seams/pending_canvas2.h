// Stand-ins for what the canvas tools call of work being built now
// elsewhere. Each is the least form that lets the tools run.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// stand-in until the sequence tools land: a press waits for the release
// and does nothing.
void SequenceToolAction(Sketch* sketch, int32_t tool);
void SequenceShapeToolAction(Sketch* sketch);

// stand-in until the shell's canvas state lands: the point of the last
// press on empty space that did not drag, and the rotation centre of the
// rotate tools, kept here.
void SetLastEmptyClickPoint(SkPoint point);
int GetLastEmptyClickPoint(SkPoint* point);
SkPoint GetRotationCentre();
void SetRotationCentre(SkPoint point);
// stand-in until the shell's Edit > Clear lands: the selected items of the
// top level are deleted.
void EditClearCommand(Sketch* sketch);
