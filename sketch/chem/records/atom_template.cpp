// Attribute templates: copying by mask, making, merging and applying.
#include "sketch/chem/records/atom_template.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch_iter.h"

#include <cstring>
#include <string>

namespace {
constexpr uint32_t kHydrogenBits = (3u << kAtomShiftHShow) | (0xFu << kAtomShiftHPos) | (0xFu << kAtomShiftHSide);
constexpr uint32_t kRxnStereoBits = 3u << kAtomShiftRxnStereo;
constexpr uint32_t kNumberPosBits = 0xFu << kAtomShiftNumberPos;

// Replaces only the chosen bits: dst 1100, src 0011 and bits 0110 give 1010.
void CopyBits(uint32_t* dst, uint32_t src, uint32_t bits) { *dst = (*dst & ~bits) | (src & bits); }

// Flag bits copied for each mask bit, in the order the copy runs.
struct FlagAttr {
  uint32_t mask;
  uint32_t bits;
};
constexpr FlagAttr kFlagAttrs[] = {
    {kAttrStereoCare, kAtomStereoCare}, {kAttrH0, kAtomH0},
    {kAttrUnsat, kAtomUnsat},           {kAttrExactChange, kAtomExactChange},
    {kAttrRxnStereo, kRxnStereoBits},   {kAttrHydrogens, kHydrogenBits},
    {kAttrShowValue, kAtomShowValue},   {kAttrShowValence, kAtomShowValence},
};

// The alias as the label shows it: the blank mark reads "BLANK".
std::string ShownAlias(const SkAtom* a) {
  char buf[256] = "";
  SkGetAtomRecAlias(a, buf, sizeof buf);
  return buf;
}
// The blank mark counts as an alias even when there is no alias text.
bool ShowsAlias(const SkAtom* a) { return (a->flags & kAtomBlankAlias) || a->alias; }

// The members of two list blocks agree, in order. Compared as numbers, not
// as formatted texts, so that a long list cut at the text size or two
// numbers without a symbol cannot compare equal.
bool SameMembers(const SkAtom* a, const SkAtom* b) {
  int32_t n = SkGetAtomRecListCount(a);
  if (n != SkGetAtomRecListCount(b)) return false;
  // List members are numbered from 1, not 0.
  for (int32_t k = 1; k <= n; ++k)
    if (SkGetAtomRecListElement(a, k) != SkGetAtomRecListElement(b, k)) return false;
  return true;
}

void MergeElement(const SkAtom* a, SkAtom* t) {
  // With different elements, the template keeps its element attribute only if the incoming atom
  // shows an alias. The list, carbon and alias comparisons below are for equal elements.
  if (a->element != t->element) {
    if (!ShowsAlias(a)) t->attrMask &= ~kAttrElement;
    return;
  }
  int32_t e = a->element;
  bool listKind = e == kElemList || e == kElemNotList || e == kElemRGroup;
  // Order counts, so [N,O] and [O,N] are taken as different.
  if (listKind && !SameMembers(a, t)) t->attrMask &= ~kAttrElement;
  if (e == kElemCarbon && ((a->flags ^ t->flags) & kAtomShowCarbon)) {
    t->attrMask &= ~kAttrElement;
    t->flags &= ~kAtomShowCarbon;
  }
  // Two atoms of one element still disagree when their labels read differently, as when only one
  // of them carries an alias.
  if (!listKind && (ShowsAlias(a) || ShowsAlias(t)) && ShownAlias(a) != ShownAlias(t))
    t->attrMask &= ~kAttrElement;
}

template <typename F>
void MergeField(F* tf, F af, uint32_t bit, uint32_t* mask) {
  // The mask only ever loses bits. For charges 1, 2 and 0, the second atom clears the bit and
  // zeroes the field; the third then equals the zeroed field, but the bit stays off.
  if (*tf != af) {
    *mask &= ~bit;
    *tf = 0;
  }
}

void MergeFlags(const SkAtom* a, SkAtom* t, uint32_t bits, uint32_t maskBit) {
  // XOR leaves a set bit wherever the two records differ. One differing bit clears the whole
  // group, so a field of several bits never keeps half a value.
  if ((a->flags ^ t->flags) & bits) {
    t->attrMask &= ~maskBit;
    t->flags &= ~bits;
  }
}
}  // namespace

void SetFullAttrMask(uint32_t* mask) {
  if (mask) *mask = 0xFFFFFFFFu;
}

void SkCopyAtomAttrs(SkAtom* d, const SkAtom* t) {
  if (!d || !t) return;
  uint32_t m = t->attrMask;
  d->attrMask = m;
  // Read before the element is copied, so the alias rule at the end goes by what the atom was, not
  // by what the template made it.
  bool residue = d->element == kElemResidue;
  if (!residue) {
    if (m & kAttrElement) {
      d->element = t->element;
      CopyBits(&d->flags, t->flags, kAtomShowCarbon);
      // The old list goes even when the template has none, so an atom turned from a list into a
      // plain element keeps no stale members.
      SkFreeAtomList(d);
      SkCopyAtomList(t, d);
    }
    if (m & kAttrCharge) d->chg = t->chg;
    if (m & kAttrRadical) d->rad = t->rad;
    if (m & kAttrMassDiff) d->msdif = t->msdif;
    if (m & kAttrValence) d->valence = t->valence;
    if (m & kAttrRingBonds) d->rbcount = t->rbcount;
    if (m & kAttrSubstCount) d->substcount = t->substcount;
    for (const FlagAttr& f : kFlagAttrs)
      if (m & f.mask) CopyBits(&d->flags, t->flags, f.bits);
    if (m & kAttrValueText) {
      SkFreeAtomValueText(d);
      SkCopyAtomValueText(t, d);
    }
  }
  if (m & kAttrDotWidth) d->dotWidth = t->dotWidth;
  if (m & kAttrMarginWidth) d->marginWidth = t->marginWidth;
  if (m & kAttrShowNumber) CopyBits(&d->flags, t->flags, kAtomShowNumber);
  if (m & kAttrNumberPos) CopyBits(&d->displayInfo, t->displayInfo, kNumberPosBits);
  if (m & kAttrNumber) d->number = t->number;
  // When the bit is set but the template has no alias, an ordinary atom loses its own alias, while
  // a residue keeps it.
  if ((m & kAttrAlias) && (t->alias || !residue)) {
    SkClearAtomAlias(d);
    SkCopyAtomAlias(t, d);
  }
}

void SkCopyAtomRecord(const SkAtom* src, SkAtom* dst) {
  // Copying a record onto itself would free the very texts and list about to be copied.
  if (!src || !dst || src == dst) return;
  // These calls free whatever dst holds, so dst must already be a valid record, or a zeroed one,
  // and not raw memory.
  SkClearAtomAlias(dst);
  SkFreeAtomValueText(dst);
  SkFreeAtomList(dst);
  std::memcpy(static_cast<void*>(dst), src, sizeof(SkAtom));
  // The byte copy brought over the source's handles. They are dropped before the real copies are
  // made, since otherwise both records would own the same blocks and freeing one would break the
  // other.
  dst->alias = dst->value = dst->list = 0;
  SkCopyAtomAlias(src, dst);
  SkCopyAtomValueText(src, dst);
  SkCopyAtomList(src, dst);
}

void SkInitAtomRecTemplate(const SkAtom* a, SkAtom* t) {
  if (!a || !t || a == t) return;
  SkCopyAtomRecord(a, t);
  // The template is a bare record: the bonds past the built-in four, the
  // fragment, the extra data and the edit window stay with the atom, so
  // that freeing the template never frees what the atom owns.
  t->bondExtra = 0;
  t->subSketch = 0;
  t->extraData = 0;
  t->editWindow = nullptr;
  // Starts at 0 in each new template; CollectSelectedAtomAttrs then puts in the font of the first
  // atom.
  SkAtomSetFontIndex(t, 0);
  if (a->element == kElemResidue) {
    t->element = kElemCarbon;
    t->attrMask = kAttrAlias;
  } else {
    SetFullAttrMask(&t->attrMask);
  }
}

void SkInitAtomTemplate(Sketch* s, int32_t i, SkAtom* t) { SkInitAtomRecTemplate(SkAtomItem(s, i), t); }

void SkMergeAtomRecTemplate(const SkAtom* a, SkAtom* t) {
  if (!a || !t) return;
  uint32_t* m = &t->attrMask;
  // The template must first have been filled by SkInitAtomRecTemplate, because merging can only
  // narrow what it already carries.
  MergeElement(a, t);
  MergeField(&t->chg, a->chg, kAttrCharge, m);
  MergeField(&t->rad, a->rad, kAttrRadical, m);
  MergeField(&t->msdif, a->msdif, kAttrMassDiff, m);
  MergeField(&t->valence, a->valence, kAttrValence, m);
  MergeFlags(a, t, kAtomStereoCare, kAttrStereoCare);
  // Only the display mode is compared for this attribute; the hydrogen position has its own
  // agreement bit in the next step.
  if ((a->flags ^ t->flags) & (3u << kAtomShiftHShow)) {
    *m &= ~kAttrHydrogens;
    t->flags &= ~((3u << kAtomShiftHShow) | (0xFu << kAtomShiftHSide));
  }
  MergeFlags(a, t, 0xFu << kAtomShiftHPos, kAttrHPosAgree);
  MergeFlags(a, t, kAtomShowNumber, kAttrShowNumber);
  MergeFlags(a, t, kAtomShowValue, kAttrShowValue);
  MergeFlags(a, t, kAtomShowValence, kAttrShowValence);
  MergeField(&t->number, a->number, kAttrNumber, m);
  // The number position lives in displayInfo rather than in flags, so MergeFlags cannot handle it.
  if ((a->displayInfo ^ t->displayInfo) & kNumberPosBits) {
    *m &= ~kAttrNumberPos;
    t->displayInfo &= ~kNumberPosBits;
  }
  MergeFlags(a, t, kAtomH0, kAttrH0);
  MergeFlags(a, t, kAtomUnsat, kAttrUnsat);
  MergeField(&t->rbcount, a->rbcount, kAttrRingBonds, m);
  MergeField(&t->substcount, a->substcount, kAttrSubstCount, m);
  MergeFlags(a, t, kAtomExactChange, kAttrExactChange);
  MergeFlags(a, t, kRxnStereoBits, kAttrRxnStereo);
  // The texts are compared by content, as each record owns its own copy and the handles differ
  // even for equal texts.
  if (!SkSameAtomText(a->alias, t->alias)) {
    *m &= ~kAttrAlias;
    SkClearAtomAlias(t);
  }
  if (!SkSameAtomText(a->value, t->value)) {
    *m &= ~kAttrValueText;
    SkFreeAtomValueText(t);
  }
  // A disputed dot width falls back to 20, not to the zero that MergeField would leave.
  if (t->dotWidth != a->dotWidth) {
    *m &= ~kAttrDotWidth;
    t->dotWidth = 20;
  }
  MergeField(&t->marginWidth, a->marginWidth, kAttrMarginWidth, m);
  // These two have no mask bit. The template keeps the largest value met, so atoms with 2, 4 and 3
  // bonds leave a count of 4.
  if (a->orderSum > t->orderSum) t->orderSum = a->orderSum;
  if (a->bondCount > t->bondCount) t->bondCount = a->bondCount;
}

void SkMergeAtomTemplate(Sketch* s, int32_t i, SkAtom* t) { SkMergeAtomRecTemplate(SkAtomItem(s, i), t); }

int ApplyAtomAttrsToItem(Sketch* s, int32_t i, void* data) {
  auto* t = static_cast<SkAtom*>(data);
  if (!t || !SkValidItem(s, i) || IsObjExcluded(s, i)) return 1;
  if (s->items[i].type == kObjMolGroup) {
    // The filter is 0 here, while the outer walk asks for kItemSelected: the atoms of a selected
    // group take the template without being selected themselves.
    if (Sketch* child = GetObjChildSketch(s, i)) ForEachObjWithData(child, ApplyAtomAttrsToItem, 0, data);
  } else if (SkAtom* a = SkAtomItem(s, i)) {
    SkCopyAtomAttrs(a, t);
    MarkObjChanged(s, i);
  }
  return 1;
}

void ApplyAtomAttrsToSelection(Sketch* s, SkAtom* t) {
  if (s && t) ForEachObjDeepWithData(s, ApplyAtomAttrsToItem, kItemSelected, t);
}

int CollectSelectedAtomAttrs(Sketch* s, SkAtom* t) {
  if (!s || !t) return 0;
  SkIterator* it = CreateSkIterator(s, 1, kItemSelected);
  if (!it) return 0;
  int taken = 0;
  Sketch* at = nullptr;
  // The index is only meaningful together with the sketch the iterator stores in "at", since the
  // walk can pass through several sketches.
  for (int32_t i = SkIterNextMatch(it, &at); i >= 0; i = SkIterNextMatch(it, &at)) {
    if (!SkAtomItem(at, i) || IsObjExcluded(at, i)) continue;
    // The first usable atom fills the template and later ones narrow it. If none turns up, the
    // template is left untouched and the answer is 0.
    if (!taken) {
      SkInitAtomTemplate(at, i, t);
      SkAtomSetFontIndex(t, GetObjFontIndex(at, i));
    } else {
      SkMergeAtomTemplate(at, i, t);
    }
    taken = 1;
  }
  FreeSkIterator(it);
  return taken;
}
