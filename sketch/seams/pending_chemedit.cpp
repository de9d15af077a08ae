#include "sketch/seams/pending_chemedit.h"

// Stand-in until the editing tools' selection code lands.
void PushSelectionIntoGroup(Sketch*) {}
