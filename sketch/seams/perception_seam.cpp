// Headless stand-in of fusing overlapping atoms.
#include "sketch/seams/perception_seam.h"

void FuseAllOverlappingAtoms(Sketch*) {}
