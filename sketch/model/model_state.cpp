// Model-coordinate state copies between sketches.
#include "sketch/model/model_state.h"

#include "sketch/chem/records/atom.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/tree_utils.h"
#include "sketch/tools/group_selection.h"
#include "sketch/view/object_bounds.h"
#include "sketch/model/obj_accessors.h"

// Keeps the mark that says whether a sketch is a model, and whether that model is rotated, correct
// through copies, edits and regrouping. The mark is the modelState word of each sketch, and
// sketches nest through container items, so the tree routines step down with ChildOf. Routines
// that take a filter let a passing container stand for its whole subtree and search further down
// only below a container that does not pass. Selection coverage is worked out from item flags
// alone, so clearing a model state does not change it.
int IsModelState(int32_t state) { return state == kModel || state == kModelRotated; }

int IsModelSketch(Sketch* s) { return s && IsModelState(s->modelState) ? 1 : 0; }

namespace {
// With onlyFromModel set, a source that is not a model leaves the target as it was; otherwise it
// clears the target.
void CopyStateValue(Sketch* target, int32_t source, bool onlyFromModel) {
  if (source == kModelRotated) {
    // Or-ing gives 17 from both 0 and 1, so the target becomes a rotated model even if it was no
    // model before.
    target->modelState |= 0x11;
  } else if (source == kModel) {
    target->modelState = kModel;
  } else if (!onlyFromModel) {
    target->modelState = 0;
  }
}

// Null for a bad index, a plain item, a missing record or a deleted container, so callers can pass
// any item and the walks never enter deleted groups.
Sketch* ChildOf(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || !IsContainerType(s->items[item].type) || !s->items[item].rec ||
      (s->items[item].flags & kItemDeleted))
    return nullptr;
  return SkRec<SkGraphicRec>(s, item)->child;
}
}  // namespace

// Two indices of -1 mean the sketches themselves, and then a plain source also clears the target.
// Otherwise the state goes from child to child, and only when the source child is a model.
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

// The result tells which sketch holds the state afterwards: the target when it was copied, the
// source when there was nothing to copy.
Sketch* CopyModelStateFrom(Sketch* target, Sketch* source) {
  if (!target || !source || !IsModelState(source->modelState)) return source;
  CopyStateValue(target, source->modelState, true);
  return target;
}

// Clears the nearest holder: the sketch's own state, else its parent's. The parent is returned
// even when it was no model, and null when there is none.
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

// Reaches direct children only, and does nothing unless the sketch itself is a model.
void ClearChildModelStates(Sketch* s) {
  if (!s || !IsModelState(s->modelState)) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = ChildOf(s, i);
    if (c && IsModelState(c->modelState)) c->modelState = 0;
  }
}

namespace {

// The first model of a subtree: the sketch itself, else the first model
// below its containers.
Sketch* FirstModelIn(Sketch* s) {
  if (!s) return nullptr;
  if (IsModelSketch(s)) return s;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Sketch* m = FirstModelIn(ChildOf(s, i))) return m;
  return nullptr;
}

// Visits a sketch before the sketches below it, and passes the same callable down by reference, so
// state captured by the caller builds up over the whole walk.
template <typename F>
void ForEachSketchIn(Sketch* s, F&& f) {
  if (!s) return;
  f(s);
  for (int32_t i = 0; i < s->itemCount; ++i) ForEachSketchIn(ChildOf(s, i), f);
}

bool AnyRotated(Sketch* s) {
  bool any = false;
  ForEachSketchIn(s, [&](Sketch* c) { any = any || c->modelState == kModelRotated; });
  return any;
}

bool LevelHasPassing(Sketch* s, uint32_t filter) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].rec && SkPassesFilter(s->items[i].flags, filter)) return true;
  return false;
}

bool TreeHasNonZeroZ(Sketch* s) {
  if (!s) return false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec) continue;
    if (s->items[i].type == kObjAtom) {
      // A height is held in two parts, so an atom at 0 plus a fraction still counts as
      // three-dimensional.
      auto* a = SkRec<SkAtom>(s, i);
      if (a->zInt != 0 || a->zFrac != 0) return true;
    } else if (TreeHasNonZeroZ(ChildOf(s, i))) {
      return true;
    }
  }
  return false;
}

}  // namespace

int HasThreeDCoordinates(Sketch* s) {
  if (!s) return 0;
  return (s->flags & kSketch3DSource) || TreeHasNonZeroZ(s) ? 1 : 0;
}

// Assigning the plain model state also drops an earlier rotated mark. A null sketch has no 3D
// coordinates, so it is not touched.
void MarkSketchAsModel(Sketch* s) {
  if (HasThreeDCoordinates(s)) s->modelState = kModel;
}

int IsParentSketchModel(Sketch* s, int* rotated) {
  // Written first so that the caller gets a defined value on the paths that return 0.
  if (rotated) *rotated = 0;
  Sketch* p = s ? GetParentSketch(s) : nullptr;
  if (!IsModelSketch(p)) return 0;
  if (rotated) *rotated = p->modelState == kModelRotated;
  return 1;
}

// Only a model can be rotated. Masking with 1 turns 17 back into 1, so the sketch stays a model
// when the mark is taken off.
void SetModelRotatedFlag(Sketch* s, int on) {
  if (!IsModelSketch(s)) return;
  if (on)
    s->modelState |= 0x11;
  else
    s->modelState &= 1;
}

void SetModelRotated(Sketch* s, int32_t item, int on) {
  Sketch* c = ChildOf(s, item);
  if (!c) return;
  if (IsModelSketch(c)) {
    SetModelRotatedFlag(c, on);
    return;
  }
  // The walk ends at the outermost model of each branch; models nested inside it keep their own
  // state.
  for (int32_t k = 0; k < c->itemCount; ++k) SetModelRotated(c, k, on);
}

void MarkSelectedModelsRotated(Sketch* s, uint32_t filter) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = ChildOf(s, i);
    if (!c) continue;
    if (SkPassesFilter(s->items[i].flags, filter))
      SetModelRotated(s, i, 1);
    else
      MarkSelectedModelsRotated(c, filter);
  }
}

int HasRotatedModel(Sketch* s, uint32_t filter) {
  if (!s) return 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = ChildOf(s, i);
    if (!c) continue;
    // Below a passing container every sketch is checked, including models inside models; below any
    // other container the filter is applied again.
    if (SkPassesFilter(s->items[i].flags, filter) ? AnyRotated(c) : HasRotatedModel(c, filter)) return 1;
  }
  return 0;
}

Sketch* FindSelectedModel(Sketch* s, uint32_t filter) {
  if (!s) return nullptr;
  // A model counts as selected when an item directly in it passes. If none does, its containers
  // are still searched, so an inner model can be found.
  if (IsModelSketch(s) && LevelHasPassing(s, filter)) return s;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = ChildOf(s, i);
    if (!c) continue;
    Sketch* m = SkPassesFilter(s->items[i].flags, filter) ? FirstModelIn(c) : FindSelectedModel(c, filter);
    if (m) return m;
  }
  return nullptr;
}

void ClearSelectedModels(Sketch* s, uint32_t filter) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = ChildOf(s, i);
    if (!c) continue;
    if (SkPassesFilter(s->items[i].flags, filter))
      ForEachSketchIn(c, [](Sketch* m) {
        if (IsModelSketch(m)) m->modelState = 0;
      });
    else
      ClearSelectedModels(c, filter);
  }
}

// A model hands its exact state, rotated or not, to all sketches below it, overwriting theirs. A
// sketch that is no model starts from its first direct child that is one, and the remaining
// children are left alone.
void PropagateModelState(Sketch* s) {
  if (!s) return;
  if (IsModelSketch(s)) {
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (Sketch* c = ChildOf(s, i)) {
        c->modelState = s->modelState;
        PropagateModelState(c);
      }
    return;
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = ChildOf(s, i);
    if (IsModelSketch(c)) {
      PropagateModelState(c);
      return;
    }
  }
}

// Two sketches that are themselves models never share, since each has its own coordinates. Plain
// sketches share when neither parent is a model or when both have the same parent.
int ShareModel(Sketch* a, Sketch* b) {
  if (!a || !b) return 1;
  if (IsModelSketch(a) || IsModelSketch(b)) return 0;
  Sketch* pa = GetParentSketch(a);
  Sketch* pb = GetParentSketch(b);
  if (!pa || !pb) return 1;
  if (!IsModelSketch(pa) && !IsModelSketch(pb)) return 1;
  return pa == pb ? 1 : 0;
}

namespace {
// A selected container is taken whole and not searched below. Each later one is compared with the
// first found, not with its neighbour.
void CollectSelectedChildren(Sketch* s, Sketch** first, bool* shared) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = ChildOf(s, i);
    if (!c) continue;
    if (!(s->items[i].flags & kItemSelected)) {
      CollectSelectedChildren(c, first, shared);
    } else if (!*first) {
      *first = c;
    } else if (!ShareModel(*first, c)) {
      *shared = false;
    }
  }
}

// Coverage counts: items with all the bits, items without.
void Coverage(Sketch* s, uint32_t bits, int32_t* with, int32_t* without, bool* partly) {
  for (int32_t i = 0; i < s->itemCount && !*partly; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    Sketch* c = ChildOf(s, i);
    // A container that carries the bits itself counts as covered without a look at its contents.
    if ((s->items[i].flags & bits) == bits) {
      ++*with;
    } else if (c) {
      // A child counts as one item: two marked atoms beside an unmarked group whose contents are
      // all marked give 3 with and 0 without, so full coverage. An empty child counts as without.
      int32_t r = GetFlagCoverage(c, bits);
      if (r == 1) *partly = true;
      (r == 2 ? *with : *without) += 1;
    } else {
      ++*without;
    }
  }
}

// Selected containers are passed over, because everything in them is selected as a whole. The
// callback returns true to end the search.
void ForEachPartlySelectedModel(Sketch* s, bool (*f)(Sketch*)) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = ChildOf(s, i);
    if (!c || (s->items[i].flags & kItemSelected)) continue;
    bool stop = false;
    ForEachSketchIn(c, [&](Sketch* m) {
      if (!stop && IsModelSketch(m) && GetSelectionCoverage(m) == 1) stop = f(m);
    });
    if (stop) return;
  }
}
}  // namespace

int SelectedGroupsShareModel(Sketch* s, Sketch** first) {
  Sketch* f = nullptr;
  bool shared = true;
  if (s) CollectSelectedChildren(s, &f, &shared);
  if (first) *first = f;
  return shared ? 1 : 0;
}

int32_t GetFlagCoverage(Sketch* s, uint32_t bits) {
  if (!s || !bits) return 0;
  int32_t with = 0, without = 0;
  bool partly = false;
  Coverage(s, bits, &with, &without, &partly);
  if (partly || (with && without)) return 1;
  // A sketch with no live items ends here with 0, the same answer as one where nothing is marked.
  return with ? 2 : 0;
}

int32_t GetSelectionCoverage(Sketch* s) { return GetFlagCoverage(s, kItemSelected); }

int HasPartlySelectedModel(Sketch* s) {
  // The callback is a plain function pointer and cannot capture, so the result goes through a
  // static, which is reset on every call because it keeps its last value.
  static bool found;
  found = false;
  if (s)
    ForEachPartlySelectedModel(s, [](Sketch*) {
      found = true;
      return true;
    });
  return found ? 1 : 0;
}

void ClearPartlySelectedModels(Sketch* s) {
  if (!s) return;
  ForEachPartlySelectedModel(s, [](Sketch* m) {
    m->modelState = 0;
    // Returning false keeps the walk going, so all the partly selected models are cleared and not
    // just the first.
    return false;
  });
}

int32_t CountModels(Sketch* s) {
  if (!s) return 0;
  if (IsModelSketch(s)) return 1;
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += CountModels(ChildOf(s, i));
  return n;
}

void ClearAllModelStates(Sketch* s) {
  ForEachSketchIn(s, [](Sketch* m) {
    if (IsModelSketch(m)) m->modelState = 0;
  });
}

// The selection serves as the list of groups to gather, so the caller's own selection at this
// level is lost, even when fewer than two groups are found. A sketch that is no model is returned
// from before anything changes.
int32_t GatherMoleculeGroups(Sketch* s) {
  if (!IsModelSketch(s)) return -1;
  int32_t count = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    s->items[i].flags &= ~kItemSelected;
    if (s->items[i].type == kObjMolGroup && ChildOf(s, i)) {
      s->items[i].flags |= kItemSelected;
      ++count;
    }
  }
  if (count < 2) {
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
    return -1;
  }
  int32_t g = GatherIntoModelGroup(s, count, 1);
  if (g >= 0) {
    // The new group gets its nesting type before its bounds are calculated.
    SetMolType(s, g, kMolTypeNesting);
    CalcObjectBounds(s, g);
  }
  return g;
}
