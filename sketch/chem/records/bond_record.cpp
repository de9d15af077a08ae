// Bond ends, style classes, retyping and bond attribute templates.
#include "sketch/chem/records/bond_record.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/perception/valence_check.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/view/clock_positions.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/model/sketch.h"

#include <cmath>
#include <initializer_list>

namespace {

// Gate for the functions that take an index: their callers get -1, a zero point or no action when
// this returns null.
SkBond* Bond(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || s->items[i].type != kObjBond || !s->items[i].rec) return nullptr;
  return SkRec<SkBond>(s, i);
}

uint32_t Get(uint32_t w, int shift, uint32_t mask) { return (w >> shift) & mask; }
// The value is cut to the mask before it is shifted, so one that is too large cannot spill into
// the next field: 9 put into a three-bit field is stored as 1.
void Put(uint32_t* w, int shift, uint32_t mask, uint32_t v) { *w = (*w & ~(mask << shift)) | ((v & mask) << shift); }

// The chemistry fields a template carries.
constexpr uint32_t kTypeStereoBits = (0xFFu << kBondShiftType) | (7u << kBondShiftStereo);
// Covers the cached and the chosen side, bits 0 to 3 of the display word.
constexpr uint32_t kDblSideBits = (3u << kBondShiftAutoDblSide) | (3u << kBondShiftDblSide);

}  // namespace

int32_t SkGetBondEnd(Sketch* s, int32_t bond, int32_t atom) {
  SkBond* b = Bond(s, bond);
  if (!b) return -1;
  return b->atom1 == atom ? 1 : (b->atom2 == atom ? 2 : -1);
}

int32_t SkGetBondOtherAtom(Sketch* s, int32_t bond, int32_t atom) {
  SkBond* b = Bond(s, bond);
  if (!b) return -1;
  return b->atom1 == atom ? b->atom2 : (b->atom2 == atom ? b->atom1 : -1);
}

SkRealPoint SkGetBondAtomXY(Sketch* s, int32_t bond, int32_t end) {
  SkBond* b = Bond(s, bond);
  if (!b || (end != 1 && end != 2)) return {0, 0};
  return SkGetAtomXY(s, end == 1 ? b->atom1 : b->atom2);
}

int32_t SkGetBondEndLink(Sketch* s, int32_t bond, int32_t atom) {
  SkBond* b = Bond(s, bond);
  if (!b) return -1;
  // -1 stands both for an end without a link and for an atom that is not an end of the bond.
  return b->atom1 == atom ? b->endLink1 : (b->atom2 == atom ? b->endLink2 : -1);
}

void SkSetBondEndLink(Sketch* s, int32_t bond, int32_t atom, int32_t value) {
  SkBond* b = Bond(s, bond);
  if (!b) return;
  if (b->atom1 == atom)
    b->endLink1 = value;
  else if (b->atom2 == atom)
    b->endLink2 = value;
}

// Type 1 with stereo 1 gives 17, type 1 with stereo 4 gives 65, and type 2 with stereo 3 gives 50.
int32_t BondStyleCode(const SkBond* b) { return SkBondType(b) | (SkBondStereo(b) << 4); }

int IsDoubleLineBondType(int32_t c) { return c == 2 || c == 4 || c == 5 || c == 6 || c == 7; }

int IsDecoratedBondStyle(int32_t c) {
  // The first test takes bare types, so a double bond with stereo such as 50 fails it and has to
  // be listed by its own code.
  return IsDoubleLineBondType(c) || c == 3 || c == 17 || c == 97 || c == 50 || c == 65;
}

int IsWedgeStyle(int32_t c) { return c == 17 || c == 65 || c == 97; }

int SkIsAltUpBond(Sketch* s, int32_t bond) {
  SkBond* b = Bond(s, bond);
  return b && BondStyleCode(b) == 17 && (b->typeWord & kBondAltStereo) ? 1 : 0;
}

void AdjustBondOrderSums(Sketch* s, int32_t bond, int32_t oldType, int32_t newType) {
  SkBond* b = Bond(s, bond);
  // Both types are passed in, so this works before or after the type word is rewritten. Going from
  // order 2 to order 1 gives d = -1, and an atom's sum of 4 becomes 3.
  int32_t d = BondTypeOrder(newType) - BondTypeOrder(oldType);
  if (!b || d == 0) return;
  for (int32_t atom : {b->atom1, b->atom2})
    if (SkValidItem(s, atom) && s->items[atom].type == kObjAtom && s->items[atom].rec) {
      SkAtom* a = SkRec<SkAtom>(s, atom);
      a->orderSum = static_cast<uint8_t>(a->orderSum + d);
    }
}

void SkSetBondType(Sketch* s, int32_t bond, int32_t descriptor) {
  SkBond* b = Bond(s, bond);
  if (!b) return;
  // Read before the word is overwritten, since the order sums need the difference between the two
  // types.
  int32_t old = SkBondType(b);
  uint32_t d = static_cast<uint32_t>(descriptor) & 0xFF;
  Put(&b->typeWord, kBondShiftType, 0xFF, d & 0xF);
  // Put keeps three bits here, so bit 7 of the descriptor is dropped: 0x11 becomes type 1 with
  // stereo 1.
  Put(&b->typeWord, kBondShiftStereo, 7, d >> 4);
  AdjustBondOrderSums(s, bond, old, SkBondType(b));
  MarkObjChanged(s, bond);
  // The record is fetched again after MarkObjChanged before the atoms are read from it.
  b = Bond(s, bond);
  for (int32_t atom : {b->atom1, b->atom2})
    if (SkValidItem(s, atom)) MarkObjChanged(s, atom);
}

void SkReverseBond(SkBond* b) {
  if (!b) return;
  int32_t a = b->atom1;
  b->atom1 = b->atom2;
  b->atom2 = a;
  // The drawn ends are exchanged along with the atoms, so drawnEnd1 still belongs to atom1.
  SkPoint p = b->drawnEnd1;
  b->drawnEnd1 = b->drawnEnd2;
  b->drawnEnd2 = p;
}

void ReverseBond(Sketch* s, int32_t bond) { SkReverseBond(Bond(s, bond)); }

uint32_t SkBondAttrMask(const SkBond* t) { return static_cast<uint32_t>(t->ringClosure) & 0xFFFF; }

void SkGetBondAttrs(const SkBond* b, SkBond* t) {
  constexpr uint32_t kCarried = kTypeStereoBits | (7u << kBondShiftQueryTopology) | (0xFu << kBondShiftRxnCenter) |
                                kBondStereoCare | kBondAltStereo;
  t->typeWord = (t->typeWord & ~kCarried) | (b->typeWord & kCarried);
  t->displayWord = (t->displayWord & ~(kBondCrossed | kDblSideBits)) | (b->displayWord & (kBondCrossed | kDblSideBits));
  t->hashSpacing = b->hashSpacing;
  t->spacing = b->spacing;
  // Starts with all mask bits set. Merging can only clear bits, so a template must be filled here
  // from one bond before others are merged into it.
  t->ringClosure = static_cast<int32_t>((static_cast<uint32_t>(t->ringClosure) & ~0xFFFFu) | 0xFFFFu);
}

// Narrows the template to what all gathered bonds share: a field that differs is set to a neutral
// value and loses its mask bit. The mask is never widened, so a later bond that happens to equal
// the neutral value cannot bring the field back.
void SkMergeBondAttrs(const SkBond* b, SkBond* t) {
  uint32_t mask = SkBondAttrMask(t);
  auto differs = [&](uint32_t bits, const uint32_t& tw, const uint32_t& bw) { return (tw & bits) != (bw & bits); };
  if (differs(kTypeStereoBits, t->typeWord, b->typeWord)) {
    // The neutral descriptor is type 1 without stereo; the two go together because they share one
    // mask bit.
    Put(&t->typeWord, kBondShiftType, 0xFF, 1);
    Put(&t->typeWord, kBondShiftStereo, 7, 0);
    mask &= ~kBondAttrTypeStereo;
  }
  if (differs(7u << kBondShiftQueryTopology, t->typeWord, b->typeWord)) {
    Put(&t->typeWord, kBondShiftQueryTopology, 7, 0);
    mask &= ~kBondAttrQueryTopology;
  }
  if (differs(0xFu << kBondShiftRxnCenter, t->typeWord, b->typeWord)) {
    Put(&t->typeWord, kBondShiftRxnCenter, 0xF, 0);
    mask &= ~kBondAttrRxnCenter;
  }
  if (differs(kBondStereoCare, t->typeWord, b->typeWord)) {
    t->typeWord &= ~kBondStereoCare;
    mask &= ~kBondAttrStereoCare;
  }
  if (differs(kBondCrossed, t->displayWord, b->displayWord)) {
    t->displayWord &= ~kBondCrossed;
    mask &= ~kBondAttrCrossed;
  }
  if (differs(kBondAltStereo, t->typeWord, b->typeWord)) {
    t->typeWord &= ~kBondAltStereo;
    mask &= ~kBondAttrAltStereo;
  }
  if (differs(kDblSideBits, t->displayWord, b->displayWord)) {
    t->displayWord &= ~kDblSideBits;
    mask &= ~kBondAttrDblSide;
  }
  // The spacings have no bit in this mask, so a difference is recorded as -1 in the field itself.
  if (t->hashSpacing != b->hashSpacing) t->hashSpacing = -1;
  if (t->spacing != b->spacing) t->spacing = -1;
  t->ringClosure = static_cast<int32_t>((static_cast<uint32_t>(t->ringClosure) & ~0xFFFFu) | mask);
}

void SkCopyBondAttrs(SkBond* b, const SkBond* t) {
  uint32_t mask = SkBondAttrMask(t);
  // Takes over the named bits when the mask allows it and leaves the rest of the destination word
  // alone.
  auto copy = [&](uint32_t bit, uint32_t* dst, uint32_t src, uint32_t bits) {
    if (mask & bit) *dst = (*dst & ~bits) | (src & bits);
  };
  copy(kBondAttrTypeStereo, &b->typeWord, t->typeWord, kTypeStereoBits);
  copy(kBondAttrQueryTopology, &b->typeWord, t->typeWord, 7u << kBondShiftQueryTopology);
  copy(kBondAttrRxnCenter, &b->typeWord, t->typeWord, 0xFu << kBondShiftRxnCenter);
  copy(kBondAttrStereoCare, &b->typeWord, t->typeWord, kBondStereoCare);
  copy(kBondAttrCrossed, &b->displayWord, t->displayWord, kBondCrossed);
  copy(kBondAttrAltStereo, &b->typeWord, t->typeWord, kBondAltStereo);
  // The flip starts from the bond's own side and replaces the copying of the template's side. It
  // runs after the type is copied, so the new type decides between moving the second line and
  // reversing the bond.
  if (mask & kBondAttrFlip)
    FlipDoubleBondSide(b);
  else
    copy(kBondAttrDblSide, &b->displayWord, t->displayWord, 3u << kBondShiftDblSide);
  // Runs after the side was copied or flipped: a bond that is still automatic gets its cached side
  // as a chosen one.
  if ((mask & kBondAttrFixSide) && Get(b->displayWord, kBondShiftDblSide, 3) == 0)
    Put(&b->displayWord, kBondShiftDblSide, 3, Get(b->displayWord, kBondShiftAutoDblSide, 3));
  b->hashSpacing = t->hashSpacing;
  b->lengthUnits = t->lengthUnits;
  b->spacing = t->spacing;
}

void CopyBondSpacing(Sketch* ds, int32_t dest, Sketch* ss, int32_t source) {
  SkBond* d = Bond(ds, dest);
  SkBond* b = Bond(ss, source);
  if (!d || !b) return;
  bool toWedge = IsWedgeStyle(BondStyleCode(d)) != 0, fromWedge = IsWedgeStyle(BondStyleCode(b)) != 0;
  const SkDrawSettings* settings = GetDrawSettings();
  // Wedge widths and percentage spacings are different units, so the value is copied only within
  // one class. If the classes differ and there are no settings, the destination stays as it is.
  if (toWedge == fromWedge || !settings) {
    if (toWedge == fromWedge) d->spacing = b->spacing;
    return;
  }
  if (fromWedge) {
    d->spacing = settings->bondSpacing;
    return;
  }
  // A wedge made from a plain bond: the stereo width follows the
  // destination's length when that differs from the standard one.
  double g = BondLength(ds, dest) / GetStdBondLength();
  double width = settings->wedgeSpacing;
  d = Bond(ds, dest);
  // With a wedge spacing of 60, a bond 1.5 times the standard length gets 90, while one at 1.05
  // times counts as standard and gets 60.
  d->spacing = static_cast<int32_t>(std::fabs(g - 1) >= 0.1 ? g * width : width);
}

void CopyBondStyleBetween(Sketch* ds, int32_t dest, Sketch* ss, int32_t source) {
  SkBond* d = Bond(ds, dest);
  SkBond* b = Bond(ss, source);
  if (!d || !b) return;
  d->hashSpacing = b->hashSpacing;
  // Reads the style codes of both bonds, so the destination's type and stereo must already be
  // final.
  CopyBondSpacing(ds, dest, ss, source);
  CopyPenAttrs(ds, dest, ss, source);
}

void GetBondAttrs(Sketch* s, int32_t item, SkBond* tpl) {
  if (SkBond* b = Bond(s, item)) SkGetBondAttrs(b, tpl);
}

void MergeBondAttrs(Sketch* s, int32_t item, SkBond* tpl) {
  if (SkBond* b = Bond(s, item)) SkMergeBondAttrs(b, tpl);
}

int ApplyBondAttrsToItem(Sketch* s, int32_t item, void* data) {
  auto* tpl = static_cast<const SkBond*>(data);
  if (!SkValidItem(s, item) || !tpl || IsObjExcluded(s, item)) return 1;
  if (s->items[item].type == kObjMolGroup) {
    // A group passes the template on to its children through this same function, so nested groups
    // are reached as well.
    ForEachObjWithData(GetObjChildSketch(s, item), ApplyBondAttrsToItem, 0, data);
    return 1;
  }
  SkBond* b = Bond(s, item);
  if (!b) return 1;
  MarkObjChanged(s, item);
  b = Bond(s, item);
  // The old type must be kept before the template overwrites it. The order sums follow from the
  // difference, and the valence check comes after both.
  int32_t old = SkBondType(b);
  SkCopyBondAttrs(b, tpl);
  AdjustBondOrderSums(s, item, old, SkBondType(Bond(s, item)));
  CheckBondAtomsValence(s, item);
  return 1;
}
