// What the sketch model needs of the 3D query features: refreshing the
// display of a changed feature and translating basis lists. The stub
// translates basis lists itself; the 3D code replaces query3d_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>

void Refresh3DFeature(Sketch* sketch, int32_t item);
// Translates the basis list of a 3D feature or data S-group with an
// old-to-new table (entry = new index + 1, 0 = gone); out deleted = the
// number of basis items lost.
void RemapBasisList(Sketch* sketch, int32_t item, const int32_t* table, int32_t largestOld,
                    int32_t* deleted);
int UsesAsBasis(Sketch* sketch, int32_t item, int32_t basis);
int Is3DBasisCapable(Sketch* sketch, int32_t item);

// The V2000 "M  $3D" block: reads count feature lines after the header
// line into the sketch (1 when read), and writes the sketch's features
// (1 when every line was written). Until the 3D code lands a file with 3D
// features fails to read, and a sketch has none to write.
int Read3DFeatureBlock(Sketch* sketch, FILE* file, int32_t count);
int Write3DFeatureBlock(Sketch* sketch, FILE* file);
