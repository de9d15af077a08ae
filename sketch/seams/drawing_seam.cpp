// Headless stand-in of drawing targets and invalidation: requests are
// counted instead of reaching a window.
#include "sketch/seams/drawing_seam.h"

namespace {
int g_virtual = 1;
int32_t g_invalidations = 0;
SkRect g_last = {0, 0, 0, 0};
int32_t g_begins = 0;
int32_t g_ends = 0;
// What virtual drawing was before each open context, innermost last.
constexpr int kMaxDepth = 16;
int g_saved[kMaxDepth];
int g_depth = 0;
}  // namespace

void BeginSketchDrawing() {
  ++g_begins;
  if (g_depth < kMaxDepth) g_saved[g_depth] = g_virtual;
  ++g_depth;
  g_virtual = 1;
}
void EndSketchDrawing() {
  ++g_ends;
  if (g_depth == 0) return;
  --g_depth;
  if (g_depth < kMaxDepth) g_virtual = g_saved[g_depth];
}

int IsVirtualDrawingOn() { return g_virtual; }
void InvalidateSketchArea(const SkRect& area) {
  ++g_invalidations;
  g_last = area;
}
void InvalidateSketchWindow(void*) { ++g_invalidations; }
void StubSetVirtualDrawing(int on) { g_virtual = on; }
int32_t StubBeginDrawingCount() { return g_begins; }
int32_t StubEndDrawingCount() { return g_ends; }
int32_t StubInvalidateCount() { return g_invalidations; }
SkRect StubLastInvalidated() { return g_last; }
