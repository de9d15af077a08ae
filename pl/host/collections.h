// Item collections: every item record's first 16-bit word holds its
// membership of collections 1 to 15 (bit n for collection n). The shared
// operations of the sketch and chemistry intrinsics; an item type of 0
// takes items of every type.
#pragma once

#include "pl/host/intrinsic_args.h"
#include "sketch/model/sketch.h"

#include <cstdint>

namespace pl {

inline constexpr int32_t kFirstCollection = 1;
inline constexpr int32_t kLastCollection = 15;

inline bool IsCollectionNumber(int32_t n) { return n >= kFirstCollection && n <= kLastCollection; }

enum CollectionOp : int32_t {
  kCollectionOr = 1,
  kCollectionXor = 2,
  kCollectionAnd = 3,
  kCollectionNot = 4,
  kCollectionCopy = 5,
  // Copies a into c, then removes those items from a.
  kCollectionMove = 6,
};

bool IsInCollection(Sketch* sketch, int32_t item, int32_t n);
void SetInCollection(Sketch* sketch, int32_t item, int32_t n, bool member);

// c := op(a, b) for the items (of the type); false, nothing changed, for a
// number outside 1 to 15.
bool CombineCollections(Sketch* sketch, int32_t a, int32_t b, int32_t c, int32_t op, int32_t type = 0);
void ClearAllCollections(Sketch* sketch);
int32_t CountCollection(Sketch* sketch, int32_t n, int32_t type = 0);
// The item index of the k-th member (from 1, in item order), -1 when none.
int32_t GetCollectionItem(Sketch* sketch, int32_t n, int32_t k, int32_t type = 0);
void AddAllToCollection(Sketch* sketch, int32_t n, int32_t type = 0);
// Over the whole sketch tree: n holds exactly the selected items, and
// selected are exactly the members of n.
void SelectionToCollection(Sketch* sketch, int32_t n);
void CollectionToSelection(Sketch* sketch, int32_t n);

// Over the whole sketch tree (sub-sketches of residue atoms included):
// the flag bits set on the members of n and cleared on every other item;
// and the bits cleared everywhere.
void MarkCollectionItems(Sketch* sketch, int32_t n, uint32_t bits);
void ClearFlagsInTree(Sketch* sketch, uint32_t bits);

// The intrinsic forms shared by sketches and molecules: args[0] is the
// sketch id, checked before the collection numbers; a number outside 1 to
// 15 reports "invalid collection number" and changes nothing.
bool CheckCollectionNumber(int32_t n);
// destination := op(a[1], a[2]) (or op(a[1]) with one source).
void CombineCollectionsIntrinsic(const HostArgs& a, int32_t op, bool twoSources);
void ClearCollectionIntrinsic(const HostArgs& a);
void AddAllToCollectionIntrinsic(const HostArgs& a, int32_t type);
void CountCollectionIntrinsic(const HostArgs& a, int32_t type);
// The id of member a[2]; "invalid index/item number" when there is none.
void CollectionMemberIntrinsic(const HostArgs& a, int32_t type);

}  // namespace pl
