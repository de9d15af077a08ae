// Headless stand-in of structure perception.
#include "sketch/seams/perception_seam.h"

#include "sketch/model/sketch.h"

void FreePerceptionData(Sketch* sketch) {
  if (!sketch) return;
  if (sketch->perceptionData) qelGlobalFree(sketch->perceptionData);
  sketch->perceptionData = 0;
  sketch->atomOrderData = nullptr;
  sketch->matchData = nullptr;
}
void FuseAllOverlappingAtoms(Sketch*) {}

int CanReduceExcessValence(Sketch*) { return 0; }
void ReduceExcessBondOrders(Sketch*) {}
