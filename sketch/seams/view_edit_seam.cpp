// Stand-ins of the editing hooks the view calls.
#include "sketch/seams/view_edit_seam.h"

void FinishAtomLabelEdit() {}
