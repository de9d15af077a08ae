// Group 2000: the item collections of a sketch's top level.
#include "pl/host/collections.h"
#include "pl/host/intrinsic_locks.h"
#include "pl/host/sketch_intrinsics.h"
#include "sketch/model/obj_ids.h"

namespace pl {
namespace {

bool CheckNumber(int32_t n) {
  if (IsCollectionNumber(n)) return true;
  PLArgError(kArgErrCollection);
  return false;
}

// destination := op(first, second) over the sketch's top level.
void Combine(const HostArgs& a, int32_t op, bool twoSources) {
  PLSketchLock s(a.Int(0));
  if (!s) return;
  int32_t first = a.Int(1);
  int32_t second = twoSources ? a.Int(2) : first;
  int32_t destination = a.Int(twoSources ? 3 : 2);
  if (!CheckNumber(first) || !CheckNumber(second) || !CheckNumber(destination)) return;
  CombineCollections(s.get(), first, second, destination, op);
}

void ClearCollection(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s || !CheckNumber(a.Int(1))) return;
  for (int32_t i = 0; i < s.get()->itemCount; ++i) SetInCollection(s.get(), i, a.Int(1), false);
}

void CountMembers(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  if (!CheckNumber(a.Int(1))) return a.SetInt(0);
  a.SetInt(CountCollection(s.get(), a.Int(1)));
}

void MemberId(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  if (!CheckNumber(a.Int(1))) return a.SetInt(0);
  int32_t item = GetCollectionItem(s.get(), a.Int(1), a.Int(2));
  if (item < 0) {
    PLArgError(kArgErrIndex);
    return a.SetInt(0);
  }
  a.SetInt(GetObjID(s.get(), item));
}

// The number is checked before the id.
void CollectObject(const HostArgs& a, bool member) {
  if (!CheckNumber(a.Int(1))) return;
  PLObjectLock o(a.Int(0));
  if (o) SetInCollection(o.sketch(), o.item(), a.Int(1), member);
}

template <typename Op>
void WithNumber(const HostArgs& a, Op op) {
  PLSketchLock s(a.Int(0));
  if (!s || !CheckNumber(a.Int(1))) return;
  op(s.get(), a.Int(1));
}

}  // namespace

bool DispatchSketchCollections(const HostArgs& a, int number) {
  switch (number) {
    case 2049: Combine(a, kCollectionCopy, false); return true;
    case 2050: Combine(a, kCollectionAnd, true); return true;
    case 2051: Combine(a, kCollectionOr, true); return true;
    case 2052: Combine(a, kCollectionXor, true); return true;
    case 2053: Combine(a, kCollectionNot, false); return true;
    case 2054: ClearCollection(a); return true;
    case 2055: {
      PLSketchLock s(a.Int(0));
      if (s) ClearAllCollections(s.get());
      return true;
    }
    case 2056: CountMembers(a); return true;
    case 2057: MemberId(a); return true;
    case 2058: CollectObject(a, true); return true;
    case 2059: CollectObject(a, false); return true;
    case 2060: WithNumber(a, [](Sketch* s, int32_t n) { AddAllToCollection(s, n); }); return true;
    case 2061: WithNumber(a, [](Sketch* s, int32_t n) { CollectionToSelection(s, n); }); return true;
    case 2062: WithNumber(a, [](Sketch* s, int32_t n) { SelectionToCollection(s, n); }); return true;
    default: return false;
  }
}

}  // namespace pl
