// Cursors and the pointer grab on X.
#include "x11_internal.h"

namespace voka {

void XSyncPointer() {}

}  // namespace voka
