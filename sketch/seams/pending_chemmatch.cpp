// Stand-in until the query-feature counts land: the atom and bond checks
// of one item.
#include "sketch/seams/pending_chemmatch.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/sketch.h"

namespace {
// The number of checks that hold; 1 at most unless every one is counted.
int32_t CountHolding(const bool* checks, int n, int countAll) {
  // With countAll 0 the result is just 0 or 1, so callers can use it as a yes or no answer.
  int32_t count = 0;
  for (int k = 0; k < n; ++k)
    if (checks[k]) {
      ++count;
      if (!countAll) break;
    }
  return count;
}
}  // namespace

int32_t CountAtomItemQueryFeatures(Sketch* s, int32_t item, int withStereoCare, uint32_t filter,
                                   int countAll) {
  // The index has to be checked before the item is read, and the type before the record is taken
  // as an atom.
  if (!SkValidItem(s, item) || s->items[item].type != kObjAtom || !s->items[item].rec) return 0;
  // An item that the filter rejects answers 0, the same as an item without features.
  if (!SkPassesFilter(s->items[item].flags, filter)) return 0;
  const SkAtom* a = SkRec<SkAtom>(s, item);
  // The special element values share one entry because an atom has a single element, so an atom
  // scores at most 7. All entries are worked out before counting starts; stopping early limits
  // only the result.
  const bool checks[] = {a->element == kElemList || a->element == kElemNotList || a->element == kElemA ||
                             a->element == kElemQ || a->element == kElemRGroup,
                         (a->flags & kAtomH0) != 0,
                         withStereoCare && (a->flags & kAtomStereoCare) != 0,
                         a->rbcount != 0,
                         a->substcount != 0,
                         (a->flags & kAtomUnsat) != 0,
                         (a->flags & kAtomFixedAtom) != 0};
  return CountHolding(checks, static_cast<int>(sizeof checks / sizeof checks[0]), countAll);
}

int32_t CountBondItemQueryFeatures(Sketch* s, int32_t item, int withStereoCare, uint32_t filter,
                                   int countAll) {
  if (!SkValidItem(s, item) || s->items[item].type != kObjBond || !s->items[item].rec) return 0;
  if (!SkPassesFilter(s->items[item].flags, filter)) return 0;
  const SkBond* b = SkRec<SkBond>(s, item);
  // Types 1 to 3 do not count as a feature, while 4 and above do. The topology is a three-bit
  // field in which any nonzero value counts once, so a bond scores at most 3.
  const bool checks[] = {SkBondType(b) >= 4, ((b->typeWord >> kBondShiftQueryTopology) & 7) != 0,
                         withStereoCare && (b->typeWord & kBondStereoCare) != 0};
  return CountHolding(checks, static_cast<int>(sizeof checks / sizeof checks[0]), countAll);
}
