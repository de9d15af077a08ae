/*
 * Forwards window requests to an installed table of operations, checking each entry for null, so a
 * partly filled table works.
 */
#include "sketch/seams/shell_window_seam.h"

#include "sketch/model/sketch.h"

namespace {
ShellWindowOps g_ops{};
}  // namespace

void SetShellWindowOps(const ShellWindowOps* ops) { g_ops = ops != nullptr ? *ops : ShellWindowOps{}; }

QELWindowRecord* OpenEmptySketchWindow(const char* title) {
  return g_ops.openEmptyWindow != nullptr ? g_ops.openEmptyWindow(title) : nullptr;
}

void AttachSketchToWindow(Sketch* sketch, const char* name) {
  if (g_ops.attachSketch != nullptr) {
    // The installed operation takes over the sketch, so it must not be disposed here as well.
    g_ops.attachSketch(sketch, name);
  } else if (sketch != nullptr) {
    DisposeSketch(sketch);
  }
}
