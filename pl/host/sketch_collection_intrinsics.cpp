// Group 2000: the item collections of a sketch's top level.
#include "pl/host/collections.h"
#include "pl/host/intrinsic_locks.h"
#include "pl/host/sketch_intrinsics.h"
#include "sketch/model/obj_ids.h"

namespace pl {
namespace {

// The number is checked before the id.
void CollectObject(const HostArgs& a, bool member) {
  // A number that fails the check ends the call before any lock is taken, so with both arguments
  // wrong the id is not looked at.
  if (!CheckCollectionNumber(a.Int(1))) return;
  PLObjectLock o(a.Int(0));
  if (o) SetInCollection(o.sketch(), o.item(), a.Int(1), member);
}

// The sketch is locked first and the number checked second, the reverse of CollectObject. The
// operation runs while the lock is still held.
template <typename Op>
void WithNumber(const HostArgs& a, Op op) {
  PLSketchLock s(a.Int(0));
  if (s && CheckCollectionNumber(a.Int(1))) op(s.get(), a.Int(1));
}

}  // namespace

// True means the number is served here, not that the work succeeded: a failed lock still answers
// true, so PLDispatchGroup2000 stops asking the other parts.
bool DispatchSketchCollections(const HostArgs& a, int number) {
  switch (number) {
    // The last argument is true for and, or and xor, and false for copy and not, which by nature
    // work on a single source.
    case 2049: CombineCollectionsIntrinsic(a, kCollectionCopy, false); return true;
    case 2050: CombineCollectionsIntrinsic(a, kCollectionAnd, true); return true;
    case 2051: CombineCollectionsIntrinsic(a, kCollectionOr, true); return true;
    case 2052: CombineCollectionsIntrinsic(a, kCollectionXor, true); return true;
    case 2053: CombineCollectionsIntrinsic(a, kCollectionNot, false); return true;
    case 2054: ClearCollectionIntrinsic(a); return true;
    case 2055: {
      PLSketchLock s(a.Int(0));
      if (s) ClearAllCollections(s.get());
      return true;
    }
    case 2056: CountCollectionIntrinsic(a, 0); return true;
    case 2057: CollectionMemberIntrinsic(a, 0); return true;
    case 2058: CollectObject(a, true); return true;
    case 2059: CollectObject(a, false); return true;
    case 2060: AddAllToCollectionIntrinsic(a, 0); return true;
    case 2061: WithNumber(a, [](Sketch* s, int32_t n) { CollectionToSelection(s, n); }); return true;
    case 2062: WithNumber(a, [](Sketch* s, int32_t n) { SelectionToCollection(s, n); }); return true;
    default: return false;
  }
}

}  // namespace pl
