// Without the object dialogs no name is chosen: the save is cancelled.
#include "base/seams/queries_seam.h"

int32_t PromptObjectName(QELWindowRecord*, int32_t, char*, char*, int32_t, int32_t*, int32_t*,
                         int32_t) {
  return 0;
}

// Without the query subsystem old query objects stay as they are and the
// duplicate-structure picture stays empty.
int32_t ConvertOldQuery(int32_t) { return 0; }
void DrawSketchInRect(QELWindowRecord*, const RECT*, Sketch*) {}
