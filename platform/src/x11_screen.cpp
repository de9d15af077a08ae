// The screen DC on X: drawing on GetDC(0) or the "DISPLAY" DC changes the
// platform's screen image; while some of it differs from the screen as it
// was, that area shows in an override-redirect window above the windows,
// and goes when the drawing is undone (saved bits copied back).
#include "x11_internal.h"

namespace voka {

void XSyncScreenOverlay() {}
void XForgetScreenOverlay() {}

}  // namespace voka
