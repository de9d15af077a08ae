// Stand-in of the hover feedback: no hover mark is ever shown.
#include "sketch/seams/hover_seam.h"

namespace {
void (*g_hook)(Sketch*) = nullptr;
}  // namespace

void RedrawHoverAfterPaint(Sketch* sketch) {
  if (g_hook) g_hook(sketch);
}
void DrawGreyRect(const SkRect&) {}
void StubSetHoverRedrawHook(void (*hook)(Sketch*)) { g_hook = hook; }
