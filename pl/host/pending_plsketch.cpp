#include "pl/host/pending_plsketch.h"

namespace {
uint32_t g_inspectorMask = 0xFFFFFFFFu;
}  // namespace

// Stand-in until the chemistry inspector lands.
void SetChemInspectorMask(uint32_t mask) { g_inspectorMask = mask; }
uint32_t GetChemInspectorMask() { return g_inspectorMask; }
