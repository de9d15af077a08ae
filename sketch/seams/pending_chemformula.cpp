// The Create Brackets record's label fields until the bracket tool exists:
// a polymer label "n" repeated once.
#include "sketch/seams/pending_chemformula.h"

PendingBracketLabel GetCreateBracketsLabel() { return {3, 'n', 1, 0}; }
