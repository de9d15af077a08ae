// Stand-in of the 3D query features: basis lists are translated here, no
// display is refreshed.
#include "sketch/seams/query3d_seam.h"

#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/sketch.h"

namespace {
// Hands out pointers to the record's own fields, so a caller can write the new count back. For
// other types it answers false and leaves both outputs untouched.
bool BasisOf(Sketch* s, int32_t item, int32_t** count, QELGlobalHandle** list) {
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
}  // namespace

void Refresh3DFeature(Sketch*, int32_t) {}

void RemapBasisList(Sketch* s, int32_t item, const int32_t* table, int32_t largestOld,
                    int32_t* deleted) {
  // Set before the checks, so an early return reports no losses.
  if (deleted) *deleted = 0;
  int32_t* count = nullptr;
  QELGlobalHandle* list = nullptr;
  if (!SkValidItem(s, item) || !BasisOf(s, item, &count, &list) || !*list) return;
  auto* v = static_cast<int32_t*>(QELGlobalLock(*list));
  // One byte of the block is kept out of the capacity: 13 bytes give 3 entries, 12 bytes only 2.
  // The smaller of this and the stored count limits the loop.
  int32_t cap = (QELGlobalSize(*list) - 1) / 4;
  int32_t n = *count < cap ? *count : cap;
  int32_t w = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t r = v[i];
    // Table entries are one-based. With table {1, 0, 2} and largestOld 2, the list 0, 1, 2 becomes
    // 0, 1: old item 1 is dropped and deleted is 1.
    int32_t t = (r < 0 || r > largestOld || table[r] == 0) ? -1 : table[r] - 1;
    if (t < 0) {
      if (deleted) ++*deleted;
      continue;
    }
    // Compacts in place; w never passes i, so no unread entry is overwritten and the order is
    // kept.
    v[w++] = t;
  }
  *count = w;
  QELGlobalUnlock(*list);
}

int UsesAsBasis(Sketch* s, int32_t item, int32_t basis) {
  int32_t* count = nullptr;
  QELGlobalHandle* list = nullptr;
  if (!SkValidItem(s, item) || !BasisOf(s, item, &count, &list) || !*list) return 0;
  auto* v = static_cast<int32_t*>(QELGlobalLock(*list));
  int32_t cap = (QELGlobalSize(*list) - 1) / 4;
  int found = 0;
  for (int32_t i = 0; i < *count && i < cap; ++i)
    if (v[i] == basis) found = 1;
  QELGlobalUnlock(*list);
  return found;
}

// Atoms and centroids qualify directly, other types by their 3D class.
int Is3DBasisCapable(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item)) return 0;
  int32_t t = SkType(s, item);
  if (t == kObjAtom) return 1;
  int32_t c = Sk3DClassOf(t);
  return (c == 3 || c == 4 || c == 7 || c == 8 || t == kObj3DCentroid) ? 1 : 0;
}

int Read3DFeatureBlock(Sketch*, FILE*, int32_t) { return 0; }
int Write3DFeatureBlock(Sketch*, FILE*) { return 1; }
