// The host's answers to the sketch model: the drawing program's unless a
// host installed its own.
#include "sketch/seams/pl_seam.h"

namespace {
int g_compactCoordsOptional = 1;
LongSearchHookProc g_longSearchHook = nullptr;
StructureFitHost g_fitHost;
int32_t g_drawTargetDepth = 0;
}  // namespace

int CompactCoordsOptional() { return g_compactCoordsOptional; }
void SetCompactCoordsOptional(int answer) { g_compactCoordsOptional = answer ? 1 : 0; }

void SetLongSearchHook(LongSearchHookProc hook) { g_longSearchHook = hook; }

int32_t LongSearchHook(int32_t code, int32_t argument) {
  return g_longSearchHook != nullptr ? g_longSearchHook(code, argument) : -1;
}

void SetStructureFitHost(const StructureFitHost* host) {
  g_fitHost = host != nullptr ? *host : StructureFitHost{};
}

int HostMatchFlag() { return g_fitHost.queryFit != nullptr ? 1 : 0; }

Sketch* HostQueryFit(int32_t fieldNumber, Sketch* query, Sketch* target) {
  return g_fitHost.queryFit != nullptr ? g_fitHost.queryFit(fieldNumber, query, target) : target;
}

void PushPLDrawTarget() { ++g_drawTargetDepth; }
void PopPLDrawTarget() {
  if (g_drawTargetDepth > 0) --g_drawTargetDepth;
}
