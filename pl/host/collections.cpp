// Collection words of items.
#include "pl/host/collections.h"

#include "pl/host/intrinsic_locks.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"

namespace pl {
namespace {

// A reference into the item's own record, so assignments change the sketch. It checks nothing: the
// caller must know that the item has a record.
uint16_t& Word(Sketch* s, int32_t item) { return SkHeader(s, item)->markBits; }

// Live means having a record and not being flagged deleted. The index itself is not checked, so
// callers pass one below itemCount.
bool Live(Sketch* s, int32_t item, int32_t type) {
  return s->items[item].rec != nullptr && (s->items[item].flags & kItemDeleted) == 0 &&
         (type == 0 || s->items[item].type == type);
}

// Collection 3 is 0x0008 and collection 15 is 0x8000, the top bit of the word; bit 0 belongs to no
// collection number.
uint16_t Bit(int32_t n) { return static_cast<uint16_t>(1u << n); }

// The contracted sub-sketch of a residue or abbreviation atom, locked, or
// null.
Sketch* LockAtomSubSketch(Sketch* s, int32_t item) {
  // The type is tested first because only an atom's record may be read as SkAtom. A result that is
  // not null must be given back with UnlockSketch.
  if (s->items[item].type != kObjAtom) return nullptr;
  HGLOBAL h = SkRec<SkAtom>(s, item)->subSketch;
  return h != 0 ? LockSketch(static_cast<QELGlobalHandle>(h)) : nullptr;
}

void SelectionToCollectionIn(Sketch* s, uint16_t bit, bool all) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i, 0)) continue;
    bool selected = all || (s->items[i].flags & kItemSelected) != 0;
    if (selected) {
      Word(s, i) |= bit;
    } else {
      Word(s, i) &= static_cast<uint16_t>(~bit);
    }
    // A child sketch is judged by its own selected flags unless all is set.
    if (Sketch* child = GetObjChildSketch(s, i)) SelectionToCollectionIn(child, bit, all);
    if (Sketch* sub = LockAtomSubSketch(s, i)) {
      // A contracted atom stands for its contents: when it is selected, everything in its
      // sub-sketch joins the collection, whatever the flags inside say. When it is not, the items
      // inside go by their own flags.
      SelectionToCollectionIn(sub, bit, selected);
      UnlockSketch(sub);
    }
  }
}

// Looks at this level only, not into child sketches or sub-sketches.
bool HasMemberSgroup(Sketch* s, uint16_t bit) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i, kObjSgroup) && (Word(s, i) & bit) != 0) return true;
  return false;
}

void CollectionToSelectionIn(Sketch* s, uint16_t bit) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i, 0)) continue;
    bool member = (Word(s, i) & bit) != 0;
    if (Sketch* child = GetObjChildSketch(s, i)) CollectionToSelectionIn(child, bit);
    if (Sketch* sub = LockAtomSubSketch(s, i)) {
      // An atom is also selected when its sub-sketch directly holds a member S-group, even if the
      // atom itself is not a member.
      member = member || HasMemberSgroup(sub, bit);
      CollectionToSelectionIn(sub, bit);
      UnlockSketch(sub);
    }
    if (member) {
      s->items[i].flags |= kItemSelected;
    } else {
      s->items[i].flags &= ~kItemSelected;
    }
  }
}

// Every item of the tree, sub-sketches of residue atoms included.
template <typename Visit>
void ForEachInTree(Sketch* s, Visit visit) {
  // An item is visited before its contents. Deleted items that still have a record are visited
  // too, unlike in the walks that test Live.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr) continue;
    visit(s, i);
    if (Sketch* child = GetObjChildSketch(s, i)) ForEachInTree(child, visit);
    if (Sketch* sub = LockAtomSubSketch(s, i)) {
      ForEachInTree(sub, visit);
      UnlockSketch(sub);
    }
  }
}

}  // namespace

void MarkCollectionItems(Sketch* sketch, int32_t n, uint32_t bits) {
  // A number outside the range leaves all flags as they are, rather than clearing the bits
  // everywhere.
  if (!IsCollectionNumber(n)) return;
  ForEachInTree(sketch, [n, bits](Sketch* s, int32_t i) {
    if ((Word(s, i) & Bit(n)) != 0) {
      s->items[i].flags |= bits;
    } else {
      s->items[i].flags &= ~bits;
    }
  });
}

void ClearFlagsInTree(Sketch* sketch, uint32_t bits) {
  ForEachInTree(sketch, [bits](Sketch* s, int32_t i) { s->items[i].flags &= ~bits; });
}

// Any index or collection number may be asked about; a bad one answers false. A deleted item with
// a record can still be a member, so callers that care test for live items themselves.
bool IsInCollection(Sketch* s, int32_t item, int32_t n) {
  return IsCollectionNumber(n) && SkValidItem(s, item) && s->items[item].rec != nullptr &&
         (Word(s, item) & Bit(n)) != 0;
}

// Bad arguments are ignored without an error; intrinsics that must report one call
// CheckCollectionNumber first.
void SetInCollection(Sketch* s, int32_t item, int32_t n, bool member) {
  if (!IsCollectionNumber(n) || !SkValidItem(s, item) || s->items[item].rec == nullptr) return;
  if (member) {
    Word(s, item) |= Bit(n);
  } else {
    Word(s, item) &= static_cast<uint16_t>(~Bit(n));
  }
}

// Works on this sketch level only. Both memberships are read before the result is written, so c
// may be the same collection as a or b. With a = 1, b = 2, c = 1 and exclusive or, an item in both
// gives false and leaves collection 1.
bool CombineCollections(Sketch* s, int32_t a, int32_t b, int32_t c, int32_t op, int32_t type) {
  if (!IsCollectionNumber(a) || !IsCollectionNumber(b) || !IsCollectionNumber(c)) return false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i, type)) continue;
    bool inA = (Word(s, i) & Bit(a)) != 0, inB = (Word(s, i) & Bit(b)) != 0;
    bool result = false;
    switch (op) {
      case kCollectionOr: result = inA || inB; break;
      case kCollectionXor: result = inA != inB; break;
      case kCollectionAnd: result = inA && inB; break;
      case kCollectionNot: result = !inA; break;
      case kCollectionCopy:
      case kCollectionMove: result = inA; break;
      default: return false;
    }
    SetInCollection(s, i, c, result);
    // Without the a != c test, moving a collection onto itself would empty it.
    if (op == kCollectionMove && inA && a != c) SetInCollection(s, i, a, false);
  }
  return true;
}

// Deleted items with a record are cleared too.
void ClearAllCollections(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].rec != nullptr) Word(s, i) = 0;
}

int32_t CountCollection(Sketch* s, int32_t n, int32_t type) {
  if (!IsCollectionNumber(n)) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i, type) && (Word(s, i) & Bit(n)) != 0) ++count;
  return count;
}

int32_t GetCollectionItem(Sketch* s, int32_t n, int32_t k, int32_t type) {
  if (!IsCollectionNumber(n) || k < 1) return -1;
  // k counts down only on a match, since && tests it last. With members at items 2, 5 and 9 and k
  // = 2, item 2 brings k to 1 and item 5 brings it to 0, so 5 is the answer.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i, type) && (Word(s, i) & Bit(n)) != 0 && --k == 0) return i;
  return -1;
}

void AddAllToCollection(Sketch* s, int32_t n, int32_t type) {
  if (!IsCollectionNumber(n)) return;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i, type)) Word(s, i) |= Bit(n);
}

void SelectionToCollection(Sketch* s, int32_t n) {
  if (IsCollectionNumber(n)) SelectionToCollectionIn(s, Bit(n), false);
}

void CollectionToSelection(Sketch* s, int32_t n) {
  if (IsCollectionNumber(n)) CollectionToSelectionIn(s, Bit(n));
}

bool CheckCollectionNumber(int32_t n) {
  if (IsCollectionNumber(n)) return true;
  PLArgError(kArgErrCollection);
  return false;
}

void CombineCollectionsIntrinsic(const HostArgs& a, int32_t op, bool twoSources) {
  PLSketchLock s(a.Int(0));
  if (!s) return;
  // With one source the destination moves up to argument 2 and the source doubles as second
  // operand, which the one-source operations do not use.
  int32_t first = a.Int(1), second = twoSources ? a.Int(2) : first, destination = a.Int(twoSources ? 3 : 2);
  if (!CheckCollectionNumber(first) || !CheckCollectionNumber(second) || !CheckCollectionNumber(destination))
    return;
  CombineCollections(s.get(), first, second, destination, op);
}

void ClearCollectionIntrinsic(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s || !CheckCollectionNumber(a.Int(1))) return;
  // SetInCollection skips items without a record, so the loop needs no test of its own.
  for (int32_t i = 0; i < s.get()->itemCount; ++i) SetInCollection(s.get(), i, a.Int(1), false);
}

void AddAllToCollectionIntrinsic(const HostArgs& a, int32_t type) {
  PLSketchLock s(a.Int(0));
  if (!s || !CheckCollectionNumber(a.Int(1))) return;
  AddAllToCollection(s.get(), a.Int(1), type);
}

void CountCollectionIntrinsic(const HostArgs& a, int32_t type) {
  PLSketchLock s(a.Int(0));
  if (!s || !CheckCollectionNumber(a.Int(1))) return a.SetInt(0);
  a.SetInt(CountCollection(s.get(), a.Int(1), type));
}

void CollectionMemberIntrinsic(const HostArgs& a, int32_t type) {
  PLSketchLock s(a.Int(0));
  if (!s || !CheckCollectionNumber(a.Int(1))) return a.SetInt(0);
  int32_t item = GetCollectionItem(s.get(), a.Int(1), a.Int(2), type);
  // An index past the last member, or below 1, is an argument error here, while GetCollectionItem
  // itself only answers -1.
  if (item < 0) {
    PLArgError(kArgErrIndex);
    return a.SetInt(0);
  }
  a.SetInt(GetObjID(s.get(), item));
}

}  // namespace pl
