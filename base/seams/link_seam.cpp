// The least of the structure link: nothing is sent.
#include "base/seams/link_seam.h"

int32_t TransferCurObjToDraw(QELGlobalHandle, int32_t) { return 0; }
