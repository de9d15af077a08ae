// Gathering selected fragments into one working sketch.
#include "sketch/residues/selection_fragments.h"

#include "sketch/model/change_tracking.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/tree_utils.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/query3d/feature3d_basis.h"

#include <vector>

namespace {

// Joins the selected fragments of a sketch tree into one working sketch and later puts that sketch
// back or discards it. Take marks each container it uses with the filter's bits, and merging finds
// the containers by those bits alone, so both calls need the same filter and no other item may
// carry it. With one fragment the working sketch is the container's own child, with more it is a
// separate sketch, and merging must tell these apart before freeing anything.
bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

bool Selected(Sketch* s, int32_t i) { return Live(s, i) && (s->items[i].flags & kItemSelected); }

bool HoldsSelection(Sketch* c) {
  for (int32_t k = 0; c && k < c->itemCount; ++k)
    if (Selected(c, k)) return true;
  return false;
}

// The basis-capable selection of a level (atoms and the features that can
// carry others).
bool HoldsSelectedBasis(Sketch* c) { return HasSelectedBasisObj(c) != 0; }

void SelectContent(Sketch* c, bool on) {
  for (int32_t k = 0; c && k < c->itemCount; ++k) {
    if (!Live(c, k)) continue;
    if (on)
      c->items[k].flags |= kItemSelected;
    else
      c->items[k].flags &= ~kItemSelected;
  }
}

// Marks every selected molecule group of the tree with the bit and selects
// its content (or undoes both).
void MarkSelectedGroups(Sketch* s, uint32_t bit, bool on) {
  // Content is selected before the descent, so when marking, a nested group becomes selected too
  // and is marked in turn. Undoing goes by the bit, not the selection, so the content of unmarked
  // groups is left alone.
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    Sketch* c = GetObjChildSketch(s, i);
    if (on && SkType(s, i) == kObjMolGroup && Selected(s, i) && c) {
      s->items[i].flags |= bit;
      SelectContent(c, true);
    } else if (!on && (s->items[i].flags & bit)) {
      s->items[i].flags &= ~bit;
      SelectContent(c, false);
    }
    MarkSelectedGroups(c, bit, on);
  }
}

bool IsOrInModel(Sketch* s) {
  for (Sketch* p = s; p; p = GetParentSketch(p))
    if (IsModelSketch(p)) return true;
  return false;
}

// The first container only lends its child, the second makes a new sketch from both, and later
// ones are merged into that. With children of 5 and 7 items the new sketch is requested with 5 + 7
// + 4 = 16.
void Take(Sketch* s, int32_t i, Sketch* child, Sketch** work, int32_t* count, uint32_t filter, int warn) {
  s->items[i].flags |= filter;
  if (*count == 0) {
    *work = child;
  } else {
    if (warn && (IsOrInModel(*work) || IsOrInModel(child)) && !ShareModel(*work, child)) SetLostCoordsFlag(1);
    if (*count == 1) {
      Sketch* first = *work;
      Sketch* fresh = NewSketch(first->itemCount + child->itemCount + 4);
      if (!fresh) return;
      MergeSketchMarked(fresh, first, 0, 0);
      CopyModelStateFrom(fresh, first);
      *work = fresh;
    }
    MergeSketchMarked(*work, child, 0, 0);
  }
  ++*count;
}

}  // namespace

int HasSelectedBasisObj(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Selected(s, i) && Is3DBasisCapable(s, i)) return 1;
  return 0;
}

// The count runs on through the recursion, so *count must be 0 at the start. A taken container is
// not searched further, so nothing nested in it counts twice.
int32_t CollectSelectedFragments(Sketch* s, Sketch** work, int32_t* count, uint32_t filter, int atomsOnly,
                                 int warn) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    Sketch* c = Live(s, i) ? GetObjChildSketch(s, i) : nullptr;
    if (!c) continue;
    bool counts = atomsOnly ? ((SkType(s, i) == kObjMolGroup && Selected(s, i)) || HoldsSelection(c))
                            : HoldsSelectedBasis(c);
    // The selection must lie directly in the child: a selected group whose own items are all
    // unselected is passed over and its nested containers are searched instead.
    bool direct = atomsOnly ? HoldsSelection(c) : HoldsSelectedBasis(c);
    if (counts && direct)
      Take(s, i, c, work, count, filter, warn);
    else
      CollectSelectedFragments(c, work, count, filter, atomsOnly, warn);
  }
  return *count;
}

int32_t GatherSelectionSketch(Sketch* s, Sketch** work, int32_t* count, uint32_t filter, int atomsOnly) {
  if (!s || !work || !count) return 0;
  *work = nullptr;
  *count = 0;
  uint32_t bit = AllocTempFlagBit();
  if (bit) MarkSelectedGroups(s, bit, true);
  CollectSelectedFragments(s, work, count, filter, atomsOnly, 1);
  if (bit) {
    // The bit must be off the groups before it is released, or its next user would find it already
    // set.
    MarkSelectedGroups(s, bit, false);
    FreeTempFlagBit(bit);
  }
  // The copies in a working sketch keep what was selected, without the
  // group content selected for the walk.
  return *count;
}

void MergeSelectionSketch(Sketch* s, Sketch* work, uint32_t filter, int keep) {
  if (!s) return;
  // The marked containers: children first, then the sketch's own items.
  std::vector<std::pair<Sketch*, int32_t>> marked;
  auto collect = [&](auto&& self, Sketch* level) -> void {
    for (int32_t i = 0; level && i < level->itemCount; ++i) {
      if (!Live(level, i)) continue;
      self(self, GetObjChildSketch(level, i));
      if (level->items[i].flags & filter) marked.push_back({level, i});
    }
  };
  collect(collect, s);
  if (!keep) {
    for (auto [level, i] : marked) level->items[i].flags &= ~filter;
    // With one fragment, work is still the child of the marked container and must survive.
    if (work && (marked.empty() || work != GetObjChildSketch(marked[0].first, marked[0].second)))
      DisposeSketch(work);
    return;
  }
  std::pair<Sketch*, int32_t> group{nullptr, -1};
  for (auto m : marked)
    if (SkType(m.first, m.second) == kObjMolGroup) {
      group = m;
      break;
    }
  if (!group.first) {
    if (work) DisposeSketch(work);
    return;
  }
  Sketch* old = GetObjChildSketch(group.first, group.second);
  if (work && work != old) {
    CopyModelStateFrom(work, old);
    SetObjChildSketch(group.first, group.second, work);
    if (old) {
      // The slot holds work by now, so old is cut loose from it before being freed.
      old->parentSlot = nullptr;
      DisposeSketch(old);
    }
  }
  for (auto [level, i] : marked) {
    level->items[i].flags &= ~filter;
    // The group that received work stays; the other containers go because work already holds
    // copies of their content.
    if (level == group.first && i == group.second) continue;
    DeleteObj(level, i);
  }
}
