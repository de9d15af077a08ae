/*
 * Both functions are empty, so calling them changes nothing.
 */
#include "draw/seams/pending_vokadraw4.h"

void DoSequenceMenu(QELWindowRecord*, int32_t) {}
void UpdateSequenceMenuChecks() {}
