// Connected marking.
#include "sketch/model/connected.h"

#include "core/memory/small_alloc.h"

#include <initializer_list>
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/tools/selection_handles.h"

namespace {

// Recursion stops at this depth and further items go to a heap stack, so a large, heavily branched
// fragment cannot exhaust the call stack.
constexpr int32_t kMaxDepth = 100;
constexpr int32_t kStackStart = 200;

// State shared by all walks through one global instance. skip turns off spreading through S-groups
// and data S-groups, and noBasis stops marked 3D objects and data S-groups from passing the mark
// on. The filter stays in force across runs, while depth and peak are reset for each.
struct WalkState {
  int32_t depth = 0;
  int32_t* stack = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t peak = 0;
  bool skip = false;
  bool noBasis = false;
  bool dataSgroups = false;  // the level being marked holds data S-groups
  SkConnectedFilter filter = nullptr;
  intptr_t user = 0;
};
WalkState g_walk;
int32_t g_lastPeak = 0;

// Tells whether an item already has the mark, which is what ends a walk. With bits 0 every item
// counts as marked, so such a walk stops at once. With several bits, one of them is enough.
bool Carries(Sketch* s, int32_t i, uint32_t bits) {
  uint32_t f = s->items[i].flags;
  if (bits == 0) return true;
  if (bits == kFilterUnselected) return (f & kItemSelected) == 0;
  return (f & bits) != 0;
}

// Pushes an item for later; the stack grows rather than drop anything.
void Defer(int32_t item) {
  if (g_walk.count == g_walk.capacity) {
    // Capacity counts items, not bytes, and doubles from 200 to 400 to 800.
    int32_t cap = g_walk.capacity ? g_walk.capacity * 2 : kStackStart;
    void* p = g_walk.stack;
    if (!p) {
      p = qelmalloc(cap * 4);
      if (!p) return;
    } else if (!qelrealloc(&p, cap * 4)) {
      return;
    }
    g_walk.stack = static_cast<int32_t*>(p);
    g_walk.capacity = cap;
  }
  g_walk.stack[g_walk.count++] = item;
  if (g_walk.count > g_walk.peak) g_walk.peak = g_walk.count;
}

void Walk(Sketch* s, int32_t i, uint32_t b);

void WalkList(Sketch* s, QELGlobalHandle list, int32_t n, uint32_t b) {
  if (!list || n <= 0) return;
  // The stored count is capped by what the block can hold: a block of 41 bytes gives (41 - 1) / 4
  // = 10 entries, however large n is.
  int32_t cap = (QELGlobalSize(list) - 1) / 4;
  if (n > cap) n = cap;
  auto* v = static_cast<int32_t*>(QELGlobalLock(list));
  for (int32_t k = 0; k < n; ++k)
    if (SkValidItem(s, v[k])) Walk(s, v[k], b);
  QELGlobalUnlock(list);
}

// Follows references backwards, from an object to the items that list it. Nothing on the object
// points to them, so each search is a pass over the whole level, and the flags tested first avoid
// it where no such items can exist.
void WalkDependents(Sketch* s, int32_t i, uint32_t b, bool dataSgroups) {
  if ((s->flags & kSketchHas3D) && Is3DBasisCapable(s, i)) {
    for (int32_t k = 0; k < s->itemCount; ++k)
      if (Is3DType(s->items[k].type) && !Carries(s, k, b) && ListsObject(s, k, i)) Walk(s, k, b);
  }
  if (dataSgroups && g_walk.dataSgroups) {
    for (int32_t k = 0; k < s->itemCount; ++k)
      if (s->items[k].type == kObjDataSgroup && !Carries(s, k, b) && ListsObject(s, k, i)) Walk(s, k, b);
  }
}

// Marks everything reachable from an item. One open neighbour is followed by the loop and only the
// others by recursion, so a plain chain walked from its end stays at a single level of depth
// however long it is. The walk of a branch ends at an item that is invalid, already marked, of
// another type or refused by the filter.
void Walk(Sketch* s, int32_t i, uint32_t b) {
  if (g_walk.depth >= kMaxDepth) {
    Defer(i);
    return;
  }
  ++g_walk.depth;
  while (SkValidItem(s, i) && !Carries(s, i, b)) {
    int32_t t = s->items[i].type;
    if (!(t == kObjAtom || t == kObjBond || t == kObjSgroup || t == kObjDataSgroup || Is3DType(t))) break;
    if (!s->items[i].rec) break;
    // A refused item is neither marked nor passed through, so the filter also cuts off whatever is
    // reachable only by way of it.
    if (g_walk.filter && !g_walk.filter(s, i, g_walk.user)) break;
    // The mark is set before any neighbour is visited. In a ring the walk comes back to this item,
    // and without the mark it would never end.
    s->items[i].flags |= b;
    int32_t next = -1;
    if (t == kObjAtom) {
      auto* a = SkRec<SkAtom>(s, i);
      int32_t n = a->bondCount;
      for (int32_t k = 0; k < n; ++k) {
        int32_t bd = SkAtomBondList(SkRec<SkAtom>(s, i))[k];
        if (!SkValidItem(s, bd) || Carries(s, bd, b)) continue;
        // The first open bond is kept for the loop and the others are walked now. If one of them
        // closes a ring and marks the kept bond, the loop condition ends the walk there.
        if (next < 0)
          next = bd;
        else
          Walk(s, bd, b);
      }
      WalkDependents(s, i, b, !g_walk.skip);
    } else if (t == kObjBond) {
      auto* bd = SkRec<SkBond>(s, i);
      int32_t a1 = bd->atom1, a2 = bd->atom2;
      bool open1 = SkValidItem(s, a1) && !Carries(s, a1, b);
      bool open2 = SkValidItem(s, a2) && !Carries(s, a2, b);
      if (open1) {
        // With both ends open, as when the walk starts at a bond, the second atom's side is
        // finished first and the first atom's side continues in the loop.
        if (open2) Walk(s, a2, b);
        next = a1;
      } else if (open2) {
        next = a2;
      }
    } else if ((Is3DType(t) && !g_walk.noBasis) || (t == kObjDataSgroup && !g_walk.noBasis && !g_walk.skip)) {
      // A 3D object spreads both ways, to the objects built on it and to its own basis. Passing
      // false keeps data S-groups that list this item out of the walk.
      WalkDependents(s, i, b, false);
      if (Is3DType(t)) {
        auto* f = SkRec<Sk3DObject>(s, i);
        WalkList(s, f->basisList, f->basisCount, b);
      } else {
        auto* d = SkRec<SkDataSgroup>(s, i);
        WalkList(s, d->members, d->memberCount, b);
      }
    }
    i = next;
  }
  --g_walk.depth;
}

void RunMarking(Sketch* s, int32_t item, uint32_t b) {
  g_walk.depth = 0;
  g_walk.peak = 0;
  Walk(s, item, b);
  // Each deferred item restarts with the full depth available and may defer more, so the loop runs
  // until the stack is empty. An item marked in the meantime costs only the first check in Walk.
  while (g_walk.count > 0) {
    g_walk.depth = 0;
    int32_t next = g_walk.stack[--g_walk.count];
    Walk(s, next, b);
  }
  g_lastPeak = g_walk.peak;
  qelfree(g_walk.stack);
  g_walk.stack = nullptr;
  g_walk.capacity = 0;
}

int32_t EntryAtom(SkSgroup* g, int32_t k) { return SkSgroupSlots(g)[k].atom; }
// The count is held to the slots present: a natch of 12 with a capacity of 8 gives 8.
int32_t EntryCount(SkSgroup* g) { return g->natch < SkSgroupCapacity(g) ? g->natch : SkSgroupCapacity(g); }

// Marks spread through one S-group can reach atoms of another that was already passed, so the
// passes repeat until one changes nothing. Data S-groups are handled once afterwards, when the
// S-group marks are final.
void SgroupFollowUp(Sketch* s, uint32_t b) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (s->items[i].type == kObjSgroup && SpreadMarkThroughSgroup(s, i, b)) changed = true;
  }
  for (int32_t i = 0; i < s->itemCount; ++i) MarkDataSgroupsOfMarkedSgroup(s, i, b);
}

}  // namespace

void MarkConnectedWithSgroups(Sketch* s, int32_t item, uint32_t b) {
  if (!SkValidItem(s, item)) return;
  if (s->items[item].type == kObjSgroup && s->items[item].rec) {
    auto* g = SkRec<SkSgroup>(s, item);
    // Walk marks an S-group but follows nothing from it, so the walk begins at its first atom
    // instead. An S-group without a valid first entry is used as the start itself.
    if (EntryCount(g) > 0 && SkValidItem(s, EntryAtom(g, 0))) item = EntryAtom(g, 0);
  }
  // Looking for data S-groups that depend on an atom costs a pass over
  // the level, so it is done only when the level holds any.
  bool outer = g_walk.dataSgroups;
  g_walk.dataSgroups = false;
  for (int32_t i = 0; i < s->itemCount && !g_walk.dataSgroups; ++i)
    g_walk.dataSgroups = s->items[i].type == kObjDataSgroup;
  RunMarking(s, item, b);
  if (!g_walk.skip && (s->flags & kSketchHasSgroups)) SgroupFollowUp(s, b);
  g_walk.dataSgroups = outer;
}

// Marks by bonds and 3D dependence only. The old skip value is put back, so a call made while skip
// is already set leaves it set.
void MarkConnected(Sketch* s, int32_t item, uint32_t b) {
  bool old = g_walk.skip;
  g_walk.skip = true;
  MarkConnectedWithSgroups(s, item, b);
  g_walk.skip = old;
}

void ClearAndMarkConnected(Sketch* s, int32_t item, uint32_t b) {
  if (!s) return;
  // Old marks must go first, because the walk treats a marked item as visited and would stop at
  // it.
  SketchFlagsOp(s, kOpAndFlags, 0, ~b);
  MarkConnectedWithSgroups(s, item, b);
}

void ClearAndMarkConnectedNoSgroups(Sketch* s, int32_t item, uint32_t b) {
  if (!s) return;
  SketchFlagsOp(s, kOpAndFlags, 0, ~b);
  MarkConnected(s, item, b);
}

// The filter applies to every later walk until it is replaced, so a caller has to pass null when
// done. user is handed to the filter as given.
void SetConnectedFilter(SkConnectedFilter filter, intptr_t user) {
  g_walk.filter = filter;
  g_walk.user = user;
}

// Breadth-first search along bonds alone: S-groups, 3D objects and the installed filter play no
// part. Atoms and bonds that already carry the mark are not passed through, except for the start
// atom.
void MarkBondConnectedAtoms(Sketch* s, int32_t atom, uint32_t b) {
  if (!SkValidItem(s, atom) || s->items[atom].type != kObjAtom) return;
  int32_t* queue = static_cast<int32_t*>(qelcalloc(s->itemCount + 1, 4));
  if (!queue) return;
  int32_t head = 0, tail = 0;
  s->items[atom].flags |= b;
  queue[tail++] = atom;
  while (head < tail) {
    int32_t a = queue[head++];
    auto* rec = SkRec<SkAtom>(s, a);
    for (int32_t k = 0; k < rec->bondCount; ++k) {
      int32_t bd = SkAtomBondList(rec)[k];
      if (!SkValidItem(s, bd) || s->items[bd].type != kObjBond || Carries(s, bd, b)) continue;
      s->items[bd].flags |= b;
      auto* br = SkRec<SkBond>(s, bd);
      for (int32_t o : {br->atom1, br->atom2}) {
        // An atom is marked as it is queued, so it enters only once and the queue of itemCount + 1
        // entries is large enough.
        if (SkValidItem(s, o) && s->items[o].type == kObjAtom && !Carries(s, o, b) && tail < s->itemCount) {
          s->items[o].flags |= b;
          queue[tail++] = o;
        }
      }
    }
  }
  qelfree(queue);
}

void MarkAtomBonds(Sketch* s, int32_t atom, uint32_t b) {
  if (!SkValidItem(s, atom) || s->items[atom].type != kObjAtom || !s->items[atom].rec) return;
  auto* a = SkRec<SkAtom>(s, atom);
  for (int32_t k = 0; k < a->bondCount; ++k)
    if (SkValidItem(s, SkAtomBondList(a)[k])) s->items[SkAtomBondList(a)[k]].flags |= b;
}

void MarkBondAtomsOf(Sketch* s, int32_t bond, uint32_t b) {
  if (!SkValidItem(s, bond) || s->items[bond].type != kObjBond || !s->items[bond].rec) return;
  auto* bd = SkRec<SkBond>(s, bond);
  if (SkValidItem(s, bd->atom1)) s->items[bd->atom1].flags |= b;
  if (SkValidItem(s, bd->atom2)) s->items[bd->atom2].flags |= b;
}

// Covers the sketches nested below s as well, each index belonging to the level returned in w. The
// test reads atoms while the marks go on bonds, so a pass cannot feed itself even when mask and b
// share bits.
void MarkAtomBondsTree(Sketch* s, uint32_t mask, uint32_t b) {
  SkIterator* it = CreateSkIterator(s, 0, 0);
  Sketch* w = nullptr;
  for (int32_t i = SkIterNext(it, &w); i >= 0; i = SkIterNext(it, &w))
    if (w->items[i].type == kObjAtom && (w->items[i].flags & mask)) MarkAtomBonds(w, i, b);
  FreeSkIterator(it);
}

void MarkBondAtoms(Sketch* s, uint32_t mask, uint32_t b) {
  SkIterator* it = CreateSkIterator(s, 0, 0);
  Sketch* w = nullptr;
  for (int32_t i = SkIterNext(it, &w); i >= 0; i = SkIterNext(it, &w))
    if (w->items[i].type == kObjBond && (w->items[i].flags & mask)) MarkBondAtomsOf(w, i, b);
  FreeSkIterator(it);
}

// Marks an atom when each of its valid bonds passes the filter. Filter 0 accepts any bond, a plain
// mask asks for at least one of its bits, and kFilterUnselected lets unselected bonds through.
// Residues and atoms without bonds are left out, since the latter would pass with nothing tested.
void MarkAtomsWithAllBonds(Sketch* s, uint32_t filter, uint32_t b) {
  SkIterator* it = CreateSkIterator(s, 0, 0);
  Sketch* w = nullptr;
  for (int32_t i = SkIterNext(it, &w); i >= 0; i = SkIterNext(it, &w)) {
    if (w->items[i].type != kObjAtom || Carries(w, i, b) || !w->items[i].rec) continue;
    auto* a = SkRec<SkAtom>(w, i);
    if (a->element == kElemResidue || a->bondCount == 0) continue;
    bool all = true;
    for (int32_t k = 0; k < a->bondCount && all; ++k) {
      int32_t bd = SkAtomBondList(a)[k];
      if (!SkValidItem(w, bd)) continue;
      uint32_t f = w->items[bd].flags;
      if (filter != 0 && (filter != kFilterUnselected || (f & kItemSelected)) && !(f & filter)) all = false;
    }
    if (all) w->items[i].flags |= b;
  }
  FreeSkIterator(it);
}

// Goes one way only, from an object to the 3D objects listing it and on to those listing them,
// never down into a basis. Marking before the recursion ends circular references.
void MarkDependent3D(Sketch* s, int32_t item, uint32_t b) {
  if (!s || !(s->flags & kSketchHas3D) || !Is3DBasisCapable(s, item)) return;
  for (int32_t k = 0; k < s->itemCount; ++k) {
    if (!Is3DType(s->items[k].type) || (s->items[k].flags & b) || !ListsObject(s, k, item)) continue;
    s->items[k].flags |= b;
    MarkDependent3D(s, k, b);
  }
}

// Marks what belongs with the first atom, so any atom left unmarked proves a second fragment. It
// borrows kItemScratch8 on the whole level and clears it again, so marks a caller keeps in that
// bit are lost.
int HasSeveralFragments(Sketch* s) {
  if (!s) return 0;
  int32_t first = FindNextObjOfKind(s, kObjAtom, 0, 0);
  if (first < 0) return 0;
  ClearAndMarkConnected(s, first, kItemScratch8);
  int several = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjAtom && !(s->items[i].flags & kItemScratch8)) several = 1;
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch8);
  return several;
}

int HasUnconnectedItems(Sketch* s) {
  if (!s) return 0;
  int32_t first = FindNextObjOfKind(s, kObjAtom, 0, 0);
  // Without an atom there is nothing to be connected to, so any item at all gives 1.
  if (first < 0) return s->itemCount > 0 ? 1 : 0;
  ClearAndMarkConnected(s, first, kItemScratch8);
  int any = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (!(s->items[i].flags & kItemScratch8)) any = 1;
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch8);
  return any;
}

namespace {

// The marked items not selected yet become selected, their selection marks
// drawn first when asked (the marks are drawn by inverting, so items
// selected already keep theirs); the mark is cleared.
void SelectMarked(Sketch* s, uint32_t mark, int drawMarks) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    uint32_t& f = s->items[i].flags;
    if (f & kItemSelected) f &= ~mark;
    if (!(f & mark)) continue;
    if (drawMarks && !(f & kItemDeleted)) DrawSelectionMarks(s, i);
    s->items[i].flags = (s->items[i].flags | kItemSelected) & ~mark;
  }
}

}  // namespace

// Grows the selection to whole fragments. A temporary bit collects the marks in three steps, from
// selected atoms, from selected bonds and, when asked, from S-groups, and SelectMarked then turns
// them into selection. The answer is 0, with the selection unchanged, when no bit is free.
int ExtendSelectionEx(Sketch* s, int drawMarks, int includeSgroups, int traverseBasis) {
  if (!s) return 0;
  uint32_t t = AllocClearedTempFlag(s, 0);
  if (!t) return 0;
  g_walk.noBasis = traverseBasis == 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // Selected bonds start out marked and so act as barriers to the walks from selected atoms. The
    // bond pass further down opens them.
    if (s->items[i].type == kObjBond && (s->items[i].flags & kItemSelected))
      s->items[i].flags |= t;
    else
      s->items[i].flags &= ~t;
  }
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjAtom && (s->items[i].flags & kItemSelected)) MarkConnected(s, i, t);
  // A selected bond passes the mark on to both its atoms' fragments.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjBond || !(s->items[i].flags & kItemSelected)) continue;
    auto* bd = SkRec<SkBond>(s, i);
    for (int32_t a : {bd->atom1, bd->atom2}) {
      if (!SkValidItem(s, a) || (s->items[a].flags & t)) continue;
      // Taking the mark off the bond lets the walk from this atom cross it to the other end,
      // marking it again on the way.
      s->items[i].flags &= ~t;
      MarkConnected(s, a, t);
    }
  }
  if (includeSgroups) {
    for (int32_t i = 0; i < s->itemCount; ++i) {
      int32_t ty = s->items[i].type;
      if (!(s->items[i].flags & kItemSelected)) continue;
      if (ty == kObjSgroup) {
        // The S-group, its crossing bonds, its member groups and what its
        // member atoms hold together.
        AddSgroupObjectMarks(s, i, t);
      } else if (ty == kObjDataSgroup) {
        auto* d = SkRec<SkDataSgroup>(s, i);
        if (d->members) {
          auto* v = static_cast<int32_t*>(QELGlobalLock(d->members));
          // Members are marked directly, without a walk, so the rest of their fragments is not
          // drawn in.
          for (int32_t k = 0; k < d->memberCount; ++k)
            if (SkValidItem(s, v[k])) s->items[v[k]].flags |= t;
          QELGlobalUnlock(d->members);
        }
      }
    }
  }
  SelectMarked(s, t, drawMarks);
  // SelectMarked has removed the bit from the items by now. Freed earlier, it could be handed out
  // again while still set on some of them.
  FreeTempFlagBit(t);
  g_walk.noBasis = false;
  return 1;
}

int SelectConnected(Sketch* s, int drawMarks, int includeSgroups) {
  return ExtendSelectionEx(s, drawMarks, includeSgroups, 1);
}

int ConnectedSetHasDeleted(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item)) return 0;
  // The compaction's own scratch bit: no temporary bit is needed, so the
  // answer never depends on one being free.
  ClearAndMarkConnectedNoSgroups(s, item, kItemScratch800);
  int found = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if ((s->items[i].flags & kItemScratch800) && (s->items[i].flags & kItemDeleted)) found = 1;
  // The scratch bit is cleared on the level again, so the answer leaves no marks behind.
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch800);
  return found;
}

int32_t LastDeferredPeakForTest() { return g_lastPeak; }

// Marks a fragment and then the items that share its mol group, provided the group is a
// placeholder: an undeleted mol group item with no child sketch, whose members lie on this same
// level and refer to it by index. Returns the placeholder, or -1 with the fragment's marks still
// set.
int32_t MarkFragmentAndGroupItems(Sketch* s, int32_t item, uint32_t b) {
  if (!SkValidItem(s, item)) return -1;
  ClearAndMarkConnected(s, item, b);
  int32_t placeholder = -1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!(s->items[i].flags & b)) continue;
    int32_t m = GetObjMolIndex(s, i);
    if (m < 0) continue;
    if (SkValidItem(s, m) && s->items[m].type == kObjMolGroup && !GetObjChildSketch(s, m) &&
        !(s->items[m].flags & kItemDeleted))
      placeholder = m;
    // The first marked item that has a mol index decides. Later ones are not looked at, even if
    // this group turned out not to be a placeholder.
    break;
  }
  if (placeholder < 0) return -1;
  int32_t molType = GetMolType(s, placeholder);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (GetObjMolIndex(s, i) != placeholder || (s->items[i].flags & kItemDeleted)) continue;
    int32_t t = s->items[i].type;
    bool chem = t == kObjAtom || t == kObjBond || t == kObjSgroup || t == kObjDataSgroup || Is3DType(t);
    // For type 0 only the non-chemical items of the group are added. Atoms and bonds there are
    // marked only if they belong to the fragment itself.
    if (molType == 0 && chem) continue;
    s->items[i].flags |= b;
    // For other types an atom of the group brings along everything bonded to it, including atoms
    // whose own mol index differs.
    if (molType != 0 && t == kObjAtom) MarkBondConnectedAtoms(s, i, b);
  }
  return placeholder;
}

void SelectConnectedOf(Sketch* s, int32_t item, int drawMarks, int withGroupItems) {
  if (!SkValidItem(s, item)) return;
  if (withGroupItems)
    MarkFragmentAndGroupItems(s, item, kItemScratch10);
  else
    ClearAndMarkConnected(s, item, kItemScratch10);
  // SelectMarked also clears the scratch bit, so no separate cleanup is needed.
  SelectMarked(s, kItemScratch10, drawMarks);
}

// For a bond the marks cover both its atoms, all bonds on them and the 3D objects that depend on
// them, and for an atom the same around that one atom. Other items mark only themselves.
// kItemScratch8 is neither cleared before nor after, so marks add up over several calls and
// clearing is up to the caller.
int MarkWithNeighbours(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item)) return 0;
  int32_t t = s->items[item].type;
  int32_t atoms[2] = {-1, -1};
  if (t == kObjBond && s->items[item].rec) {
    atoms[0] = SkRec<SkBond>(s, item)->atom1;
    atoms[1] = SkRec<SkBond>(s, item)->atom2;
  } else if (t == kObjAtom) {
    atoms[0] = item;
  } else {
    s->items[item].flags |= kItemScratch8;
    return 0;
  }
  for (int32_t a : atoms) {
    if (!SkValidItem(s, a) || s->items[a].type != kObjAtom) continue;
    s->items[a].flags |= kItemScratch8;
    MarkAtomBonds(s, a, kItemScratch8);
    MarkDependent3D(s, a, kItemScratch8);
  }
  return 0;
}
