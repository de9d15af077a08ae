/*
 * Counts sketch items by pen colour, descending into child sketches while the outermost sketch
 * stays locked.
 */
#include "base/search/tests/hilite_probe.h"

#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/sketch.h"

namespace {

int Marked(Sketch* s, uint32_t colour) {
  int n = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec) continue;
    if (SkHeader(s, i)->penColor == colour) ++n;
    // A null child sketch adds 0, because the loop tests s first.
    n += Marked(GetObjChildSketch(s, i), colour);
  }
  return n;
}

}  // namespace

int HitMarkedItems(QELGlobalHandle sketch, uint32_t colour) {
  Sketch* s = sketch ? LockSketch(sketch) : nullptr;
  int n = Marked(s, colour);
  if (s) UnlockSketch(s);
  return n;
}
