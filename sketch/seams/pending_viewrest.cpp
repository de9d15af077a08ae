// Stand-in until the 3D query features land.
#include "sketch/seams/pending_viewrest.h"

void Draw3DMarks(Sketch*, int32_t) {}
