// Stand-ins of pending_chemformula.h.
#include "sketch/seams/pending_chemformula.h"

#include "sketch/file/item_ordering.h"
#include "sketch/model/grouping.h"
#include "sketch/model/sketch.h"

// stand-in until data S-groups land
int32_t SkGetDataSgroupQueryOp(Sketch*, int32_t) { return 0; }

// stand-in until structure matching lands
Sketch* CopySketchForMatch(Sketch* sketch) { return sketch ? DuplicateSketch(sketch) : nullptr; }

// stand-in until structure matching lands
Sketch* NormalizeSketchStructure(Sketch* sketch) {
  if (!sketch) return sketch;
  SetSketchStructureForm(sketch, kFormUngrouped);
  SortSketchForExport(sketch);
  return sketch;
}

// stand-in until structure matching lands
void DisposeSketchAndMatchData(Sketch* sketch) {
  if (sketch) DisposeSketch(sketch);
}

// stand-in until structure matching lands
int IsSketchRxn(Sketch* sketch) {
  if (!sketch) return 0;
  for (int32_t i = 0; i < sketch->itemCount; ++i)
    if (sketch->items[i].type == kObjSchemeGroup && !(sketch->items[i].flags & kItemDeleted)) return 1;
  return 0;
}

// stand-in until the bracket tool lands
int IsPendingBracketSgroup(Sketch*, int32_t) { return 0; }

// stand-in until the bracket tool lands: the default Create Brackets
// record (an SRU labelled "n").
PendingBracketLabel GetCreateBracketsLabel() { return {3, 'n', 1, 0}; }
