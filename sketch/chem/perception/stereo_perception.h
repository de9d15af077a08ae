// Stereo descriptors from wedges and the 2D drawing: the parity column of
// a V2000 atom line, the configuration of a stereocentre from the priority
// of its neighbours, and the configuration of a stereo double bond. All
// three decide handedness with one signed-volume test.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

struct StereoPoint {
  double x, y, z;
};

// The electron count e of a stereo element (C, N, O, Si, P, S) when it
// lies in 4..6, else -1.
int32_t StereoElementElectrons(int32_t element, int32_t charge);
int IsStereoCentreCandidate(Sketch* sketch, int32_t atom);
int IsStereoDoubleBondCandidate(Sketch* sketch, int32_t bond);

// 0 none, 1 odd, 2 even, 3 either.
int32_t GetMolfileAtomParity(Sketch* sketch, int32_t atom);
// 1 (R) or -1 (S); 3 when ranked but no wedge starts at the atom; 0 when
// it is no candidate, is a query, ties or cannot be evaluated; else the
// ranking's code (-3, -4).
int32_t ComputeAtomStereoConfig(Sketch* sketch, int32_t atom);
// 2 (E) or -2 (Z); 3 for an either double bond or a missing top
// substituent; 0 when no candidate, aromatic or tied; else -3 or -4.
int32_t ComputeBondStereoConfig(Sketch* sketch, int32_t bond);

// The height a wedge gives the far atom of a bond that starts at the
// centre: the bond's length for an up bond, minus it for a down bond, 0 for
// any other bond.
int32_t WedgeHeight(Sketch* sketch, int32_t centre, int32_t bond);

// Points: the centre, then its neighbours. 1 when, seen with the fourth
// neighbour pointing away, the first three run clockwise; 0 otherwise.
// status is 0 when evaluated, -1 when there are too few points.
int SignedVolumeSign(int32_t count, int32_t limit, const StereoPoint* points, int32_t* status);
