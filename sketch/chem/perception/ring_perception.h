// Ring perception over the atoms and bonds of one sketch level.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int kPerceiveFull = 0;         // rings, aromatic six-rings, three-ring atoms
constexpr int kPerceiveRingClosures = 1; // rings and ring-closure bonds only

// Marks every bond ring (1) or chain (2) in its ring state and clears its
// ring-closure mark, and clears the three-ring flag of every atom. Mode 0
// also marks each bond aromatic (1) or not (2) and flags the atoms of
// three-membered rings; mode 1 instead marks the bonds that close a ring
// of the breadth-first spanning forest and leaves the aromatic marks.
// Answers 1; a null sketch or one without atoms changes nothing.
int PerceiveRings(Sketch* sketch, int mode);
