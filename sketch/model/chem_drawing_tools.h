// The bond tools: dragging a bond from an atom or from empty space, and
// the bond descriptors of the tool table.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Bond descriptor of a tool id; 0 for ids without a bond.
int32_t BondDescriptorOfTool(int32_t tool);
// Runs the bond tool from a press at the point; 1 when a bond was drawn.
int DoBondTool(Sketch* sketch, SkPoint point, int32_t descriptor);
// Tracks the drag; 0 when the button was released without a drag.
int TrackNewBond(Sketch* sketch, Sketch* startSketch, int32_t startAtom, SkPoint* point, int32_t descriptor,
                 int takeUndo, int* handled, int* existingChanged);
int ConnectNewBond(Sketch* sketch, SkPoint start, SkPoint end, Sketch* startSketch, int32_t startAtom,
                   Sketch* endSketch, int32_t endAtom, int32_t descriptor, int* bothExisted,
                   int* existingChanged);
Sketch* NewMoleculeWithAtom(Sketch* sketch, SkPoint point, int32_t* atom);
// An atom at the point on this level or inside its mol groups.
int32_t FindAtomInTree(Sketch* sketch, SkPoint point, Sketch** level);
