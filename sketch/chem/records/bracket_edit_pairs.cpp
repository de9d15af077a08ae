// The bracket edit record's own bookkeeping: pairs of bond triples, the
// brackets they belong to and the two group lists, and finding the
// sketches again after their tree was unlocked.
#include "core/memory/small_alloc.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"

#include <cstring>
#include <vector>

namespace {

// Slots added beyond the requested index when the pair array grows, so a run of appended pairs
// does not reallocate each time.
constexpr int32_t kPairGrowth = 5;
constexpr int32_t kGroupGrowth = 5;

// The sketch pointer alone decides emptiness; the -1 indices and zero handle that Clear writes are
// not tested.
bool Empty(const BondTriple& t) { return t.sketch == nullptr; }
void Clear(BondTriple& t) { t = {nullptr, -1, -1, 0}; }


}  // namespace

void GetBracketEditSgroup(const BracketEdit* e, Sketch** sketch, int32_t* sgroup) {
  if (sketch) *sketch = e ? e->sketch : nullptr;
  if (sgroup) *sgroup = e ? e->sgroup : -1;
}

int32_t CountEditBonds(const BracketEdit* e) {
  if (!e) return 0;
  int32_t n = 0;
  // Bounded by the capacity as well as the count, since pairCount is kept apart from the array's
  // size and must not lead a read past its end.
  for (int32_t i = 0; i < e->pairCount && i < e->pairCapacity; ++i)
    for (const BondTriple& t : e->pairs[i].t) n += Empty(t) ? 0 : 1;
  return n;
}

// Empty triples are skipped, so the output is packed from index 0. The result counts filled
// triples even when out is null or max is smaller, which lets a caller ask for the number alone.
int32_t GetEditPair(const BracketEdit* e, int32_t i, BondTriple* out, int32_t max) {
  if (!e || i < 0 || i >= e->pairCount || i >= e->pairCapacity) return 0;
  int32_t n = 0;
  for (const BondTriple& t : e->pairs[i].t) {
    if (Empty(t)) continue;
    if (out && n < max) out[n] = t;
    ++n;
  }
  return n;
}

EditPair* EditPairSlot(BracketEdit* e, int32_t i) {
  if (!e || i < 0) return nullptr;
  if (i >= e->pairCapacity) {
    // Growth is measured from the index asked for: with capacity 5, index 7 gives 12 slots, and 5
    // to 11 are cleared below. pairCount is left to the caller.
    int32_t capacity = i + kPairGrowth;
    void* p = e->pairs;
    // Works on a local pointer, so the record's array and capacity change only once the call
    // succeeds. Growth may move the array; EditPair pointers obtained earlier must not be used
    // afterwards.
    if (!qelrealloc(&p, static_cast<int32_t>(sizeof(EditPair)) * capacity)) return nullptr;
    e->pairs = static_cast<EditPair*>(p);
    // New pairs start empty, so no reader meets a pair no bracket filled.
    for (int32_t k = e->pairCapacity; k < capacity; ++k)
      for (BondTriple& t : e->pairs[k].t) Clear(t);
    e->pairCapacity = capacity;
  }
  return &e->pairs[i];
}

int ClearEditPair(BracketEdit* e, int32_t i) {
  EditPair* p = EditPairSlot(e, i);
  if (!p) return 0;
  for (BondTriple& t : p->t) Clear(t);
  return 1;
}

int AddPairBond(BracketEdit* e, int32_t i, Sketch* s, int32_t bond, int32_t atom) {
  EditPair* p = EditPairSlot(e, i);
  if (!p) return 0;
  for (BondTriple& t : p->t) {
    if (!Empty(t)) continue;
    // The handle is taken now, while the sketch can be read; RebindBracketEdit later finds the
    // sketch by it.
    t = {s, bond, atom, s ? s->self : 0};
    return 1;
  }
  return 0;
}

int32_t FindPairOfBond(const BracketEdit* e, const Sketch* s, int32_t bond) {
  if (!e) return -1;
  for (int32_t i = 0; i < e->pairCount && i < e->pairCapacity; ++i)
    for (const BondTriple& t : e->pairs[i].t)
      if (t.sketch == s && t.bond == bond) return i;
  return -1;
}

void SplitEditPair(BracketEdit* e, int32_t a, int32_t t) {
  if (!e || a < 0 || a >= e->pairCount || t < 0 || t > 1) return;
  // Both triples are copied out first because ClearEditPair may move the array. With three pairs,
  // a = 1 and t = 0, the old first triple becomes pair 3, the other one becomes pair 1's first,
  // and the count rises to 4. If growth fails, pair a is unchanged.
  BondTriple moved = e->pairs[a].t[t];
  BondTriple kept = e->pairs[a].t[1 - t];
  int32_t n = e->pairCount;
  if (!ClearEditPair(e, n)) return;
  e->pairs[n].t[0] = moved;
  e->pairs[a].t[0] = kept;
  Clear(e->pairs[a].t[1]);
  e->pairCount = n + 1;
}

void JoinEditPairs(BracketEdit* e, int32_t a, int32_t b) {
  if (!e || a < 0 || b < 0 || a >= e->pairCount || b >= e->pairCount) return;
  e->pairs[a].t[1] = e->pairs[b].t[0];
  Clear(e->pairs[b].t[0]);
  --e->pairCount;
}

int32_t AddEditBracket(BracketEdit* e, const SkRect& bracket) {
  if (!e) return -1;
  int32_t n = SkGetSgroupBracketCount(e->sketch, e->sgroup);
  // The slot is prepared before the S-group is touched, so a failed growth adds no bracket.
  // pairCount is not raised here.
  if (!ClearEditPair(e, n)) return -1;
  int32_t k = SkAddSgroupBracket(e->sketch, e->sgroup, bracket);
  if (k < 0) return -1;
  MarkObjChanged(e->sketch, e->sgroup);
  return k;
}

void RemoveEditBracket(BracketEdit* e, int32_t a) {
  if (!e || a < 0) return;
  SkDeleteSgroupBracket(e->sketch, e->sgroup, a);
  MarkObjChanged(e->sketch, e->sgroup);
  if (a >= e->pairCount) return;
  // Later pairs move down one place to keep pair i with bracket i: removing 1 of 4 puts pair 2 in
  // slot 1 and pair 3 in slot 2.
  for (int32_t k = a; k + 1 < e->pairCount; ++k) e->pairs[k] = e->pairs[k + 1];
  --e->pairCount;
}

void FlipEditBracket(BracketEdit* e, int32_t i) {
  if (!e || i < 0 || i >= SkGetSgroupBracketCount(e->sketch, e->sgroup)) return;
  SkRect r;
  SkGetSgroupBracket(e->sketch, e->sgroup, i, &r);
  // Swaps the two corners, reversing the bracket's direction along the same line: (10,20)-(10,80)
  // becomes (10,80)-(10,20). The pair's inside atoms are changed separately, by
  // FlipPairInsideAtoms.
  SkSetSgroupBracket(e->sketch, e->sgroup, i, {r.right, r.bottom, r.left, r.top});
}

void FlipPairInsideAtoms(BracketEdit* e, int32_t i) {
  if (!e || i < 0 || i >= e->pairCount || i >= e->pairCapacity) return;
  for (BondTriple& t : e->pairs[i].t)
    if (!Empty(t)) t.atom = SkGetBondOtherAtom(t.sketch, t.bond, t.atom);
}

int EditGroupListHas(const EditGroupList* l, const Sketch* s, int32_t item) {
  if (!l || !s) return 0;
  for (int32_t k = 0; k < l->capacity; ++k)
    if (l->entries[k].sketch == s && l->entries[k].item == item) return 1;
  return 0;
}

int EditGroupListAdd(EditGroupList* l, Sketch* s, int32_t item) {
  if (!l || !s) return 0;
  if (EditGroupListHas(l, s, item)) return 1;
  for (int32_t k = 0; k < l->capacity; ++k) {
    // Reuses an entry freed by EditGroupListRemove before growing, so list order is not the order
    // of adding.
    if (l->entries[k].sketch) continue;
    l->entries[k] = {s, item, s->self};
    return 1;
  }
  int32_t capacity = l->capacity + kGroupGrowth;
  void* p = l->entries;
  if (!p) {
    p = qelcalloc(capacity, static_cast<int32_t>(sizeof(EditGroupEntry)));
    if (!p) return 0;
  } else if (!qelrealloc(&p, static_cast<int32_t>(sizeof(EditGroupEntry)) * capacity)) {
    return 0;
  }
  l->entries = static_cast<EditGroupEntry*>(p);
  for (int32_t k = l->capacity; k < capacity; ++k) l->entries[k] = {nullptr, -1, 0};
  // The first new slot is the old capacity: a sixth entry in a full list of 5 goes to index 5 and
  // the capacity becomes 10.
  l->entries[l->capacity] = {s, item, s->self};
  l->capacity = capacity;
  return 1;
}

void EditGroupListRemove(EditGroupList* l, Sketch* s, int32_t item) {
  if (!l) return;
  // Only the sketch is nulled, which frees the entry in place; the list neither shrinks nor
  // shifts.
  for (int32_t k = 0; k < l->capacity; ++k)
    if (l->entries[k].sketch == s && l->entries[k].item == item) l->entries[k].sketch = nullptr;
}

namespace {

void CollectLockedSketches(Sketch* s, std::vector<Sketch*>* out) {
  // A sketch without its items array ends the descent, as its children cannot be reached; the null
  // test also covers items with no child sketch.
  if (!s || !s->items) return;
  out->push_back(s);
  for (int32_t i = 0; i < s->itemCount; ++i) CollectLockedSketches(GetObjChildSketch(s, i), out);
}

Sketch* FindByHandle(const std::vector<Sketch*>& tree, QELGlobalHandle h) {
  for (Sketch* s : tree)
    if (h && s->self == h) return s;
  return nullptr;
}

}  // namespace

void RebindBracketEdit(BracketEdit* e, Sketch* root) {
  if (!e || !root) return;
  std::vector<Sketch*> tree;
  CollectLockedSketches(root, &tree);
  // An edit of another tree (one parked beside the undo snapshot) stays
  // as it is.
  Sketch* own = FindByHandle(tree, e->sketchHandle);
  if (!own) return;
  e->sketch = own;
  // Runs over the capacity, not pairCount, so a triple stored in a slot not yet counted is rebound
  // too. One whose handle is not in this tree keeps its address.
  for (int32_t i = 0; i < e->pairCapacity; ++i)
    for (BondTriple& t : e->pairs[i].t)
      if (!Empty(t))
        if (Sketch* s = FindByHandle(tree, t.handle)) t.sketch = s;
  for (EditGroupList* l : {&e->included, &e->excluded})
    for (int32_t k = 0; k < l->capacity; ++k)
      if (l->entries[k].sketch)
        if (Sketch* s = FindByHandle(tree, l->entries[k].handle)) l->entries[k].sketch = s;
}
