#include "base/seams/admin_seam.h"

#include "core/dialogs/dialog_engine.h"

// Nothing is linked or drawn until the link and printing services come.
void DrawOverflowMark(const RECT*) {}

void ScrollFormView(int32_t, int32_t) {}
