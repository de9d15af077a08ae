// Headless stand-in of fusing overlapping atoms.
#include "sketch/seams/perception_seam.h"


namespace {
int32_t g_inspectorCheck = 0;
}  // namespace
void RunChemInspector(int32_t check) { g_inspectorCheck = check; }
int32_t StubLastChemInspectorCheck() { return g_inspectorCheck; }
