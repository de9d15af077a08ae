// Stand-ins of the editing hooks the view calls.
#include "sketch/seams/view_edit_seam.h"

void EndTextEdit(int) {}
void FinishAtomLabelEdit() {}
void SetSequenceTypingFocus(int) {}
