// The bond tools: dragging a bond from an atom or from empty space, the
// bond descriptors of the tool table, new molecules and the display scaling
// of a new molecule to its bond length.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Bond descriptor of a tool id; 0 for ids without a bond.
int32_t BondDescriptorOfTool(int32_t tool);
// Runs the bond tool from a press at the point; 1 when the press did
// something (a bond drawn, changed or sprouted).
int DoBondTool(Sketch* sketch, SkPoint point, int32_t descriptor);
// Tracks the drag; 0 when the button was released without a drag.
int TrackNewBond(Sketch* sketch, Sketch* startSketch, int32_t startAtom, SkPoint* point, int32_t descriptor,
                 int takeUndo, int* handled, int* existingChanged);
// Joins the two ends by a bond, making atoms where there are none; 1 when
// a bond was made or changed.
int ConnectNewBond(Sketch* sketch, SkPoint start, SkPoint end, Sketch* startSketch, int32_t startAtom,
                   Sketch* endSketch, int32_t endAtom, int32_t descriptor, int32_t templateBond,
                   int* bothExisted, int* existingChanged);
// A new mol group holding a new sketch with one atom at the point; the
// new child sketch, or null when it cannot be made.
Sketch* NewMoleculeWithAtom(Sketch* sketch, SkPoint point, int32_t* atom);
// An atom at the point on this level or inside its mol groups: within the
// selection-handle square of size 2 around the atom or inside its bounds.
// The point moves onto the atom when one is found.
int32_t FindAtomInTree(Sketch* sketch, SkPoint point, Sketch** level);
int32_t FindSnapAtom(Sketch* sketch, SkPoint* point, Sketch** level);
// Scales bond spacing and atom label sizes of the matching items by the
// ratio of their average bond length to the standard one.
void ScaleDisplayToBondLength(Sketch* sketch, uint32_t filter);
// 1 when the sketch or its parent is a model.
int IsModelOrModelChild(Sketch* sketch);
