/*
 * Walks a sketch tree and answers questions about the items whose flags pass a filter mask. Each
 * query hands a callback to ForPassing, which visits a parent before its children and ends the
 * whole walk as soon as the callback answers false. An item index counts only within its own
 * sketch level, so the callbacks receive both.
 */
#include "sketch/chem/dialogs/attach_selection.h"

#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/view/highlight_blink.h"

namespace {

// Calls f(sketch, item) for every live item passing the mask, entering
// child sketches; stops when f answers false.
template <class F>
bool ForPassing(Sketch* s, uint32_t mask, F f) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    // The mask does not prune the tree: an item that fails it still has its child sketch searched
    // on the next line.
    if (SkPassesFilter(s->items[i].flags, mask) && !f(s, i)) return false;
    if (!ForPassing(GetObjChildSketch(s, i), mask, f)) return false;
  }
  return true;
}

}  // namespace

int HasAttachTargets(Sketch* s) {
  uint32_t bit = GetBlinkFlag();
  return bit ? SelectionHasAttachables(s, bit) : 0;
}

int SelectionHasAttachables(Sketch* s, uint32_t mask) {
  bool found = false;
  ForPassing(s, mask, [&](Sketch* level, int32_t i) {
    int32_t type = level->items[i].type;
    found = type == kObjAtom || type == kObjBond || (type == kObjSgroup && SkGetSgroupType(level, i) > 2);
    return !found;
  });
  return found ? 1 : 0;
}

int32_t CountIfAllOfKind(Sketch* s, int32_t kind, uint32_t mask) {
  int32_t n = 0;
  bool all = ForPassing(s, mask, [&](Sketch* level, int32_t i) {
    ++n;
    return level->items[i].type == kind;
  });
  // When nothing passes the mask, all stays true but n is 0, so the answer is 0 here too.
  return all ? n : 0;
}

int32_t OnlyItemOfKind(Sketch* s, int32_t kind, uint32_t mask, Sketch** level) {
  int32_t found = -1, n = 0;
  Sketch* at = nullptr;
  ForPassing(s, mask, [&](Sketch* l, int32_t i) {
    if (l->items[i].type != kind) return true;
    found = i;
    at = l;
    // The second match stops the walk with n at 2, which is enough to know the item is not the
    // only one.
    return ++n < 2;
  });
  if (n != 1) {
    found = -1;
    at = nullptr;
  }
  if (level) *level = at;
  return found;
}
