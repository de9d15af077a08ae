// Stand-in of the S-group bracket code: the box of the member atoms.
#include "sketch/seams/sgroup_draw_seam.h"

#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/selection_handles.h"

void FixSgroupBracketRects(Sketch*, int32_t) {}

void CalcSgroupBounds(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || !s->items[item].rec) return;
  SkObjHeader* h = SkHeader(s, item);
  bool any = false;
  SkRect box = h->bounds;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || SkType(s, i) != kObjAtom) continue;
    auto* a = SkRec<SkAtom>(s, i);
    if (a->sgroupIndex != item) continue;
    SkRect r = {a->xInt, a->yInt, a->xInt, a->yInt};
    box = any ? SkUnionRect(box, r) : r;
    any = true;
  }
  if (!any) return;
  InflateByHandle(&box);
  h->bounds = box;
}

void DrawSgroupBracketMarks(Sketch*, int32_t) {}

void DrawSgroup(Sketch*, int32_t, int32_t) {}
