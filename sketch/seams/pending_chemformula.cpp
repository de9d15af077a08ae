// The Create Brackets record's label fields.
#include "sketch/seams/pending_chemformula.h"

#include "sketch/chem/dialogs/sgroup_attributes.h"

PendingBracketLabel GetCreateBracketsLabel() {
  const BracketAttributes& b = GetCreateBracketsAttributes()->bracket;
  return {b.sgroupType, b.sruLabel[0], b.repeatCount, b.componentOrder};
}
