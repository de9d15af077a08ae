// Windows of other X programs.
#include "x11_internal.h"

namespace voka {

void XForgetForeign() {}
HWND DisplayForeignForeground() { return 0; }
HWND DisplayForeignClipboardOwner() { return 0; }
bool DisplayForeignTitle(HWND, std::string*) { return false; }
bool DisplayIsForeign(HWND) { return false; }

}  // namespace voka
