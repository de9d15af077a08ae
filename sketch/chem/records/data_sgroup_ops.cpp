// Data S-groups as items: creation, data-attached bits, attached lookups.
#include "sketch/chem/records/data_sgroup_ops.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/tree_utils.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/tools/current_attributes.h"

#include <initializer_list>
#include <vector>

namespace {

// This bit shares the bond's lengthUnits word with other content, so it has to be set and cleared
// by masking.
constexpr uint32_t kBondDataAttached = 1u << 2;
constexpr int32_t kFirstBracketType = 3;

// S-groups of a type below 3 are not bracketed and get no data-attached bit here.
bool IsBracketSgroup(Sketch* s, int32_t i) {
  return SkSgroupItem(s, i) && SkGetSgroupType(s, i) >= kFirstBracketType;
}

// The raw data-attached bit, bonds included.
bool CarriesDataAttachedBit(Sketch* s, int32_t i) {
  // HasDataAttached answers 0 for bonds, so the attached lookups test through this function to
  // include them.
  if (!SkValidItem(s, i) || !s->items[i].rec) return false;
  if (SkType(s, i) == kObjBond) return (SkRec<SkBond>(s, i)->lengthUnits & kBondDataAttached) != 0;
  return HasDataAttached(s, i) != 0;
}

int32_t FindNumbered(Sketch* s, int32_t number) {
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (SkDataSgroupItem(s, i) && GetSgroupNumber(s, i) == number) return i;
  return -1;
}

}  // namespace

// Invalid items, items without a record and other types are skipped silently, so a caller can pass
// a whole member list.
void SetDataAttachedFlag(Sketch* s, int32_t i, int32_t on) {
  if (!SkValidItem(s, i) || !s->items[i].rec) return;
  auto set = [on](uint32_t& word, uint32_t bit) { word = on ? (word | bit) : (word & ~bit); };
  switch (SkType(s, i)) {
    case kObjAtom: set(SkRec<SkAtom>(s, i)->flags, kAtomHasDependents); break;
    case kObjBond: set(SkRec<SkBond>(s, i)->lengthUnits, kBondDataAttached); break;
    case kObjSgroup:
      if (IsBracketSgroup(s, i)) set(SkRec<SkSgroup>(s, i)->stateWord, kSgroupDataAttached);
      break;
    default: break;
  }
}

int HasDataAttached(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || !s->items[i].rec) return 0;
  if (SkType(s, i) == kObjAtom) return (SkRec<SkAtom>(s, i)->flags & kAtomHasDependents) ? 1 : 0;
  if (IsBracketSgroup(s, i)) return (SkRec<SkSgroup>(s, i)->stateWord & kSgroupDataAttached) ? 1 : 0;
  return 0;
}

// The item's own bit serves as a quick filter: if it is clear, the members are not searched. A
// membership written without setting the bit would therefore not be found.
int32_t FindAttachedDataSgroups(Sketch* s, int32_t item, uint32_t bits, int32_t* first) {
  if (first) *first = -1;
  if (!CarriesDataAttachedBit(s, item)) return 0;
  return MarkDataSgroupsOf(s, item, bits, first);
}

int32_t MarkAttachedDataSgroups(Sketch* s, int32_t item, uint32_t bits, int32_t* first) {
  // The bits are cleared even when nothing turns out to be attached, so marks from an earlier call
  // cannot be taken for results.
  if (s) SketchFlagsOp(s, kOpAndFlags, 0, ~bits);
  return FindAttachedDataSgroups(s, item, bits, first);
}

void MarkDataSgroupsOfMarkedSgroup(Sketch* s, int32_t sg, uint32_t bits) {
  if (SkSgroupItem(s, sg) && SkPassesFilter(s->items[sg].flags, bits)) FindAttachedDataSgroups(s, sg, bits, nullptr);
}

void TouchTaggedDataSgroupsOf(Sketch* s, int32_t item) {
  if (!CarriesDataAttachedBit(s, item)) return;
  for (int32_t k = 0; k < s->itemCount; ++k) {
    SkDataSgroup* d = SkDataSgroupItem(s, k);
    // Skips data S-groups with neither a tag nor a bracket reference, and the item itself when it
    // is a data S-group.
    if (!d || k == item || (!d->tagChar && !d->bracketRef) || !ListsObject(s, k, item)) continue;
    MarkObjChanged(s, k);
  }
}

int SkGetDataSgroupBracketRef(Sketch* s, int32_t i, int32_t* n) {
  SkDataSgroup* d = SkDataSgroupItem(s, i);
  if (!d) return 0;
  if (n) *n = d->bracketRef;
  return 1;
}

int32_t GetDataSgroupBracket(Sketch* s, int32_t i) {
  SkDataSgroup* d = SkDataSgroupItem(s, i);
  // The stored reference counts from 1, with 0 for none: 3 gives bracket 2 and 0 gives -1, the
  // same answer as for an item of another type.
  return d ? d->bracketRef - 1 : -1;
}

int32_t NewDataSgroupObj(Sketch* s, const SkRect& rect, EditTextHandle text) {
  if (!GrowSketchItems(s, 1)) return -1;
  int32_t i = AppendObjOfType(s, kObjDataSgroup);
  if (i < 0) return -1;
  s->items[i].flags |= kItemSelected | kItemChanged;
  SkHeader(s, i)->bounds = rect;
  SetTextObjText(s, i, text);
  ApplyCurrentAttributes(s, i);
  SkDataSgroup* d = SkDataSgroupItem(s, i);
  d->sgroupNumber = NewSgroupNumber(s, i);
  // 1 lies outside the fixed positions 2 to 10, so GetDataTagPosition works the place out from the
  // members.
  d->tagAlign = 1;
  return i;
}

// Marks the chosen items, gathers them into one sketch, creates the data S-group there and lists
// the marked items as its members. The mark, not the index, identifies members, because gathering
// can change indices.
int32_t AttachDataSgroup(Sketch* s, uint32_t filter, const char* fieldName, int32_t fieldType, const char* units,
                         EditTextHandle valueText, const SkRect& displayRect, int32_t tagAlign, Sketch** outSketch,
                         int32_t) {
  if (!s) return -1;
  // Marking with no bit would let every item pass: refuse instead.
  uint32_t bit = AllocClearedTempFlag(s, 1);
  if (!bit) return -1;
  SkIterator* it = CreateSkIterator(s, 1, filter);
  Sketch* at = nullptr;
  for (int32_t i = it ? SkIterNextDeep(it, &at) : -1; i >= 0; i = SkIterNextDeep(it, &at)) {
    int32_t t = SkType(at, i);
    if (t == kObjAtom) {
      at->items[i].flags |= bit;
    } else if (t == kObjBond && at->items[i].rec) {
      // A bond brings in both its atoms, even if they did not pass the filter themselves.
      at->items[i].flags |= bit;
      for (int32_t a : {SkRec<SkBond>(at, i)->atom1, SkRec<SkBond>(at, i)->atom2})
        if (SkValidItem(at, a)) at->items[a].flags |= bit;
    } else if (IsBracketSgroup(at, i)) {
      at->items[i].flags |= bit;
      // The first bracketed S-group ends the walk, but atoms and bonds marked before it keep their
      // marks and become members as well.
      break;
    }
  }
  FreeSkIterator(it);
  int32_t made = -1;
  Sketch* gathered = GatherSelectionIntoOneSketch(s, bit, nullptr);
  if (gathered) made = NewDataSgroupObj(gathered, displayRect, valueText);
  if (made >= 0) {
    SkSetDataSgroupFieldName(gathered, made, fieldName ? fieldName : "");
    SkSetDataSgroupFieldType(gathered, made, fieldType);
    SkSetDataSgroupUnits(gathered, made, units ? units : "");
    SkSetDataSgroupTagAlign(gathered, made, tagAlign);
    SkSetDataSgroupDisplayRect(gathered, made, displayRect);
    std::vector<int32_t> members;
    for (int32_t i = 0; i < gathered->itemCount; ++i)
      if (i != made && (gathered->items[i].flags & bit)) members.push_back(i);
    // Member indices take four bytes each, so three members need 12. With no members or a failed
    // allocation the data S-group is still made, with a count of 0 and no data-attached bits set.
    QELGlobalHandle block = members.empty() ? 0 : qelGlobalAlloc(static_cast<int32_t>(4 * members.size()));
    if (block) {
      auto* v = static_cast<int32_t*>(QELGlobalLock(block));
      for (size_t k = 0; k < members.size(); ++k) v[k] = members[k];
      QELGlobalUnlock(block);
      for (int32_t m : members) SetDataAttachedFlag(gathered, m, 1);
    }
    SkDataSgroup* d = SkDataSgroupItem(gathered, made);
    d->members = block;
    d->memberCount = block ? static_cast<int32_t>(members.size()) : 0;
  }
  // Runs on failure too, since the items were marked before it was known whether a data S-group
  // could be made.
  SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~bit & 0xFFFFFFFFu), 1);
  FreeTempFlagBit(bit);
  // The number is kept because tidying can move items; the index is then looked up again by that
  // number.
  int32_t number = made >= 0 ? GetSgroupNumber(gathered, made) : 0;
  TidySketchTree(s);
  if (made < 0) return -1;
  if (outSketch) *outSketch = gathered;
  return FindNumbered(gathered, number);
}

int32_t GetDataSgroupMembers(Sketch* s, int32_t item, int32_t* dst, int32_t max) {
  SkDataSgroup* d = SkDataSgroupItem(s, item);
  if (!d || !d->members) return 0;
  int32_t cap = (QELGlobalSize(d->members) - 1) / 4;
  int32_t n = d->memberCount < cap ? d->memberCount : cap;
  if (n < 0) n = 0;
  auto* v = static_cast<int32_t*>(QELGlobalLock(d->members));
  // A null dst copies nothing but still yields the count, which lets a caller size its buffer
  // first.
  for (int32_t k = 0; k < n && k < max && dst; ++k) dst[k] = v[k];
  QELGlobalUnlock(d->members);
  return n < max ? n : max;
}
