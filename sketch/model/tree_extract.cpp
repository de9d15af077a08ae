// Extraction of marked items.
#include "sketch/model/tree_extract.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/connected.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/reindex.h"
#include "sketch/residues/residue_links.h"
#include "sketch/residues/residue_selection.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/model/tree_utils.h"

namespace {

bool Passes(Sketch* s, int32_t i, uint32_t filter) { return SkPassesFilter(s->items[i].flags, filter); }

// Bits that mark an item as passing the filter when set on it.
uint32_t PassBits(uint32_t filter) { return (filter == 0 || filter == kFilterUnselected) ? 0 : filter; }

// Makes an empty part that carries the model state of the level it is taken from, or of that
// level's parent when the level has none. Null when the sketch cannot be allocated.
Sketch* NewPart(Sketch* level, int32_t capacity) {
  Sketch* c = NewSketch(capacity);
  if (!c) return nullptr;
  if (IsModelState(level->modelState))
    CopyModelStateFrom(c, level);
  else if (Sketch* p = GetParentSketch(level))
    CopyModelStateFrom(c, p);
  return c;
}

// Looks one level deep, and answers false for a null child.
bool ChildHoldsSelection(Sketch* c) {
  for (int32_t i = 0; c && i < c->itemCount; ++i)
    if (c->items[i].flags & kItemSelected) return true;
  return false;
}

// Widens the marked set of a molecule before it is moved, so that bonds and leaving groups go
// along with their atoms. It works by setting the filter's own bits on further items, so a filter
// without such bits leaves the set as it is.
void CompleteMarkedSet(Sketch* l, uint32_t filter) {
  uint32_t bits = PassBits(filter);
  if (!bits) return;
  MarkAtomBondsTree(l, bits, bits);
  // A stub only stands for a missing neighbour; it stays with its residue.
  ClearStubBondFlag(l, bits);
  if (GetDrawSettings()->extractAtomsWithAllBonds) MarkAtomsWithAllBonds(l, filter, bits);
  // A leaving group whose every bond goes along would be left capping nothing.
  ExtendSelectionToLeavingGroups(l, filter, bits);
  // The scratch bit is cleared before use and again after: it picks out the atoms at the ends of
  // marked bonds, whose surroundings change even where they stay behind.
  SketchFlagsOp(l, kOpAndFlags, 0, ~kItemScratch10);
  MarkBondAtoms(l, bits, kItemScratch10);
  SketchObjOp(l, kOpMarkChanged, kItemScratch10, 0, 1, 0);
  SketchFlagsOp(l, kOpAndFlags, 0, ~kItemScratch10);
}

// Takes ownership of the part c and files it in the result according to the container its level
// sits in. On each path c is handed to a new container, or disposed once it is empty, merged or
// refused.
void Place(Sketch* l, Sketch* c, Sketch** r, Sketch** g, int remap) {
  ReindexSketchAll(c, remap);
  CompactSketch(c, remap);
  if (c->itemCount == 0) {
    DisposeSketch(c);
    return;
  }
  if (!*r) *r = NewSketch(1);
  if (!*r) {
    DisposeSketch(c);
    return;
  }
  int32_t type = GetParentContainerType(l);
  if (type == kObjMolGroup) {
    Sketch* part = c;
    // A part that is nothing but one group gives up its child directly, which avoids a group
    // inside a group. The child is unhooked before the shell is disposed, or it would be disposed
    // with it.
    if (c->itemCount == 1 && IsContainerType(c->items[0].type) && GetObjChildSketch(c, 0)) {
      part = GetObjChildSketch(c, 0);
      SetObjChildSketch(c, 0, nullptr);
      part->parentSlot = nullptr;
      DisposeSketch(c);
    }
    Sketch* into = *g ? *g : *r;
    int32_t k = AddChildSketchObj(into, part);
    if (k < 0) {
      DisposeSketch(part);
      return;
    }
    if (Sketch* child = GetObjChildSketch(into, k)) SplitDisconnectedAtoms(child);
  } else if (type == kObjSchemeGroup) {
    int32_t k = AddChainMolGroupObj(*r, c);
    if (k < 0) {
      DisposeSketch(c);
      return;
    }
    if (Sketch* child = GetObjChildSketch(*r, k)) RegroupChainChild(child, kObjSchemeGroup);
    // RegroupChainChild does not delete a child without an arrow; it flags the container, and the
    // removal happens here.
    if ((*r)->items[k].flags & kItemDeleted) DeleteObj(*r, k);
  } else if (type == kObjRGroupGroup && FindNextObjOfKind(c, kObjRGroupLabel, 0, 0) >= 0 &&
             FindNextObjOfKind(c, kObjMolGroup, 0, 0) >= 0) {
    if (AddRGroupContainerObj(*r, c) < 0) DisposeSketch(c);
  } else {
    MergeSketchMarked(*r, c, 0, 0);
    DisposeSketch(c);
  }
}

// Walks the tree depth first. A level that passes entirely is reported to its parent, which takes
// the container in one piece; otherwise passing items go to a part of this level's own, or to the
// pending group g shared with the levels below. The result r is created when the first part is
// filed.
void Walk(Sketch* l, uint32_t filter, int move, Sketch** r, int remap, Sketch** g) {
  if (move && remap && GetParentContainerType(l) == kObjMolGroup) CompleteMarkedSet(l, filter);
  int32_t count = l->itemCount;
  int32_t passing = 0;
  for (int32_t i = 0; i < count; ++i)
    if (Passes(l, i, filter) && !(l->items[i].flags & kItemDeleted)) ++passing;
  Sketch* parent = GetParentSketch(l);
  if (parent && passing == count && count > 0) {
    if (move) SketchObjOp(l, kOpMarkChanged, filter, 0, 1, 0);
    int32_t ci = GetParentSlotIndex(l);
    // A filter without bits cannot be satisfied by setting flags, so the scratch bit tells the
    // caller instead that the whole child passes.
    if (ci >= 0) parent->items[ci].flags |= PassBits(filter) ? PassBits(filter) : kItemScratch20;
    return;
  }
  if (move) SketchObjOp(l, kOpMarkChanged, filter, 0, 1, 0);
  // Counts the molecule groups here that hold selected items. Two or more open the pending group,
  // so that their parts stay together in the result; the root level does not count.
  int32_t f = 0;
  if (parent) {
    for (int32_t i = 0; i < count; ++i) {
      Sketch* c = l->items[i].type == kObjMolGroup ? GetObjChildSketch(l, i) : nullptr;
      if (c && ((l->items[i].flags & kItemSelected) || ChildHoldsSelection(c))) ++f;
    }
    if (f > 1 && !*g) *g = NewPart(l, f);
  }
  // With a pending group in use this level gets no part of its own, and take() falls back to g.
  Sketch* c = (passing > 0 && f <= 1) ? NewPart(l, passing) : nullptr;
  // Items this level puts into the pending group are renumbered among
  // themselves afterwards, so that none keeps an index of this level.
  uint32_t gbit = 0;
  auto take = [&](int32_t i) {
    Sketch* into = c ? c : *g;
    if (!into) return;
    // The old index is noted before the transfer, since renumbering translates references by it.
    SkHeader(l, i)->oldIndex = i;
    int32_t k = move ? MoveObjToSketch(into, l, i) : CopyObjToSketch(into, l, i);
    if (k >= 0 && move) l->flags |= kSketchModified;
    if (k >= 0 && into == *g) {
      if (!gbit) gbit = AllocClearedTempFlag(*g, 0);
      if (gbit) into->items[k].flags |= gbit;
    }
  };
  for (int32_t i = 0; i < count; ++i) {
    if ((l->items[i].flags & kItemDeleted) || !l->items[i].rec) continue;
    if (Passes(l, i, filter)) {
      take(i);
      continue;
    }
    Sketch* child = GetObjChildSketch(l, i);
    if (!child) continue;
    bool wasSelected = (l->items[i].flags & kItemSelected) != 0;
    // Cleared before the descent so that a bit found afterwards was set by the child's walk.
    l->items[i].flags &= ~kItemScratch20;
    Walk(child, filter, move, r, remap, g);
    bool whole = Passes(l, i, filter) || (l->items[i].flags & kItemScratch20);
    l->items[i].flags &= ~kItemScratch20;
    if (!whole) continue;
    if (move) MarkObjChanged(l, i);
    // The count of passing items was made before the child reported itself whole, so there may be
    // no part yet to receive the container.
    if (!c && !*g) c = NewPart(l, 1);
    Sketch* into = c ? c : *g;
    // This is the index the next item will get. take() answers nothing, so success is seen from
    // the count having grown past it.
    int32_t before = into ? into->itemCount : 0;
    take(i);
    if (wasSelected && into && into->itemCount > before) {
      l->items[i].flags &= ~kItemSelected;
      into->items[before].flags &= ~kItemSelected;
      if (Sketch* cc = GetObjChildSketch(into, before))
        for (int32_t k = 0; k < cc->itemCount; ++k) cc->items[k].flags &= ~kItemSelected;
    }
  }
  // Just the items this level added are renumbered. The temporary bit is then cleared and given
  // back, as the supply of such bits is limited.
  if (gbit) {
    ReindexSketch(*g, gbit, remap);
    SketchFlagsOp(*g, kOpAndFlags, 0, ~gbit);
    FreeTempFlagBit(gbit);
  }
  if (c) Place(l, c, r, g, remap);
  if (f < 2) return;
  if (*g) {
    if (!*r) *r = NewSketch(1);
    if (*r) {
      if (IsModelState((*g)->modelState)) ClearChildModelStates(*g);
      int32_t k = AddChildSketchObj(*r, *g);
      if (k >= 0)
        SetMolType(*r, k, kMolTypeNesting);
      else
        DisposeSketch(*g);
    } else {
      DisposeSketch(*g);
    }
    *g = nullptr;
  }
  // Where this level's container has a molecule type and the result has grown to, say, three
  // items, they are wrapped in one group so that the grouping is kept. If wrapping fails, the
  // result stays flat.
  int32_t ci = GetParentSlotIndex(l);
  if (parent && ci >= 0 && GetMolType(parent, ci) != 0 && *r && (*r)->itemCount != 1) {
    Sketch* wrap = NewSketch(1);
    if (wrap) {
      if (AddChildSketchObj(wrap, *r) >= 0)
        *r = wrap;
      else
        DisposeSketch(wrap);
    }
  }
}

}  // namespace

// Answers a sketch the caller must dispose, or null when nothing passed. A nonzero move takes the
// items out of the source instead of copying them.
Sketch* ExtractMarkedToSketch(Sketch* s, uint32_t filter, int move, int remap) {
  if (!s) return nullptr;
  Sketch* r = nullptr;
  Sketch* g = nullptr;
  Walk(s, filter, move, &r, remap, &g);
  if (g) DisposeSketch(g);
  if (r) {
    CompactSketch(r, remap);
    if (remap) FixResidueLinks(r);
  }
  // Moving can leave containers with empty children behind; tidying deletes these and compacts the
  // source.
  if (move) TidySketchTree(s);
  return r;
}
