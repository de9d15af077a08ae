// Tetrahedral stereo: parities to wedge marks and wedge marks to clock
// orders, for carbon centres with three or four single bonds.
#pragma once

#include <cstdint>

int QvxIsStereoCandidate(int16_t slot, int atom);
int QvxClockOrder(int16_t slot, int atom);
int QvxCalcRefno(int16_t slot, int atom);
int QvxAddStereoMarks(int16_t slot, int atom);
int QvxStereoSet(int16_t slot);
int QvxPermutationIsEven(int code);
