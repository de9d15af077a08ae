/*
 * Answers each request to close the dialog with 1, whatever the arguments.
 */
#include "sketch/seams/pending_chemedit2.h"

int CloseAttachDataDialog(int, int) { return 1; }
