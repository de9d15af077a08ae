// Stand-in until the reaction components code lands: the chain stays as
// the analysis linked it.
#include "sketch/seams/pending_chemrest.h"

void StoreReactionAttachments(Sketch*, uint32_t) {}
