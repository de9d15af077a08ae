#include "sketch/seams/pending_molv2.h"

#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/seams/view_seam.h"

// stand-in until object bounds land
void CalcMarkedBounds(Sketch* s, uint32_t filter) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (Sketch* c = GetObjChildSketch(s, i)) CalcMarkedBounds(c, filter);
    if (SkPassesFilter(s->items[i].flags, filter)) CalcObjectBounds(s, i);
  }
}
