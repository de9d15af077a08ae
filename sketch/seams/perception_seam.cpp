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

namespace {
uint32_t g_valenceMarkBit = 0;
}
int CanReduceExcessValence(Sketch*) { return 0; }
void ReduceExcessBondOrders(Sketch*) {}
uint32_t GetValenceMarkBit() { return g_valenceMarkBit; }
void SetValenceMarkBit(uint32_t bit) { g_valenceMarkBit = bit; }
