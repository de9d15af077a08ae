#include "sketch/seams/pending_molv2.h"

#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/seams/view_seam.h"

void RecomputeHandleUnit() {}

// stand-in until object bounds land
void CalcMarkedBounds(Sketch* s, uint32_t filter) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (Sketch* c = GetObjChildSketch(s, i)) CalcMarkedBounds(c, filter);
    if (SkPassesFilter(s->items[i].flags, filter)) CalcObjectBounds(s, i);
  }
}

// stand-in until the V3000 reading binding lands
Sketch* ReadSketchV3000(FILE*, uint32_t*, int32_t* error) {
  if (error) *error = 3002;
  return nullptr;
}
// stand-in until the V3000 writing binding lands
int WriteSketchV3000(Sketch*, FILE*) { return 0; }
