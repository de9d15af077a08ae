// Basis lists of 3D features and data S-groups.
#include "sketch/query3d/feature3d_basis.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/obj_ops.h"

#include <algorithm>

namespace {

// Keeps the ordered basis lists of 3D features and the member lists of data S-groups, each held as
// a count and a global memory block in the item's record. ListFields finds those two fields for
// either kind of item, and the reading, storing and searching functions build on it.
// Remap3DBasisList follows a renumbering and Replace3DBasisObject follows a fusion; both rewrite a
// list in place when its length stays the same, store a shorter one when the type permits it, and
// otherwise delete the item.
bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

// The count field and list handle of a feature or data S-group.
bool ListFields(Sketch* s, int32_t item, int32_t** count, QELGlobalHandle** list) {
  // The pointers handed out lead into the item's record, so they must be fetched again after
  // anything that may move the pool. Deleted items are not refused here; callers that care test
  // Live themselves.
  if (!SkValidItem(s, item) || !s->items[item].rec) return false;
  int32_t t = SkType(s, item);
  if (t >= kObjFirst3D && t <= kObjLast3D) {
    auto* f = SkRec<Sk3DObject>(s, item);
    *count = &f->basisCount;
    *list = &f->basisList;
    return true;
  }
  if (t == kObjDataSgroup) {
    auto* d = SkRec<SkDataSgroup>(s, item);
    *count = &d->memberCount;
    *list = &d->members;
    return true;
  }
  return false;
}

// The entries that survive: which kinds may shrink their list and how far.
bool KeepsShorterList(int32_t type, int32_t remaining, bool centreKept) {
  switch (type) {
    case kObjDataSgroup: return remaining >= 1;
    case kObj3DCentroid:
    case kObj3DLine: return remaining >= 2;
    case kObj3DPlanePoint: return remaining >= 3;
    // Only the first entry, the centre, is vital for this type: it may lose all the others and
    // still stay.
    case 63: return centreKept;
    // Types not named above have lists of fixed length, so losing one entry is enough to give them
    // up.
    default: return false;
  }
}

// Walks the basis lists from entry, each item once, looking for item.
bool DependsWalk(Sketch* s, int32_t entry, int32_t item) {
  std::vector<char> seen(static_cast<size_t>(s->itemCount), 0);
  std::vector<int32_t> todo{entry};
  while (!todo.empty()) {
    int32_t e = todo.back();
    todo.pop_back();
    // The comparison comes before the feature test, so an atom, or entry itself, can be the match.
    // If 7 lists 5 and 5 lists 7, starting from 5 reaches 7 and returns true; the seen marks end
    // the walk on loops that do not contain item.
    if (e == item) return true;
    if (!SkValidItem(s, e) || seen[static_cast<size_t>(e)] || !Is3DFeature(s, e)) continue;
    seen[static_cast<size_t>(e)] = 1;
    for (int32_t b : Get3DBasisList(s, e)) todo.push_back(b);
  }
  return false;
}

}  // namespace

int Is3DFeature(Sketch* s, int32_t i) {
  return Live(s, i) && SkType(s, i) >= kObjFirst3D && SkType(s, i) <= kObjLast3D ? 1 : 0;
}

int Is3DPointLike(Sketch* s, int32_t i) {
  if (!Live(s, i)) return 0;
  int32_t t = SkType(s, i);
  return (t == kObjAtom || Sk3DClassOf(t) == 4 || t == kObj3DCentroid) ? 1 : 0;
}

int Is3DBasisCapable(Sketch* s, int32_t i) {
  if (!Live(s, i)) return 0;
  int32_t t = SkType(s, i);
  if (t == kObjAtom) {
    int32_t e = SkRec<SkAtom>(s, i)->element;
    return (e == kElemResidue || e == kElemRGroup) ? 0 : 1;
  }
  int32_t c = Sk3DClassOf(t);
  return (c == 3 || c == 4 || c == 7 || c == 8 || t == kObj3DCentroid) ? 1 : 0;
}

std::vector<int32_t> Get3DBasisList(Sketch* s, int32_t item) {
  std::vector<int32_t> v;
  int32_t* count = nullptr;
  QELGlobalHandle* list = nullptr;
  if (!ListFields(s, item, &count, &list) || !*list || *count <= 0) return v;
  int32_t room = (QELGlobalSize(*list) - 1) / 4;
  int32_t n = std::min(*count, room);
  auto* p = static_cast<const int32_t*>(QELGlobalLock(*list));
  if (p) v.assign(p, p + n);
  QELGlobalUnlock(*list);
  return v;
}

QELGlobalHandle Make3DBasisHandle(const std::vector<int32_t>& entries) {
  // An empty list still gets a block of 4 bytes, so a handle of 0 means that the allocation failed
  // and never that the list is empty.
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(std::max<size_t>(entries.size(), 1) * 4));
  if (!h) return 0;
  auto* p = static_cast<int32_t*>(QELGlobalLock(h));
  std::copy(entries.begin(), entries.end(), p);
  QELGlobalUnlock(h);
  return h;
}

int Store3DBasisList(Sketch* s, int32_t item, const std::vector<int32_t>& entries) {
  int32_t* count = nullptr;
  QELGlobalHandle* list = nullptr;
  if (!ListFields(s, item, &count, &list)) return 0;
  // The new block is made before the old one is freed, so a failed allocation leaves the item with
  // its former list and count.
  QELGlobalHandle h = Make3DBasisHandle(entries);
  if (!h) return 0;
  ListFields(s, item, &count, &list);  // the pool may have moved
  if (*list) qelGlobalFree(*list);
  *list = h;
  *count = static_cast<int32_t>(entries.size());
  return 1;
}

int32_t Get3DBasis(Sketch* s, int32_t item, int32_t k) {
  std::vector<int32_t> v = Get3DBasisList(s, item);
  // Positions count from 1 here: for a list {4, 9}, k = 1 gives 4, k = 2 gives 9, and k = 0 or 3
  // gives -1. Each call copies the whole list, so loops over entries are better served by
  // Get3DBasisList.
  return k >= 1 && k <= static_cast<int32_t>(v.size()) ? v[static_cast<size_t>(k - 1)] : -1;
}

void Set3DBasis(Sketch* s, int32_t item, int32_t k, int32_t index) {
  int32_t* count = nullptr;
  QELGlobalHandle* list = nullptr;
  if (!ListFields(s, item, &count, &list) || !*list) return;
  int32_t room = (QELGlobalSize(*list) - 1) / 4;
  // Writes only into an existing slot; the count does not change and the item is not marked as
  // changed.
  if (k < 1 || k > *count || k > room) return;
  auto* p = static_cast<int32_t*>(QELGlobalLock(*list));
  p[k - 1] = index;
  QELGlobalUnlock(*list);
}

int32_t Find3DBasisPosition(Sketch* s, int32_t item, int32_t key) {
  if (!Live(s, item) || item == key) return -1;
  std::vector<int32_t> v = Get3DBasisList(s, item);
  auto it = std::find(v.begin(), v.end(), key);
  // The position counts from 0, unlike the k of Get3DBasis and Set3DBasis, so add 1 before passing
  // it on. Only the first occurrence of key is reported.
  return it == v.end() ? -1 : static_cast<int32_t>(it - v.begin());
}

int Is3DDependentOf(Sketch* s, int32_t item, int32_t key) {
  return Is3DFeature(s, item) && Find3DBasisPosition(s, item, key) >= 0 ? 1 : 0;
}

int ListsObject(Sketch* s, int32_t item, int32_t key) { return Find3DBasisPosition(s, item, key) >= 0 ? 1 : 0; }

int Depends3DOn(Sketch* s, int32_t entry, int32_t item) { return s && DependsWalk(s, entry, item) ? 1 : 0; }

void Remap3DBasisList(Sketch* s, int32_t item, const int32_t* map, int32_t mapSize, int32_t* deleted) {
  if (deleted) *deleted = 0;
  int32_t* count = nullptr;
  QELGlobalHandle* list = nullptr;
  if (!ListFields(s, item, &count, &list)) return;
  int32_t type = SkType(s, item);
  std::vector<int32_t> v = Get3DBasisList(s, item);
  std::vector<int32_t> kept;
  bool centreKept = true;
  for (size_t k = 0; k < v.size(); ++k) {
    int32_t e = v[k];
    // An index outside the map is treated like a removed item. With map {1, 0, 2}, the list {0, 2}
    // becomes {0, 1}, while {1, 2} loses its first entry and becomes {1}.
    int32_t m = (e >= 0 && e < mapSize) ? map[e] - 1 : -1;
    if (m < 0) {
      if (k == 0) centreKept = false;
      continue;
    }
    kept.push_back(m);
  }
  if (type == kObjDataSgroup)
    for (int32_t m : kept) SetDataAttachedFlag(s, m, 1);
  // Nothing was lost, so the new indices are written over the old ones. They fit because kept has
  // as many entries as were read from this block, and no allocation can fail here. An empty list
  // also ends here and does not cause a deletion.
  if (kept.size() == v.size()) {
    if (!v.empty()) {
      auto* p = static_cast<int32_t*>(QELGlobalLock(*list));
      std::copy(kept.begin(), kept.end(), p);
      QELGlobalUnlock(*list);
    }
    return;
  }
  if (KeepsShorterList(type, static_cast<int32_t>(kept.size()), centreKept)) {
    // Out of memory keeps the old list; the next renumbering drops it.
    if (Store3DBasisList(s, item, kept)) MarkObjChanged(s, item);
    return;
  }
  DeleteObjDeferred(s, item);
  if (deleted) *deleted = 1;
}

void Replace3DBasisObject(Sketch* s, int32_t oldIndex, int32_t newIndex) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    int32_t pos = Find3DBasisPosition(s, i, oldIndex);
    if (pos < 0) continue;
    std::vector<int32_t> v = Get3DBasisList(s, i);
    // If newIndex is not listed yet, swapping the index is enough. If it is, the swap would list
    // the same atom twice, so one entry has to go.
    if (std::find(v.begin(), v.end(), newIndex) == v.end()) {
      Set3DBasis(s, i, pos + 1, newIndex);
      continue;
    }
    int32_t type = SkType(s, i);
    if (type == 63 && pos == 0) {
      // The centre fused into a listed atom stays the centre: the later
      // entry goes, so that no other atom becomes the centre.
      v[0] = newIndex;
      // The search starts after the centre, which now holds newIndex too. Fusing 4 into 7 turns
      // {4, 9, 7} into {7, 9}.
      v.erase(std::find(v.begin() + 1, v.end(), newIndex));
    } else {
      v.erase(v.begin() + pos);
    }
    // A line or centroid needs two entries left and a plane three: fusing 4 into 7 cuts a line's
    // {4, 7} to {7}, and the line is deleted.
    bool keeps = type == 63 || ((type == kObj3DCentroid || type == kObj3DLine) && v.size() >= 2) ||
                 (type == kObj3DPlanePoint && v.size() >= 3);
    if (keeps) {
      if (Store3DBasisList(s, i, v)) MarkObjChanged(s, i);
    } else {
      DeleteObjDeferred(s, i);
    }
  }
}
