// 3D features of the V3000 writing binding: the 3D items after the table's
// bonds, then the fixed-atom set when any atom carries the fixed mark. The
// set is given the index just past the table's items, so its number in
// the file stays small and unique and reads back.
#include "sketch/molfile/v3000_sketch_writer_state.h"

#include "core/memory/global_handle.h"
#include "core/memory/small_alloc.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/sketch.h"
#include "sketch/query3d/feature3d_object.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

V30WriteState* S(CtabV3000Ops* o) { return static_cast<V30WriteState*>(o->binding); }

// Next3DFeature and Count3DFeatures share this test, which keeps the announced number equal to the
// number of features written.
bool Is3D(Sketch* t, int32_t i) {
  return SkType(t, i) >= kObjFirst3D && SkType(t, i) <= kObjLast3D && !(SkFlags(t, i) & kItemDeleted);
}

bool HasFixedAtoms(V30WriteState* s) {
  for (int32_t i = 0; i < s->atomCount; ++i) {
    if (SkRec<SkAtom>(s->table, i)->flags & kAtomFixedAtom) return true;
  }
  return false;
}

// Valid item indices end at itemCount - 1, so itemCount cannot clash with a real feature: in a
// table of 40 items the fixed set is feature 40. It has no record behind it, which is why the
// getters below must cope without one.
bool IsFixedSet(CtabV3000Ops* o, int32_t f) { return f == S(o)->table->itemCount; }

Sk3DObject* F(CtabV3000Ops* o, int32_t item) {
  Sketch* t = S(o)->table;
  return SkValidItem(t, item) && Is3D(t, item) ? SkRec<Sk3DObject>(t, item) : nullptr;
}

// Copies the basis out of its handle, so the handle is unlocked again before the entries are
// changed or encoded. A missing record, a missing list or a count of zero or less gives an empty
// list.
std::vector<int32_t> StoredBasis(Sk3DObject* f) {
  std::vector<int32_t> v;
  if (!f || !f->basisList || f->basisCount <= 0) return v;
  if (auto* p = static_cast<int32_t*>(QELGlobalLock(f->basisList))) v.assign(p, p + f->basisCount);
  QELGlobalUnlock(f->basisList);
  return v;
}

// Atoms get positive numbers and other items negative ones, both from 1: with 10 atoms, item 3
// becomes 4 and item 12 becomes -13.
int32_t Encode(V30WriteState* s, int32_t item) { return item < s->atomCount ? item + 1 : -(item + 1); }

int32_t Next3DFeature(CtabV3000Ops* o, int32_t previous) {
  V30WriteState* s = S(o);
  // The fixed set is last. Without this test the loop below would find nothing and the set would
  // be returned again without end.
  if (previous == s->table->itemCount) return -1;
  int32_t start = previous < 0 ? s->atomCount + s->bondCount : previous + 1;
  for (int32_t i = start; i < s->table->itemCount; ++i) {
    if (Is3D(s->table, i)) return i;
  }
  return HasFixedAtoms(s) ? s->table->itemCount : -1;
}

// Stored types map to file types by subtraction: 50 gives -3 and 63 gives -16, so the fixed set's
// -17 follows on. Both data types share 101.
int Get3DType(CtabV3000Ops* o, int32_t f) {
  if (IsFixedSet(o, f)) return -17;
  int32_t t = SkType(S(o)->table, f);
  return t == kObj3DAtomData || t == kObj3DAtomPairData ? 101 : 47 - t;
}

// Records of these types hold their first two basis entries in the opposite order to the file, and
// Get3DBasis swaps them back.
bool StoresFirstTwoReversed(int32_t t) {
  return t == 50 || t == 53 || t == 55 || t == 57 || t == 58 || t == 60 || t == 61;
}

int Get3DBasis(CtabV3000Ops* o, int32_t f, int32_t* count, int32_t* buffer, int32_t capacity, int32_t** out,
               int32_t* allocated) {
  V30WriteState* s = S(o);
  std::vector<int32_t> v;
  // The fixed set's basis is built from the atom marks, as plain atom numbers from 1.
  if (IsFixedSet(o, f)) {
    for (int32_t i = 0; i < s->atomCount; ++i) {
      if (SkRec<SkAtom>(s->table, i)->flags & kAtomFixedAtom) v.push_back(i + 1);
    }
  } else {
    std::vector<int32_t> stored = StoredBasis(F(o, f));
    int32_t t = SkType(s->table, f);
    // Type 63 keeps its basis object and its allowed items in one list. Only the first entry is
    // the basis; Get3DAllow writes the others.
    if (t == 63 && stored.size() > 1) stored.erase(stored.begin() + 1, stored.end());
    if (StoresFirstTwoReversed(t) && stored.size() >= 2) std::swap(stored[0], stored[1]);
    for (int32_t e : stored) v.push_back(Encode(s, e));
  }
  return V30PutList(v, count, buffer, capacity, out, allocated);
}

// Only type 63 gives a list here. The empty test comes before SkType, so the fixed set, whose
// index is past the last item, never reaches that lookup.
int Get3DAllow(CtabV3000Ops* o, int32_t f, int32_t* count, int32_t* buffer, int32_t capacity, int32_t** out,
               int32_t* allocated) {
  V30WriteState* s = S(o);
  std::vector<int32_t> v;
  std::vector<int32_t> stored = StoredBasis(F(o, f));
  if (!stored.empty() && SkType(s->table, f) == 63) {
    // A first entry that is an atom is listed among the allowed items too; any other is left out.
    // With 10 atoms, stored 3 and 5 give 4 and 6, while stored 12 and 5 give only 6.
    size_t from = stored[0] >= 0 && stored[0] < s->atomCount ? 0 : 1;
    for (size_t k = from; k < stored.size(); ++k) v.push_back(Encode(s, stored[k]));
  }
  return V30PutList(v, count, buffer, capacity, out, allocated);
}

int Get3DColor(CtabV3000Ops* o, int32_t f) { return F(o, f) ? Get3DColorCode(S(o)->table, f) : 0; }

// The name is left empty, and the feature's stored name is written as its comment by Get3DComment.
int Get3DName(CtabV3000Ops*, int32_t, char* buffer, int32_t, char** out, int32_t* allocated) {
  buffer[0] = 0;
  *out = buffer;
  *allocated = 0;
  return 1;
}

int Get3DComment(CtabV3000Ops* o, int32_t f, char* buffer, int32_t size, char** out, int32_t* allocated) {
  char name[31] = {};
  // The leading :: selects the function that reads a sketch, not the op of the same name above.
  // The zeroed buffer gives the fixed set an empty comment.
  if (F(o, f)) ::Get3DName(S(o)->table, f, name, sizeof name);
  return V30PutText(name, buffer, size, out, allocated);
}

int Get3DData(CtabV3000Ops* o, int32_t f, char* buffer, int32_t size, char** out, int32_t* allocated) {
  std::string text;
  Sk3DObject* rec = F(o, f);
  if (rec && rec->queryText) {
    if (const char* p = static_cast<const char*>(QELGlobalLock(rec->queryText))) {
      // The length is bounded by the handle's size, so text that fills its block without a
      // terminator is not read past the end.
      text.assign(p, strnlen(p, static_cast<size_t>(QELGlobalSize(rec->queryText))));
    }
    QELGlobalUnlock(rec->queryText);
  }
  return V30PutText(text, buffer, size, out, allocated);
}

double Get3DPointValue(CtabV3000Ops* o, int32_t, int32_t f) { return F(o, f) ? F(o, f)->distance : 0; }
// Tolerance and the lower end of the range are the same stored field; the feature's type decides
// which meaning applies. Without valueFlag no value was set and 0 is returned.
double Get3DTolerance(CtabV3000Ops* o, int32_t f) {
  Sk3DObject* r = F(o, f);
  return r && r->valueFlag ? r->low : 0;
}
void Get3DRange(CtabV3000Ops* o, int32_t f, double* low, double* high) {
  Sk3DObject* r = F(o, f);
  *low = r && r->valueFlag ? r->low : 0;
  *high = r && r->valueFlag ? r->high : 0;
}
double Get3DRadius(CtabV3000Ops* o, int32_t f) { return F(o, f) ? F(o, f)->exclusionRadius[0] : 0; }
int Get3DPointDir(CtabV3000Ops* o, int32_t f) { return F(o, f) && F(o, f)->direction ? 1 : 0; }
int Get3DAngleDir(CtabV3000Ops* o, int32_t f) { return F(o, f) && F(o, f)->chirality ? 1 : 0; }
int Get3DUnconnOK(CtabV3000Ops* o, int32_t f) { return F(o, f) && F(o, f)->ignore ? 1 : 0; }

}  // namespace

// Starts just past the bonds, as Next3DFeature does, and adds one for the fixed set however many
// atoms are marked. It relies on the counts from SelectTable.
int32_t Count3DFeatures(V30WriteState* s) {
  int32_t n = 0;
  for (int32_t i = s->atomCount + s->bondCount; i < s->table->itemCount; ++i) n += Is3D(s->table, i);
  return n + (HasFixedAtoms(s) ? 1 : 0);
}

void FillV30Write3DOps(CtabV3000Ops* ops) {
  ops->Next3DFeature = Next3DFeature;
  ops->Get3DType = Get3DType;
  ops->Get3DBasis = Get3DBasis;
  ops->Get3DAllow = Get3DAllow;
  ops->Get3DColor = Get3DColor;
  ops->Get3DName = Get3DName;
  ops->Get3DComment = Get3DComment;
  // The data comment has no text of its own, so it takes the same stored name.
  ops->Get3DDataComment = Get3DComment;
  ops->Get3DData = Get3DData;
  ops->Get3DPointValue = Get3DPointValue;
  ops->Get3DTolerance = Get3DTolerance;
  ops->Get3DRange = Get3DRange;
  ops->Get3DRadius = Get3DRadius;
  ops->Get3DPointDir = Get3DPointDir;
  ops->Get3DAngleDir = Get3DAngleDir;
  ops->Get3DUnconnOK = Get3DUnconnOK;
}
