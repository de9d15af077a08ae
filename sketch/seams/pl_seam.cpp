// Stand-ins of the PL host's answers to the sketch model.
#include "sketch/seams/pl_seam.h"

namespace {
int g_compactCoordsOptional = 1;
}

int CompactCoordsOptional() { return g_compactCoordsOptional; }
void StubSetCompactCoordsOptional(int answer) { g_compactCoordsOptional = answer; }

namespace {
int32_t g_hookAnswer = -1;
int32_t g_hookCalls = 0;
int32_t g_hookLastCode = 0;
int32_t g_drawTargetDepth = 0;
}  // namespace

int32_t LongSearchHook(int32_t code, int32_t) {
  ++g_hookCalls;
  g_hookLastCode = code;
  return g_hookAnswer;
}

void StubSetLongSearchHookAnswer(int32_t answer) { g_hookAnswer = answer; }
int32_t StubLongSearchHookCalls() { return g_hookCalls; }
int32_t StubLastLongSearchHookCode() { return g_hookLastCode; }
void StubResetLongSearchHook() {
  g_hookAnswer = -1;
  g_hookCalls = 0;
  g_hookLastCode = 0;
}

void PushPLDrawTarget() { ++g_drawTargetDepth; }
void PopPLDrawTarget() {
  if (g_drawTargetDepth > 0) --g_drawTargetDepth;
}


namespace {
int g_hostMatchFlag = 0;
int32_t g_hostFits = 0;
}  // namespace
int HostMatchFlag() { return g_hostMatchFlag; }
int32_t HostSourceId() { return -1; }
Sketch* HostQueryFit(int32_t, int32_t, Sketch*, Sketch* target) {
  ++g_hostFits;
  return target;
}
void StubSetHostMatchFlag(int flag) {
  g_hostMatchFlag = flag;
  g_hostFits = 0;
}
int32_t StubHostQueryFitCalls() { return g_hostFits; }
