// The host's answers to the sketch model: the drawing program's unless a
// host installed its own.
#include "sketch/seams/pl_seam.h"

namespace {
int g_compactCoordsOptional = 1;
LongSearchHookProc g_longSearchHook = nullptr;
StructureFitHost g_fitHost;
PLDrawTargetOps g_drawTarget{};
}  // namespace

int CompactCoordsOptional() { return g_compactCoordsOptional; }
// Any non-zero answer is stored as 1.
void SetCompactCoordsOptional(int answer) { g_compactCoordsOptional = answer ? 1 : 0; }

void SetLongSearchHook(LongSearchHookProc hook) { g_longSearchHook = hook; }

// The hook's answer is passed on unchanged; its meaning depends on the caller that sent the code.
int32_t LongSearchHook(int32_t code, int32_t argument) {
  return g_longSearchHook != nullptr ? g_longSearchHook(code, argument) : -1;
}

void SetStructureFitHost(const StructureFitHost* host) {
  // Null stores a default host whose queryFit is null, which turns HostMatchFlag back to 0.
  g_fitHost = host != nullptr ? *host : StructureFitHost{};
}

int HostMatchFlag() { return g_fitHost.queryFit != nullptr ? 1 : 0; }

// Without a host the target comes back untested, which looks like a hit, so HostMatchFlag has to
// be asked first.
Sketch* HostQueryFit(int32_t fieldNumber, Sketch* query, Sketch* target) {
  return g_fitHost.queryFit != nullptr ? g_fitHost.queryFit(fieldNumber, query, target) : target;
}

void SetPLDrawTargetOps(const PLDrawTargetOps* ops) { g_drawTarget = ops != nullptr ? *ops : PLDrawTargetOps{}; }
const PLDrawTargetOps* GetPLDrawTargetOpsForTest() {
  // Only push decides whether a set counts as installed; pop is not looked at.
  return g_drawTarget.push != nullptr ? &g_drawTarget : nullptr;
}

void PushPLDrawTarget() {
  if (g_drawTarget.push != nullptr) g_drawTarget.push();
}
void PopPLDrawTarget() {
  if (g_drawTarget.pop != nullptr) g_drawTarget.pop();
}
