/*
 * Keeps one program-wide mode; any value outside 0 to 3, negatives included, becomes 1.
 */
#include "sketch/view/transfer_return_mode.h"

namespace {
int32_t g_returnMode = 0;
}  // namespace

void SetReturnMode(int32_t mode) { g_returnMode = mode >= 0 && mode <= 3 ? mode : 1; }

int32_t GetReturnMode() { return g_returnMode; }
