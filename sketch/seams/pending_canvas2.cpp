#include "sketch/seams/pending_canvas2.h"

#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/drag_tracking.h"

namespace {
void LetGo() {
  SkPoint p{};
  while (NextDragPoint(&p)) {
  }
}
}  // namespace

void SequenceToolAction(Sketch*, int32_t) { LetGo(); }
void SequenceShapeToolAction(Sketch*) { LetGo(); }

namespace {
SkPoint g_emptyClick{0, 0};
int g_emptyClickSet = 0;
SkPoint g_rotationCentre{0, 0};
}  // namespace

void SetLastEmptyClickPoint(SkPoint p) {
  g_emptyClick = p;
  g_emptyClickSet = 1;
}
int GetLastEmptyClickPoint(SkPoint* p) {
  if (p && g_emptyClickSet) *p = g_emptyClick;
  return g_emptyClickSet;
}
SkPoint GetRotationCentre() { return g_rotationCentre; }
void SetRotationCentre(SkPoint p) { g_rotationCentre = p; }
void EditClearCommand(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    if (s->items[i].flags & kItemSelected)
      DeleteObj(s, i);
    else if (Sketch* c = GetObjChildSketch(s, i))
      EditClearCommand(c);
  }
}
