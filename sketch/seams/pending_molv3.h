// Stand-ins for operations that other work builds now; each is the
// smallest form that lets the V3000 bindings run and is replaced when the
// real one lands.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>

// stand-in until the atom services land: atom positions in molfile units
// (240 sketch units each, origin at (1440, 960), y up).
void SkGetAtomMolfileXYZ(double out[3], Sketch* sketch, int32_t atom);
void SkSetAtomMolfileXYZ(Sketch* sketch, int32_t atom, const double v[3]);

// stand-in until stereo perception lands: no parity.
int32_t GetAtomParity(Sketch* sketch, int32_t atom);
// stand-in until the structure-editing geometry lands: n hydrogen atoms
// bonded to the atom, placed round it at the standard bond length.
int AddExplicitHydrogens(Sketch* sketch, int32_t atom, int32_t n);
// stand-in until S-group creation lands: -1 (no link node made).
int32_t CreateLinkNodeSgroup(Sketch* sketch, int32_t atom, int32_t neighbour1, int32_t neighbour2,
                             int32_t repeat);
// stand-in until the shell's placement lands: with no current window the
// sketch stays where it was read.
void PlaceImportedSketch(Sketch* sketch);
// stand-in until the reaction and R-group services land: the members
// stay where they were read.
void LayoutComponentsInRect(Sketch* sketch, int32_t item, const SkRect& rect, int32_t flags);
// stand-in until the sketch model's group merge lands: the other group's
// items copied into the first group, the other group deleted; the first
// group's index, -1 when they cannot be merged.
int32_t MergeMoleculeGroups(Sketch* sketch, int32_t group, int32_t other);
