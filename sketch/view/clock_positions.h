// The twelve clock positions around an atom (12 up, 3 right, 6 down, 9
// left on the screen): which are taken by bonds and label pieces, the
// middle of the largest free sector, and the side an atom's hydrogens are
// written on.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Hydrogen sides.
constexpr int32_t kHydrogenRight = 1;
constexpr int32_t kHydrogenLeft = 2;
constexpr int32_t kHydrogenUp = 3;
constexpr int32_t kHydrogenDown = 4;

// Angle counter-clockwise from +x with y up (radians) to a clock position.
int32_t RadiansToClock(double angle);
double ClockToRadians(int32_t position);
// The middle of the largest free sector; *gap the common size of all
// sectors when they are equal and at least two positions are taken, else
// 0. An atom without bonds answers 6 with gap 0.
int32_t FindLargestFreeGap(Sketch* sketch, int32_t atom, int withLabelPieces, int32_t* gap);
// The position moved by whole gaps towards the target; 0 when gap is 0.
int32_t SnapClock(int32_t target, int32_t position, int32_t gap);
int32_t GetAtomFreeDirection(Sketch* sketch, int32_t atom);
// 1 right, 2 left, 3 up, 4 down.
int32_t ChooseHydrogenSide(Sketch* sketch, int32_t atom);
// The side a label is anchored from: 2 (left) or 1.
int32_t GetLabelHydrogenSide(Sketch* sketch, int32_t atom);
