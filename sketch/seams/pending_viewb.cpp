// Stand-ins for the sketch view's renderers (see the header).
#include "sketch/seams/pending_viewb.h"

int GetStructureScaling(double* factor) {
  if (factor) *factor = 1.0;
  return 0;
}

