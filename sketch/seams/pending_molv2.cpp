/*
 * Creates and reads S-group and data S-group records over the items of one sketch level; the V3000
 * calls just return no sketch or 0. Both creators gather item indices first, then add the object
 * and fill its record, and the marking and member functions later read those stored indices. In an
 * S-group the crossing bonds must fill the first numXBonds slots, because marking relies on that
 * count to tell which bonds bound the group.
 */
#include "sketch/seams/pending_molv2.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

// stand-in until the V3000 reading binding lands
Sketch* ReadSketchV3000(FILE*, uint32_t*, int32_t* error) {
  if (error) *error = 3002;
  return nullptr;
}
// stand-in until the V3000 writing binding lands
int WriteSketchV3000(Sketch*, FILE*) { return 0; }

namespace {
// The index check comes first, so a stored index that is negative or out of range is simply not
// live.
bool IsLiveItem(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted); }
}  // namespace

// stand-in until S-group creation lands
int32_t CreateSgroupFromSelection(Sketch* s, const char* label, int32_t type) {
  if (!s) return -1;
  std::vector<std::pair<int32_t, int32_t>> crossing;  // bond, inner atom
  std::vector<int32_t> members;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLiveItem(s, i)) continue;
    if (s->items[i].type == kObjBond) {
      auto* b = SkRec<SkBond>(s, i);
      bool in1 = IsLiveItem(s, b->atom1) && (s->items[b->atom1].flags & kItemSelected);
      bool in2 = IsLiveItem(s, b->atom2) && (s->items[b->atom2].flags & kItemSelected);
      // Exactly one selected end makes a crossing bond. The selected end is kept as the inner
      // atom.
      if (in1 != in2) crossing.push_back({i, in1 ? b->atom1 : b->atom2});
    }
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLiveItem(s, i) || s->items[i].type != kObjAtom || !(s->items[i].flags & kItemSelected)) continue;
    bool entry = false;
    // An atom that already has a slot beside a crossing bond gets no member slot. In a chain A-B-C
    // with B and C selected, A-B is stored with B, and C becomes the one member: two slots, one
    // crossing bond.
    for (auto& c : crossing) entry = entry || c.second == i;
    if (!entry) members.push_back(i);
  }
  if (crossing.empty() && members.empty()) return -1;
  int32_t g = AddSgroupObj(s);
  int32_t n = static_cast<int32_t>(crossing.size() + members.size());
  if (g < 0 || !SkEnsureSgroupSlots(s, g, n)) return -1;
  auto* sg = SkRec<SkSgroup>(s, g);
  SkSgroupSetType(sg, type);
  SkSgroupSlot* slots = SkSgroupSlots(sg);
  int32_t k = 0;
  // An inner atom with two crossing bonds takes two slots, one for each bond.
  for (auto& c : crossing) slots[k++] = SkSgroupSlot{c.first, c.second, 0, 0, {0, 0}, {0, 0, 0, 0}, 0, 0};
  // Bond -1 together with the member flag marks a slot that stands for an atom alone.
  for (int32_t a : members) slots[k++] = SkSgroupSlot{-1, a, 0, 0, {0, 0}, {0, 0, 0, 0}, 0, kSlotMemberEntry};
  sg->natch = n;
  sg->numXBonds = static_cast<int32_t>(crossing.size());
  if (label) SkSetSgroupLabel(s, g, label);
  return g;
}

// stand-in until data S-group creation lands
int32_t AttachDataSgroup(Sketch* s, uint32_t filter, const char* fieldName, int32_t fieldType, const char* units,
                         QELGlobalHandle valueText, const SkRect& displayRect, int32_t tagAlign, Sketch** outSketch,
                         int32_t) {
  if (!s) return -1;
  std::vector<int32_t> members;
  // An item joins when it has any one of the filter bits. Data S-groups are left out, so they
  // never become members of each other.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsLiveItem(s, i) && s->items[i].type != kObjDataSgroup && (s->items[i].flags & filter)) members.push_back(i);
  int32_t d = GrowSketchItems(s, 1) ? AddObjOfTypeFlagged(s, kObjDataSgroup, kItemNewFlags) : -1;
  if (d < 0) return -1;
  // The extra entry keeps the block from having size zero when nothing matched.
  QELGlobalHandle list = qelGlobalAlloc(static_cast<int32_t>(4 * (members.size() + 1)));
  if (list) {
    auto* v = static_cast<int32_t*>(QELGlobalLock(list));
    for (size_t k = 0; k < members.size(); ++k) v[k] = members[k];
    QELGlobalUnlock(list);
  }
  auto* r = SkRec<SkDataSgroup>(s, d);
  r->members = list;
  // The count drops to 0 when the allocation failed, so it never promises entries without a list.
  r->memberCount = list ? static_cast<int32_t>(members.size()) : 0;
  std::snprintf(r->fieldName, sizeof r->fieldName, "%s", fieldName ? fieldName : "");
  std::snprintf(r->units, sizeof r->units, "%s", units ? units : "");
  r->fieldType = fieldType;
  r->displayRect = displayRect;
  r->tagAlign = tagAlign;
  // The handle is stored as passed, with no copy of the text. The returns of -1 above come before
  // this point and leave the handle with the caller.
  r->hdr.typeWords[0] = static_cast<int32_t>(valueText);
  s->flags |= kSketchHasSgroups;
  if (outSketch) *outSketch = s;
  return d;
}

// stand-in until S-group marking lands
void MarkSgroupObjects(Sketch* s, int32_t g, uint32_t bits) {
  if (!s) return;
  // Old marks go first, even when g turns out not to be an S-group. The walk below also depends on
  // this, since it takes a marked atom as already visited.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~bits;
  if (!IsLiveItem(s, g) || s->items[g].type != kObjSgroup) return;
  auto* sg = SkRec<SkSgroup>(s, g);
  std::vector<int32_t> stack;
  std::vector<int32_t> crossing;
  for (int32_t k = 0; k < sg->natch; ++k) {
    const SkSgroupSlot& e = SkSgroupSlots(sg)[k];
    // Only the leading slots carry crossing bonds; the atoms of all slots serve as starting
    // points.
    if (k < sg->numXBonds) crossing.push_back(e.bond);
    if (IsLiveItem(s, e.atom)) stack.push_back(e.atom);
  }
  // Spreads from the starting atoms along bonds and marks each atom reached. Atoms joined to the
  // group without a slot of their own are therefore marked too; only atoms receive the bits, not
  // bonds.
  while (!stack.empty()) {
    int32_t a = stack.back();
    stack.pop_back();
    // An atom can be pushed several times before it is handled, for example in a ring, so it is
    // tested again here.
    if (s->items[a].flags & bits) continue;
    s->items[a].flags |= bits;
    auto* rec = SkRec<SkAtom>(s, a);
    const int32_t* bonds = SkAtomBondList(rec);
    for (int32_t k = 0; k < rec->bondCount; ++k) {
      int32_t b = bonds[k];
      // Crossing bonds are not followed, which keeps the marks from leaking out of the group.
      if (!IsLiveItem(s, b) || std::find(crossing.begin(), crossing.end(), b) != crossing.end()) continue;
      auto* br = SkRec<SkBond>(s, b);
      int32_t other = br->atom1 == a ? br->atom2 : br->atom1;
      if (IsLiveItem(s, other) && !(s->items[other].flags & bits)) stack.push_back(other);
    }
  }
}

// stand-in until data S-group access lands
int32_t GetDataSgroupMembers(Sketch* s, int32_t item, int32_t* dst, int32_t max) {
  if (!IsLiveItem(s, item) || s->items[item].type != kObjDataSgroup) return 0;
  auto* d = SkRec<SkDataSgroup>(s, item);
  if (!d->members) return 0;
  auto* v = static_cast<int32_t*>(QELGlobalLock(d->members));
  int32_t n = 0;
  // Copies no more than fit: with five members and max 3 it returns 3, so the result is the number
  // copied and not the group's size.
  for (; n < d->memberCount && n < max; ++n) dst[n] = v[n];
  QELGlobalUnlock(d->members);
  return n;
}
