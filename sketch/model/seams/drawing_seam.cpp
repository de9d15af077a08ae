// Headless stand-in of drawing targets and invalidation: requests are
// counted instead of reaching a window.
#include "sketch/model/seams/drawing_seam.h"

namespace {
int g_virtual = 1;
int32_t g_invalidations = 0;
SkRect g_last = {0, 0, 0, 0};
}  // namespace

int IsVirtualDrawingOn() { return g_virtual; }
void InvalidateSketchArea(const SkRect& area) {
  ++g_invalidations;
  g_last = area;
}
void InvalidateSketchWindow(void*) { ++g_invalidations; }
void StubSetVirtualDrawing(int on) { g_virtual = on; }
int32_t StubInvalidateCount() { return g_invalidations; }
SkRect StubLastInvalidated() { return g_last; }
