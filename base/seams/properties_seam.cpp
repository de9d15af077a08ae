// Stand-in: objects keep their size until the properties subsystem scales them.
#include "base/seams/properties_seam.h"

void ScaleFormObj(FormObject*, int32_t, int32_t) {}
