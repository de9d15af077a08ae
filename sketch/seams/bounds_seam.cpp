// Stand-in of the side-change marking: nothing is marked.
#include "sketch/seams/bounds_seam.h"

void MarkAtomBondsForSideChange(Sketch*, int32_t) {}
