// Clipboard text on X.
#include "x11_internal.h"

namespace voka {

bool XHandleSelectionEvent(XEvent*) { return false; }
void XForgetClipboard() {}
void DisplayClipboardTextSet(const std::string&) {}
bool DisplayClipboardForeignText(std::string*) { return false; }

}  // namespace voka
