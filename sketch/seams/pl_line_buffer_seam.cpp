// The PL line-buffer operations the PL host installs; none until it does.
#include "sketch/seams/pl_line_buffer_seam.h"

namespace {
PLLineBufferOps g_ops{};
bool g_set = false;
}  // namespace

void SetPLLineBufferOps(const PLLineBufferOps* ops) {
  g_set = ops != nullptr;
  g_ops = ops ? *ops : PLLineBufferOps{};
}
const PLLineBufferOps* GetPLLineBufferOps() { return g_set ? &g_ops : nullptr; }
