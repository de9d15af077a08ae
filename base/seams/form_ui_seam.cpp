// The least of the form user interface the shell relies on.
#include "base/seams/form_ui_seam.h"

// No zoom window is ever open until the form windows make them.
void CloseZoomWindow() {}
