// Model-coordinate state copies between sketches.
#include "sketch/model/model_state.h"

#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/tree_utils.h"

int IsModelState(int32_t state) { return state == kModel || state == kModelRotated; }

namespace {
void CopyStateValue(Sketch* target, int32_t source, bool onlyFromModel) {
  if (source == kModelRotated) {
    target->modelState |= 0x11;
  } else if (source == kModel) {
    target->modelState = kModel;
  } else if (!onlyFromModel) {
    target->modelState = 0;
  }
}

Sketch* ChildOf(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || !IsContainerType(s->items[item].type) || !s->items[item].rec)
    return nullptr;
  return SkRec<SkGraphicRec>(s, item)->child;
}
}  // namespace

void CopyModelState(Sketch* target, int32_t ti, Sketch* source, int32_t si) {
  if (!target || !source) return;
  if (ti == -1 && si == -1) {
    CopyStateValue(target, source->modelState, false);
    return;
  }
  Sketch* tc = ChildOf(target, ti);
  Sketch* sc = ChildOf(source, si);
  if (tc && sc && IsModelState(sc->modelState)) CopyStateValue(tc, sc->modelState, false);
}

Sketch* CopyModelStateFrom(Sketch* target, Sketch* source) {
  if (!target || !source || !IsModelState(source->modelState)) return source;
  CopyStateValue(target, source->modelState, true);
  return target;
}

Sketch* ClearModelState(Sketch* s) {
  if (!s) return nullptr;
  if (IsModelState(s->modelState)) {
    s->modelState = 0;
    return s;
  }
  Sketch* p = GetParentSketch(s);
  if (p && IsModelState(p->modelState)) p->modelState = 0;
  return p;
}

void ClearChildModelStates(Sketch* s) {
  if (!s || !IsModelState(s->modelState)) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = ChildOf(s, i);
    if (c && IsModelState(c->modelState)) c->modelState = 0;
  }
}
