// Per-item operations, their drivers, walkers and finders.
#include "sketch/model/obj_ops.h"
#include "core/ole/ole1_client.h"

#include "sketch/chem/records/data_sgroup_ops.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/atom_label_mode.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/geometry/scaling.h"
#include "sketch/geometry/transforms.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/tree_utils.h"
#include "sketch/reactions/reaction_layout.h"
#include "sketch/tools/object_flip.h"

namespace {

// One set of bits for the whole program, not one per sketch: a bit handed out by AllocTempFlagBit
// is taken for all sketches until FreeTempFlagBit gives it back.
uint32_t g_tempBits = 0;

// Gives null for an item that is no container, has no record or has no child sketch loaded, so the
// walkers below can descend with a single test. The pointer it returns is the one kOpLock stores
// in the record.
Sketch* Child(Sketch* s, int32_t i) {
  if (!IsContainerType(s->items[i].type) || !s->items[i].rec) return nullptr;
  return SkRec<SkGraphicRec>(s, i)->child;
}

// Unites a rectangle into *acc; an all-zero *acc means nothing taken yet.
void TakeRect(SkRect* acc, const SkRect& r) {
  *acc = SkRectIsZero(*acc) ? r : SkUnionRect(*acc, r);
}

// Tells whether a rectangle was taken, which SketchObjOp uses to drop `first` and to count. While
// `first` holds, *acc is overwritten, so whatever the caller left there does not enter the union.
bool UnionOne(Sketch* s, int32_t i, int32_t op, SkRect* acc, bool first) {
  int32_t t = s->items[i].type;
  if (op == kOpUnionAtomBounds && t != kObjAtom) return false;
  if (!s->items[i].rec) return false;
  SkRect r = SkHeader(s, i)->bounds;
  // Stored bounds serve except for arcs, which are measured by GetObjBounds. Only
  // kOpUnionGeomBounds gets here with an arc, since the atom variant has already returned for
  // other types.
  if (op != kOpUnionBounds && t == kObjArc) GetObjBounds(s, i, &r);
  if (t == kObjMolGroup && (SkRectIsZero(r) || IsEmptyMolGroup(s, i))) return false;
  if (first)
    *acc = r;
  else
    *acc = SkUnionRect(*acc, r);
  return true;
}

// Descends through mol groups only, so atoms inside other kinds of container keep their numbers.
// Inside a group neither the filter nor the locked flag is tested; those were checked on the top
// item alone.
void ClearAtomNumbers(Sketch* s, int32_t i) {
  int32_t t = s->items[i].type;
  if (t == kObjAtom) {
    auto* a = SkRec<SkAtom>(s, i);
    // Atoms flagged kAtomNumberFixed keep their number even when the whole group is cleared.
    if (!(a->flags & kAtomNumberFixed)) a->number = 0;
  } else if (t == kObjMolGroup) {
    if (Sketch* c = Child(s, i))
      for (int32_t k = 0; k < c->itemCount; ++k) ClearAtomNumbers(c, k);
  }
}

void ClearRxnCenters(Sketch* s, int32_t i) {
  int32_t t = s->items[i].type;
  if (t == kObjBond) {
    // The mask is 0x78000000, so bits 27 to 30 are cleared while bit 31 and the bits below 27 keep
    // their values.
    SkRec<SkBond>(s, i)->typeWord &= ~(0xFu << 27);
  } else if (t == kObjMolGroup) {
    if (Sketch* c = Child(s, i))
      for (int32_t k = 0; k < c->itemCount; ++k) ClearRxnCenters(c, k);
  }
}

bool HasBondDeep(Sketch* s, int32_t i) {
  int32_t t = s->items[i].type;
  if (t == kObjBond) return true;
  if (t == kObjMolGroup)
    if (Sketch* c = Child(s, i))
      for (int32_t k = 0; k < c->itemCount; ++k)
        if (HasBondDeep(c, k)) return true;
  return false;
}

}  // namespace

// Applies one operation to one item. The meaning of arg depends on op: a flag mask, or a pointer
// to a count, rectangle, point, factor or target sketch. The result also steers SketchTreeObjOp,
// which stops at the first nonzero value, so operations meant to reach the whole tree return 0.
// The index is not checked here.
intptr_t DoObjOp(Sketch* s, int32_t i, int32_t op, intptr_t arg) {
  SkObjSlot& slot = s->items[i];
  switch (op) {
    case kOpLock:
      if (slot.rec) SkHeader(s, i)->owner = s;
      if (IsContainerType(slot.type) && slot.rec) {
        auto* g = SkRec<SkGraphicRec>(s, i);
        if (g->childHandle) {
          g->child = LockSketch(g->childHandle);
          // Points the child back at the slot that holds it. MarkObjChanged climbs by this
          // pointer, and as it is an address inside s->items, it holds only while that array stays
          // in place.
          if (g->child) g->child->parentSlot = &s->items[i];
        }
      }
      return 0;
    case kOpUnlock:
      if (Sketch* c = Child(s, i)) UnlockSketch(c);
      return 0;
    case kOpCount:
      // Counts through arg, because a nonzero result would end a tree walk. SketchObjOp instead
      // returns its count and leaves arg alone.
      if (arg) ++*reinterpret_cast<int32_t*>(arg);
      return 0;
    case kOpIsAtomOrBond:
      return (slot.type == kObjAtom || slot.type == kObjBond) ? 1 : 0;
    case kOpUnionBounds: case kOpUnionAtomBounds: case kOpUnionGeomBounds: {
      auto* acc = reinterpret_cast<SkRect*>(arg);
      if (!acc || !slot.rec) return 0;
      if (op == kOpUnionAtomBounds && slot.type != kObjAtom) return 0;
      SkRect r = SkHeader(s, i)->bounds;
      if (op != kOpUnionBounds && slot.type == kObjArc) GetObjBounds(s, i, &r);
      // All-zero rectangles must be left out because TakeRect reads an all-zero accumulator as
      // empty. For the same reason the caller has to zero the accumulator before the first item.
      if (SkRectIsZero(r) || IsEmptyMolGroup(s, i)) return 0;
      TakeRect(acc, r);
      return 0;
    }
    // The argument holds the bits to keep, so clearing a bit means passing its complement.
    case kOpAndFlags: slot.flags &= static_cast<uint32_t>(arg); return 0;
    case kOpOrFlags: slot.flags |= static_cast<uint32_t>(arg); return 0;
    case kOpXorFlags: slot.flags ^= static_cast<uint32_t>(arg); return 0;
    // Returning 1 ends a tree walk at the first match. Only the index is stored, not the sketch it
    // belongs to; FindObjInTree reports both. The start position of kOpFindFrom is read by
    // SketchObjOp, not here.
    case kOpFindFrom: case kOpFind:
      if (arg) *reinterpret_cast<int32_t*>(arg) = i;
      return 1;
    case kOpClearScratch8: slot.flags &= ~kItemScratch8; return 0;
    case kOpMarkChanged: MarkObjChanged(s, i); return 0;
    case kOpMoveTo:
      MoveObjToSketch(reinterpret_cast<Sketch*>(arg), s, i);
      return 0;
    case kOpCopyTo:
      // Turns a failed copy into 1, so that a tree walk stops there; success gives 0 and the walk
      // goes on.
      return CopyObjToSketch(reinterpret_cast<Sketch*>(arg), s, i) < 0 ? 1 : 0;
    case kOpMove: {
      auto* p = reinterpret_cast<const SkPoint*>(arg);
      if (p) MoveObj(s, i, p->x, p->y);
      return 0;
    }
    case kOpMoveReal: {
      auto* p = reinterpret_cast<const SkRealPoint*>(arg);
      if (p) MoveObjReal(s, i, p->x, p->y);
      return 0;
    }
    case kOpRescale: ScaleObjRect(s, i, reinterpret_cast<const void*>(arg)); return 0;
    case kOpMirrorX: case kOpMirrorY: {
      auto* p = reinterpret_cast<const SkPoint*>(arg);
      if (p) FlipObjAbout(s, i, *p, op == kOpMirrorY);
      return 0;
    }
    case kOpLargestOldIndex: {
      auto* m = reinterpret_cast<int32_t*>(arg);
      // Only ever raises the value, so the caller must seed it with a starting minimum.
      if (m && slot.rec && SkHeader(s, i)->oldIndex > *m) *m = SkHeader(s, i)->oldIndex;
      return 0;
    }
    case kOpClearAtomNumbers: ClearAtomNumbers(s, i); return 0;
    case kOpClearRxnCenters: ClearRxnCenters(s, i); return 0;
    case kOpFixCopied: {
      // Both outcomes are nonzero: 1 for a fixed item, 2 for a failure. A driver has to compare
      // with 1, as SketchObjOp does, instead of testing for zero.
      if (!FixCopiedObj(s, i, &slot)) return 2;
      if (slot.type == kObjOle) SetOle1ObjectOwner(static_cast<QELGlobalHandle>(SkHeader(s, i)->typeWords[0]), GetObjID(s, i));
      return 1;
    }
    case kOpCopyGeometry: CopyObjGeometry(s, i, reinterpret_cast<Sketch*>(arg)); return 0;
    case kOpTransform: TransformObj(s, i, reinterpret_cast<const void*>(arg)); return 0;
    case kOpHasBond: return HasBondDeep(s, i) ? 1 : 0;
    case kOpScaleAttributes: {
      auto* f = reinterpret_cast<const double*>(arg);
      if (f) ScaleObjAttributes(s, i, *f);
      return 0;
    }
    default:
      // Drawing, selection marks, highlight and erase belong to the view.
      return 0;
  }
}

// Runs an operation over one level without entering child sketches. Type 0 takes items of every
// type. The result depends on op: a count for counting, bounds and fixing, 1 for a successful find
// or test, the largest index for kOpLargestOldIndex, otherwise 0.
intptr_t SketchObjOp(Sketch* s, int32_t op, uint32_t filter, intptr_t arg, int includeLocked,
                     int32_t type) {
  if (!s) return 0;
  // Taken once, so items that an operation appends to this same sketch are not visited in this
  // run.
  int32_t n = s->itemCount;
  int32_t start = 0;
  // The integer behind arg is both start and result. The start itself is tested, so after a hit at
  // 4 the caller passes 5 to go on. Without a match the integer keeps its value and the result is
  // 0.
  if (op == kOpFindFrom && arg) start = *reinterpret_cast<int32_t*>(arg);
  if (start < 0) start = 0;
  intptr_t count = 0;
  bool first = true;
  for (int32_t i = start; i < n; ++i) {
    const SkObjSlot& slot = s->items[i];
    if (type && slot.type != type) continue;
    if (!SkPassesFilter(slot.flags, filter)) continue;
    if ((slot.flags & kItemLocked) && !includeLocked) continue;
    switch (op) {
      case kOpCount: ++count; break;
      case kOpIsAtomOrBond:
        if (slot.type == kObjAtom || slot.type == kObjBond) return 1;
        break;
      case kOpUnionBounds: case kOpUnionAtomBounds: case kOpUnionGeomBounds:
        // The count tells how many rectangles went into the union; 0 means the caller's rectangle
        // was not written.
        if (arg && UnionOne(s, i, op, reinterpret_cast<SkRect*>(arg), first)) {
          first = false;
          ++count;
        }
        break;
      case kOpFindFrom: case kOpFind:
        if (arg) *reinterpret_cast<int32_t*>(arg) = i;
        return 1;
      case kOpCopyTo:
        if (CopyObjToSketch(reinterpret_cast<Sketch*>(arg), s, i) < 0) return 0;
        break;
      case kOpMoveTo:
        TransplantObjToSketch(reinterpret_cast<Sketch*>(arg), s, i);
        break;
      case kOpFixCopied: {
        intptr_t r = DoObjOp(s, i, op, arg);
        // The first failure ends the run and the result is the number fixed before it: if items 0
        // and 1 succeed and item 2 fails, the caller gets 2.
        if (r != 1) return count;
        ++count;
        break;
      }
      case kOpLargestOldIndex: {
        // Here count serves as the running maximum. It starts at 0, so a level with no records, or
        // with negative indexes only, gives 0.
        if (s->items[i].rec && SkHeader(s, i)->oldIndex > count) count = SkHeader(s, i)->oldIndex;
        break;
      }
      case kOpHasBond:
        if (HasBondDeep(s, i)) return 1;
        break;
      default:
        DoObjOp(s, i, op, arg);
        break;
    }
  }
  return count;
}

// Works on the slot flags alone, so records need not be present and locked items are included. A
// mask of 0 takes every item; otherwise one shared bit is enough.
int32_t SketchFlagsOp(Sketch* s, int32_t op, uint32_t mask, uint32_t value) {
  if (!s) return 0;
  int32_t n = s->itemCount;
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t& f = s->items[i].flags;
    if (mask && !(f & mask)) continue;
    switch (op) {
      case kOpCount: ++count; break;
      case kOpAndFlags: f &= value; break;
      case kOpOrFlags: f |= value; break;
      case kOpXorFlags: f ^= value; break;
      default: break;
    }
  }
  return op == kOpCount ? count : 0;
}

// Returns the level's item count after the calls, not the number of items visited. The loop limit
// is fixed beforehand, so the procedure must not remove items from this level.
int32_t ForEachObj(Sketch* s, SkObjProc proc, uint32_t filter, int includeLocked) {
  if (!s) return 0;
  int32_t n = s->itemCount;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t f = s->items[i].flags;
    if (!SkPassesFilter(f, filter) || ((f & kItemLocked) && !includeLocked)) continue;
    proc(s, i);
  }
  return s->itemCount;
}

// Unlike ForEachObj it has no test for locked items, so those passing the filter are visited too.
int32_t ForEachObjWithArg(Sketch* s, SkObjProcArg proc, uint32_t filter, int32_t arg) {
  if (!s) return 0;
  int32_t n = s->itemCount;
  for (int32_t i = 0; i < n; ++i)
    if (SkPassesFilter(s->items[i].flags, filter)) proc(s, i, arg);
  return s->itemCount;
}

int32_t ForEachObjWithData(Sketch* s, SkObjProcData proc, uint32_t filter, void* data) {
  if (!s) return 0;
  int32_t n = s->itemCount;
  for (int32_t i = 0; i < n; ++i)
    if (SkPassesFilter(s->items[i].flags, filter)) proc(s, i, data);
  return s->itemCount;
}

// Kinds 66 to 72 stand for families of types, and other positive kinds are compared with the type
// itself. Kind 0 means neither atom nor bond here, whereas the tree finders take kind 0 as any
// item and do not call this function for it.
int IsObjOfKind(Sketch* s, int32_t item, int32_t kind) {
  if (!SkValidItem(s, item)) return 0;
  int32_t t = s->items[item].type;
  int32_t c = Sk3DClassOf(t);
  switch (kind) {
    case -1: return 1;
    case 0: return (t != kObjAtom && t != kObjBond) ? 1 : 0;
    case 66: return Is3DType(t);
    case 67: return c >= 7 ? 1 : 0;
    case 68: return c >= 9 ? 1 : 0;
    case 69: return (t == kObj3DLine || t == kObj3DPlanePoint) ? 1 : 0;
    case 70: return c == 4 ? 1 : 0;
    case 71: return (t == kObj3DAtomData || t == kObj3DAtomPairData) ? 1 : 0;
    case 72: return (c == 4 || t == kObj3DCentroid) ? 1 : 0;
    default: return t == kind ? 1 : 0;
  }
}

// Adds the bits without clearing them elsewhere first, and returns the level's item count, not the
// number marked.
int32_t MarkObjsOfKind(Sketch* s, int32_t kind, uint32_t bits) {
  if (!s) return 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsObjOfKind(s, i, kind)) s->items[i].flags |= bits;
  return s->itemCount;
}

// The start index is itself tested, so a caller continues with the last hit plus one, as
// CountObjsOfKind does. A start past the end gives -1.
int32_t FindNextObjOfKind(Sketch* s, int32_t kind, uint32_t filter, int32_t start) {
  if (!s) return -1;
  for (int32_t i = start < 0 ? 0 : start; i < s->itemCount; ++i)
    if (SkPassesFilter(s->items[i].flags, filter) && IsObjOfKind(s, i, kind)) return i;
  return -1;
}

int32_t CountObjsOfKind(Sketch* s, int32_t kind, uint32_t filter) {
  int32_t n = 0;
  for (int32_t i = FindNextObjOfKind(s, kind, filter, 0); i >= 0;
       i = FindNextObjOfKind(s, kind, filter, i + 1))
    ++n;
  return n;
}

// Looks at mol groups and no-structure items only. If two carry the same order number, the one
// with the lower index wins.
int32_t FindRxnComponentByOrder(Sketch* s, uint32_t filter, int32_t n) {
  if (!s) return -1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    int32_t t = s->items[i].type;
    if (!SkPassesFilter(s->items[i].flags, filter) || (t != kObjMolGroup && t != kObjNoStruct)) continue;
    if (GetObjSelectOrder(s, i) == n) return i;
  }
  return -1;
}

int SketchLevelHasMatch(Sketch* s, uint32_t filter) {
  if (!s) return 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkPassesFilter(s->items[i].flags, filter)) return 1;
  return 0;
}

// Visits each item before its child sketch and returns the first nonzero result. A container that
// fails the filter or is locked is skipped itself, but its contents are still tested one by one.
intptr_t SketchTreeObjOp(Sketch* s, int32_t op, uint32_t filter, intptr_t arg, int includeLocked) {
  if (!s || s->itemCount == 0) return 0;
  int32_t n = s->itemCount;
  // The second test protects the walk when an operation shortens the level; the first keeps it
  // from reaching items appended meanwhile.
  for (int32_t i = 0; i < n && i < s->itemCount; ++i) {
    uint32_t f = s->items[i].flags;
    if (SkPassesFilter(f, filter)) {
      if (!(f & kItemLocked) || includeLocked) {
        intptr_t r = DoObjOp(s, i, op, arg);
        if (r) return r;
      }
    }
    // Read only after the operation has run on the item, so a child that kOpLock has just loaded
    // is walked in the same pass.
    if (Sketch* c = Child(s, i)) {
      intptr_t r = SketchTreeObjOp(c, op, filter, arg, includeLocked);
      if (r) return r;
    }
  }
  return 0;
}

intptr_t SketchTreeObjOpDeep(Sketch* s, int32_t op, uint32_t filter, intptr_t arg) {
  if (!s || s->itemCount == 0) return 0;
  int32_t n = s->itemCount;
  for (int32_t i = 0; i < n && i < s->itemCount; ++i) {
    bool passes = SkPassesFilter(s->items[i].flags, filter);
    if (passes) {
      intptr_t r = DoObjOp(s, i, op, arg);
      if (r) return r;
    }
    if (Sketch* c = Child(s, i)) {
      // A container that passes carries its whole contents with it: they are walked with filter 0
      // and locked items included. With a selection filter, a selected group thus brings in its
      // atoms even if they are not selected themselves.
      intptr_t r = passes ? SketchTreeObjOp(c, op, 0, arg, 1) : SketchTreeObjOpDeep(c, op, filter, arg);
      if (r) return r;
    }
  }
  return 0;
}

// The procedure sees a container before its contents, and contents are visited even if the
// container was filtered out or locked. Levels must not shrink during the walk, because the item
// count is read once per level.
void ForEachObjDeep(Sketch* s, SkObjProc proc, uint32_t filter, int includeLocked) {
  // A sketch of the tree that is not locked has no items to visit.
  if (!s || !s->items) return;
  int32_t n = s->itemCount;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t f = s->items[i].flags;
    if (SkPassesFilter(f, filter) && (!(f & kItemLocked) || includeLocked)) proc(s, i);
    if (Sketch* c = Child(s, i)) ForEachObjDeep(c, proc, filter, includeLocked);
  }
}

void ForEachObjDeepWithArg(Sketch* s, SkObjProcArg proc, uint32_t filter, int32_t arg) {
  // A sketch of the tree that is not locked has no items to visit.
  if (!s || !s->items) return;
  int32_t n = s->itemCount;
  for (int32_t i = 0; i < n; ++i) {
    if (SkPassesFilter(s->items[i].flags, filter)) proc(s, i, arg);
    if (Sketch* c = Child(s, i)) ForEachObjDeepWithArg(c, proc, filter, arg);
  }
}

void ForEachObjDeepWithData(Sketch* s, SkObjProcData proc, uint32_t filter, void* data) {
  // A sketch of the tree that is not locked has no items to visit.
  if (!s || !s->items) return;
  int32_t n = s->itemCount;
  for (int32_t i = 0; i < n; ++i) {
    if (SkPassesFilter(s->items[i].flags, filter)) proc(s, i, data);
    if (Sketch* c = Child(s, i)) ForEachObjDeepWithData(c, proc, filter, data);
  }
}

namespace {
// The index returned belongs to the sketch stored in *out, which may be a child of s. Without a
// hit *out is not written. Containers are tested before their contents.
int32_t FindInTree(Sketch* s, int32_t kind, uint32_t filter, Sketch** out, bool deep) {
  if (!s) return -1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    bool passes = SkPassesFilter(s->items[i].flags, filter);
    if (passes && (kind == 0 || IsObjOfKind(s, i, kind))) {
      if (out) *out = s;
      return i;
    }
    if (Sketch* c = Child(s, i)) {
      // In deep mode the filter is dropped below a container that passed, leaving the kind as the
      // only test for its contents.
      int32_t r = FindInTree(c, kind, (deep && passes) ? 0 : filter, out, deep);
      if (r >= 0) return r;
    }
  }
  return -1;
}
}  // namespace

int32_t FindObjInTree(Sketch* s, int32_t kind, uint32_t filter, Sketch** out) {
  return FindInTree(s, kind, filter, out, false);
}
int32_t FindObjInTreeDeep(Sketch* s, int32_t kind, uint32_t filter, Sketch** out) {
  return FindInTree(s, kind, filter, out, true);
}
// Each item needs its own selection flag: an unselected item inside a selected container is not a
// hit, unlike in FindObjInTreeDeep.
int32_t FindSelectedObjInTree(Sketch* s, int32_t kind, Sketch** out) {
  if (!s) return -1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if ((s->items[i].flags & kItemSelected) && (kind == 0 || IsObjOfKind(s, i, kind))) {
      if (out) *out = s;
      return i;
    }
    if (Sketch* c = Child(s, i)) {
      int32_t r = FindSelectedObjInTree(c, kind, out);
      if (r >= 0) return r;
    }
  }
  return -1;
}

// Relies on the flag of each sketch and does not look at item types for 3D features. A container
// without a loaded child counts as having none, through the null test at the top.
int TreeHas3DFeatures(Sketch* s) {
  if (!s) return 0;
  if (s->flags & kSketchHas3D) return 1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    int32_t t = s->items[i].type;
    if (t != kObjSubsketch && t != kObjMolGroup) continue;
    if (TreeHas3DFeatures(Child(s, i))) return 1;
  }
  return 0;
}

// With all set to 0 this is an existence test that returns 1 at the first matching atom. The
// filter applies to atoms only, so atoms in a container that fails it still count.
int32_t CountAtomsInTree(Sketch* s, uint32_t filter, int all) {
  if (!s) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type == kObjAtom && SkPassesFilter(s->items[i].flags, filter)) {
      ++n;
      if (!all) return 1;
    }
    if (Sketch* c = Child(s, i)) {
      n += CountAtomsInTree(c, filter, all);
      if (!all && n) return 1;
    }
  }
  return n;
}

int SelectionBounds(Sketch* s, SkRect* out) {
  if (!s || !out) return 0;
  SkRect acc = {0, 0, 0, 0};
  bool any = false;
  SkIterator* it = CreateSkIterator(s, 1, kItemSelected);
  if (!it) return 0;
  Sketch* where = nullptr;
  for (int32_t i = SkIterNextMatch(it, &where); i >= 0; i = SkIterNextMatch(it, &where)) {
    if (!where->items[i].rec) continue;
    SkRect r = SkHeader(where, i)->bounds;
    // Set before the empty rectangles are skipped, so the result says that something with a record
    // is selected, even if *out stays all zero.
    any = true;
    if (SkRectIsZero(r) || IsEmptyMolGroup(where, i)) continue;
    TakeRect(&acc, r);
  }
  FreeSkIterator(it);
  *out = acc;
  return any ? 1 : 0;
}

// The fast way unites the stored bounds of this level only; the other goes through the iterator
// and measures each item anew. Either way *out is all zero when nothing matched.
void GetMatchedBounds(Sketch* s, uint32_t filter, int fast, SkRect* out) {
  if (!s || !out) return;
  *out = {0, 0, 0, 0};
  if (fast) {
    // Has to come first, because the union below reads the bounds stored in the item headers.
    RecalcChangedBounds(s);
    SketchObjOp(s, kOpUnionBounds, filter, reinterpret_cast<intptr_t>(out), 1, 0);
    return;
  }
  SkIterator* it = CreateSkIterator(s, filter != 0, filter);
  if (!it) return;
  // A flag is used instead of testing for an all-zero rectangle, since an atom at (0, 0) yields
  // exactly that and must still count.
  bool first = true;
  Sketch* where = nullptr;
  for (int32_t i = SkIterNextMatch(it, &where); i >= 0; i = SkIterNextMatch(it, &where)) {
    int32_t t = where->items[i].type;
    if (t < 2 || t > 35 || t == 5 || t == 8 || t == 25 || IsContainerType(t) || t == 16 ||
        t == 18 || (t >= 27 && t <= 32) || !where->items[i].rec)
      continue;
    SkRect r;
    if (t == kObjAtom) {
      auto* a = SkRec<SkAtom>(where, i);
      // An atom counts as a bare point, without its label: a lone atom at (100, 50) gives the
      // rectangle 100, 50, 100, 50, with no width or height.
      r = {a->xInt, a->yInt, a->xInt, a->yInt};
    } else {
      GetObjBounds(where, i, &r);
    }
    *out = first ? r : SkUnionRect(*out, r);
    first = false;
  }
  FreeSkIterator(it);
}

// Which selects one kind of mark: 0 for atom map numbers, 1 for inversion or retention flags, 2
// for bond reaction centers. A nonzero both takes all three.
void MarkRxnMarkedObjs(Sketch* s, int32_t which, int both) {
  SkIterator* it = CreateSkIterator(s, 0, 0);
  if (!it) return;
  Sketch* where = nullptr;
  for (int32_t i = SkIterNext(it, &where); i >= 0; i = SkIterNext(it, &where)) {
    int32_t t = where->items[i].type;
    if (t == kObjAtom) {
      auto* a = SkRec<SkAtom>(where, i);
      if (((both || which == 0) && a->aamapNum > 0) ||
          ((both || which == 1) && (a->flags & (kAtomRxnInversion | kAtomRxnRetention))))
        MarkObjChanged(where, i);
    } else if (t == kObjBond && (both || which == 2) && SkBondRxnCenter(SkRec<SkBond>(where, i))) {
      MarkObjChanged(where, i);
    }
  }
  FreeSkIterator(it);
}

// Hands out the lowest free bit from 0x100000 up to 0x80000000, twelve in all. The shift past the
// top bit gives 0, which ends the loop and reports that none is left. Items may still carry the
// bit from an earlier holder.
uint32_t AllocTempFlagBit() {
  for (uint32_t bit = 0x100000; bit != 0; bit <<= 1) {
    if (!(g_tempBits & bit)) {
      g_tempBits |= bit;
      return bit;
    }
  }
  return 0;
}

// Does not touch item flags, so the next holder has to clear the bit first. Passing the 0 of a
// failed allocation changes nothing.
void FreeTempFlagBit(uint32_t bit) { g_tempBits &= ~bit; }

uint32_t AllocClearedTempFlag(Sketch* s, int wholeTree) {
  uint32_t bit = AllocTempFlagBit();
  if (!bit) return 0;
  // Without wholeTree only this level is cleared, and items in child sketches may still show an
  // old mark. The caller must give the bit back with FreeTempFlagBit.
  if (wholeTree)
    SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~bit & 0xFFFFFFFFu), 1);
  else
    SketchFlagsOp(s, kOpAndFlags, 0, ~bit);
  return bit;
}

int GetObjRepaintArea(Sketch* s, int32_t item, SkRect* out) {
  if (!SkValidItem(s, item) || !s->items[item].rec) return 0;
  uint32_t f = s->items[item].flags;
  // An unselected container has no area of its own to repaint. When one of its items changes,
  // MarkObjChanged has already added that item's area before it climbs to the container.
  if (IsContainerType(s->items[item].type) && !(f & kItemSelected)) return 0;
  SkRect r = SkHeader(s, item)->bounds;
  // A tagged data value also shows at its members.
  if (s->items[item].type == kObjDataSgroup) AddDataTagsToArea(s, item, &r);
  // An atom measured by its label also covers the label's margins about
  // its position, which its bounds may leave out.
  if (s->items[item].type == kObjAtom && AtomsMeasuredByLabel()) {
    const SkAtom* a = SkRec<SkAtom>(s, item);
    SkRect label{a->xInt - a->labelMarginX, a->yInt - a->labelMarginY, a->xInt + a->labelMarginX,
                 a->yInt + a->labelMarginY};
    // An all-zero rectangle is replaced instead of united, or the area would stretch to the
    // origin. With an atom at (100, 50) and margins 12 and 8, the label covers 88, 42, 112, 58.
    r = SkRectIsZero(r) ? label : SkUnionRect(r, label);
  }
  if (f & kItemCropMode) {
    r.left -= 20;
    r.top -= 20;
    r.right += 20;
    r.bottom += 20;
  }
  *out = r;
  return 1;
}

void RepaintObjArea(Sketch* s, int32_t item) {
  SkRect area;
  if (GetObjRepaintArea(s, item, &area)) AddToRepaintRect(s, area);
}

// Adds the item's repaint area, informs what depends on it, then does the same for each enclosing
// container up to the root. Call it before altering an item, since the area is taken from the
// bounds as they stand.
void MarkObjChanged(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item)) return;
  // An item already marked does nothing more: no new repaint area, no notifications and no climb
  // to its containers.
  if ((s->items[item].flags & kItemChanged) == kItemChanged) return;
  RepaintObjArea(s, item);
  // Set before the notifications, so that a call leading back to this item returns at the test
  // above instead of recursing.
  s->items[item].flags |= kItemChanged;
  int32_t t = s->items[item].type;
  if (Is3DType(t))
    Notify3DDependents(s, item);
  else if (s->items[item].rec)
    TouchTaggedDataSgroupsOf(s, item);
  if (s->parentSlot) {
    Sketch* p = GetParentSketch(s);
    int32_t pi = GetParentSlotIndex(s);
    if (p && pi >= 0) MarkObjChanged(p, pi);
  }
  // Set once more so that the mark stands on return, whatever the calls in between did to the
  // flags.
  s->items[item].flags |= kItemChanged;
}

// Only flags the item. Its slot stays, so indexes held by callers remain valid, and marking it
// changed first gets its area repainted.
void DeleteObjDeferred(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item)) return;
  MarkObjChanged(s, item);
  s->items[item].flags |= kItemDeleted;
}

void AddToRepaintRect(Sketch* s, const SkRect& r) {
  // Only the width is tested, so a rectangle without width is dropped while one without height is
  // still added.
  if (!s || r.left == r.right) return;
  Sketch* root = GetRootSketch(s);
  if (SkRectIsEmpty(root->repaint))
    root->repaint = r;
  else
    root->repaint = SkUnionRect(root->repaint, r);
}

// Collapses the width and leaves top and bottom as they were. AddToRepaintRect replaces an empty
// rectangle outright, so those old values do not leak into the next area.
void ClearRepaintRect(Sketch* s) {
  if (!s) return;
  Sketch* root = GetRootSketch(s);
  root->repaint.left = root->repaint.right = 0;
}

int GetRepaintRect(Sketch* s, SkRect* out) {
  if (!s) return 0;
  Sketch* root = GetRootSketch(s);
  // Written even when there is nothing to repaint, so callers should go by the result and not by
  // the rectangle.
  if (out) *out = root->repaint;
  return SkRectIsEmpty(root->repaint) ? 0 : 1;
}
