// Without the structure picture of the query subsystem the duplicate-
// structure picture stays empty.
#include "base/seams/queries_seam.h"

void DrawSketchInRect(QELWindowRecord*, const RECT*, Sketch*) {}
