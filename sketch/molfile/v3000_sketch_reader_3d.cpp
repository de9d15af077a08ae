// 3D features of the V3000 reading binding: each feature becomes a 3D item
// owning its basis block; the fixed-atom set makes no item and marks its
// atoms instead.
#include "sketch/molfile/v3000_sketch_reader_state.h"

#include "core/memory/global_handle.h"
#include "core/memory/mem_convert.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/sketch.h"
#include "sketch/query3d/feature3d_object.h"

#include <vector>

namespace {

V30ReadState* S(CtabV3000Ops* o) { return static_cast<V30ReadState*>(o->binding); }

// The fixed-atom marker is no item index, so it is turned away before the table is asked. For it
// the colour, name and number setters do nothing and return 1, while Set3DAllow and Set3DData
// return 0.
Sk3DObject* Feature(CtabV3000Ops* o, int32_t item) {
  Sketch* t = S(o)->table;
  if (item == kV30FixedAtomSet || !SkValidItem(t, item)) return nullptr;
  int32_t type = SkType(t, item);
  return type >= kObjFirst3D && type <= kObjLast3D ? SkRec<Sk3DObject>(t, item) : nullptr;
}

// Replaces the feature's basis block by the given item indices.
bool StoreBasis(Sk3DObject* f, const std::vector<int32_t>& items) {
  // The four extra bytes keep the request above zero when the list is empty.
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(items.size() * sizeof(int32_t)) + 4);
  if (!h) return false;
  auto* p = static_cast<int32_t*>(QELGlobalLock(h));
  for (size_t k = 0; k < items.size(); ++k) p[k] = items[k];
  QELGlobalUnlock(h);
  // The old block is freed only once the new one is filled, so a failed allocation leaves the
  // feature with its former basis and count.
  if (f->basisList) qelGlobalFree(f->basisList);
  f->basisList = h;
  f->basisCount = static_cast<int32_t>(items.size());
  return true;
}

// Returns a copy, so the caller can go on using the indices after StoreBasis has freed the block.
// No block or no count gives an empty list.
std::vector<int32_t> BasisItems(Sk3DObject* f) {
  std::vector<int32_t> v;
  if (!f->basisList || f->basisCount <= 0) return v;
  auto* p = static_cast<int32_t*>(QELGlobalLock(f->basisList));
  if (p) v.assign(p, p + f->basisCount);
  QELGlobalUnlock(f->basisList);
  return v;
}

int32_t New3DFeature(CtabV3000Ops* o, int32_t type, int32_t count) {
  if (type == -17) return kV30FixedAtomSet;
  // Negative types map to item types from 48 up: -1 gives 48 and -16 gives 63. The others are data
  // features, told apart by whether they have one basis object or more.
  int32_t itemType = type < 0 ? 47 - type : count == 1 ? kObj3DAtomData : kObj3DAtomPairData;
  QELGlobalHandle basis = qelGlobalAlloc((count > 0 ? count : 1) * 4);
  if (!basis) return -1;
  int32_t item = New3DObject(S(o)->table, itemType, basis, count);
  // The new item takes over the basis block; when no item is made, the block is still owned here
  // and must be freed.
  if (item < 0) qelGlobalFree(basis);
  return item;
}

// The feature types whose first two basis objects are kept in reverse.
bool StoresFirstTwoReversed(int32_t itemType) {
  return itemType == 50 || itemType == 53 || itemType == 55 || itemType == 57 || itemType == 58 ||
         itemType == 60 || itemType == 61;
}

// Turns the numbers of the line into item indices and stores them as the feature's basis, or flags
// the atoms when the feature is the fixed-atom set.
int Set3DBasis(CtabV3000Ops* o, int32_t feature, int32_t n, const int32_t* v) {
  Sketch* t = S(o)->table;
  std::vector<int32_t> items;
  // Numbers count from 1 and items from 0, and the sign is dropped: 5 and -5 both give item 4.
  for (int32_t k = 0; k < n; ++k) items.push_back(v[k] > 0 ? v[k] - 1 : -v[k] - 1);
  if (feature == kV30FixedAtomSet) {
    for (int32_t a : items) {
      if (SkAtom* atom = SkAtomItem(t, a)) atom->flags |= kAtomFixedAtom;
    }
    return 1;
  }
  Sk3DObject* f = Feature(o, feature);
  if (!f) return 0;
  int32_t type = SkType(t, feature);
  // A line that names items 8, 1 and 4 is stored as 1, 8, 4 for these types.
  if (StoresFirstTwoReversed(type) && items.size() >= 2) std::swap(items[0], items[1]);
  if (type == 63 && !items.empty() && SkAtomItem(t, items[0])) {
    // The centre comes first, then the allowed atoms without it.
    std::vector<int32_t> allowed = BasisItems(f);
    std::vector<int32_t> merged{items[0]};
    // Starts at 1 because Set3DAllow left a placeholder in slot 0. With -1, 4, 6, 2 stored and
    // atom 4 as the centre, the result is 4, 6, 2.
    for (size_t k = 1; k < allowed.size(); ++k) {
      if (allowed[k] != items[0]) merged.push_back(allowed[k]);
    }
    return StoreBasis(f, merged) ? 1 : 0;
  }
  return StoreBasis(f, items) ? 1 : 0;
}

// Stores the allowed atoms behind a -1 that holds the centre's place until Set3DBasis fills it. It
// replaces the whole block, so it has to run before Set3DBasis.
int Set3DAllow(CtabV3000Ops* o, int32_t feature, int32_t n, const int32_t* v) {
  Sk3DObject* f = Feature(o, feature);
  if (!f) return 0;
  std::vector<int32_t> items{-1};
  for (int32_t k = 0; k < n; ++k) items.push_back(v[k] - 1);
  if (!StoreBasis(f, items)) {
    // The former block is still attached after a failure; a count of 0 keeps it from being read as
    // the basis.
    f->basisCount = 0;
    return 0;
  }
  return 1;
}

int Set3DColor(CtabV3000Ops* o, int32_t feature, int32_t color) {
  if (Feature(o, feature)) Set3DColorFromCode(S(o)->table, feature, color);
  return 1;
}

int Set3DName(CtabV3000Ops* o, int32_t feature, const char* text) {
  // The leading :: selects the sketch function; the plain name would find this handler instead.
  if (text && Feature(o, feature)) ::Set3DName(S(o)->table, feature, text);
  return 1;
}

int Set3DData(CtabV3000Ops* o, int32_t feature, const char* text) {
  Sk3DObject* f = Feature(o, feature);
  if (!f) return 0;
  QELGlobalHandle h = qelStrToGlobalHandle(text ? text : "");
  if (!h) return 0;
  // The old text is freed only after the new one exists, so a failure keeps it. Null text is
  // stored as an empty string.
  if (f->queryText) qelGlobalFree(f->queryText);
  f->queryText = h;
  return 1;
}

int Set3DPointValue(CtabV3000Ops* o, int32_t feature, int32_t, double v) {
  if (Sk3DObject* f = Feature(o, feature)) f->distance = f->drawDistance = v;
  return 1;
}

int Set3DRadius(CtabV3000Ops* o, int32_t feature, double v) {
  if (Sk3DObject* f = Feature(o, feature)) f->exclusionRadius[0] = f->exclusionRadius[1] = v;
  return 1;
}

int Set3DRange(CtabV3000Ops* o, int32_t feature, double low, double high) {
  Sk3DObject* f = Feature(o, feature);
  // Two zeros mean that no range was given and leave valueFlag alone; a range from 0 to 5 is
  // stored.
  if (f && (low != 0 || high != 0)) {
    f->valueFlag = 1;
    f->low = low;
    f->high = high;
  }
  return 1;
}

int Set3DTolerance(CtabV3000Ops* o, int32_t feature, double v) {
  Sk3DObject* f = Feature(o, feature);
  if (f && v != 0) {
    f->valueFlag = 1;
    // The tolerance shares the low field with the range, so whichever of the two is set last stays
    // there.
    f->low = v;
  }
  return 1;
}

int Set3DPointDir(CtabV3000Ops* o, int32_t feature, int32_t v) {
  if (Sk3DObject* f = Feature(o, feature)) f->direction = static_cast<uint8_t>(v != 0);
  return 1;
}

int Set3DAngleDir(CtabV3000Ops* o, int32_t feature, int32_t v) {
  if (Sk3DObject* f = Feature(o, feature)) f->chirality = static_cast<uint8_t>(v != 0);
  return 1;
}

int Set3DUnconnOK(CtabV3000Ops* o, int32_t feature, int32_t v) {
  if (Sk3DObject* f = Feature(o, feature)) f->ignore = static_cast<uint8_t>(v != 0);
  return 1;
}

}  // namespace

void FillV30Read3DOps(CtabV3000Ops* ops) {
  ops->New3DFeature = New3DFeature;
  ops->Set3DBasis = Set3DBasis;
  ops->Set3DAllow = Set3DAllow;
  ops->Set3DColor = Set3DColor;
  ops->Set3DName = Set3DName;
  // The data name goes to the same handler as the feature name, so both end up in the same place.
  ops->Set3DDataName = Set3DName;
  ops->Set3DData = Set3DData;
  ops->Set3DPointValue = Set3DPointValue;
  ops->Set3DRadius = Set3DRadius;
  ops->Set3DRange = Set3DRange;
  ops->Set3DTolerance = Set3DTolerance;
  ops->Set3DPointDir = Set3DPointDir;
  ops->Set3DAngleDir = Set3DAngleDir;
  ops->Set3DUnconnOK = Set3DUnconnOK;
}
