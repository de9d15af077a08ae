// What a connection table drops: every item is compared with what a
// freshly read structure would have (the current attributes, the default
// atom, the default font and the standard bond spacings).
#include "sketch/molfile/lost_features.h"

#include "sketch/chem/perception/inspector_checks.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/sketch.h"
#include "sketch/query3d/layout3d.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/default_atom.h"
#include "sketch/view/molecule_font_table.h"

namespace {

// Walks a sketch tree and gathers a bit mask of the features that differ from a set of reference
// values. CollectLostFeatures fetches the references once; Walk recurses through molecule groups
// and sends other items to ItemBits, which picks the comparison by item type. Each live item's own
// bits are stored on it as kRuleFormat check flags, while the union travels back up to the caller.
constexpr int32_t kStereoUp = 1, kStereoEither = 4, kStereoDown = 6;
constexpr int32_t kBondSingle = 1, kBondAny = 8;
constexpr int32_t kWedgeSpacing = 25, kLineSpacing = 18, kHashSpacing = 30;
constexpr uint32_t kArrowStyleMask = 0xFF;
constexpr uint32_t kArrowStyleStandard = 4;

// Filled once per collection and passed down by const reference, so every level compares against
// the same values. The atom may be null; the comparisons with the default atom are then skipped.
struct Reference {
  ObjectAttributes attrs;
  const SkAtom* atom;
  int32_t font;
};

bool Live(Sketch* s, int32_t i) { return s->items[i].rec && !(s->items[i].flags & kItemDeleted); }

// An item whose font is neither the default nor unset (index 0, the
// system font, which a read structure's items may carry).
bool OtherFont(Sketch* s, int32_t i, const Reference& ref) {
  int32_t f = GetObjFontIndex(s, i);
  return f != 0 && f != ref.font;
}

// Colour is compared for every caller; width and style only on request, so an item type for which
// they should not count passes false.
uint32_t PenBits(const SkObjHeader* h, const Reference& ref, bool width, bool style) {
  uint32_t bits = 0;
  if (h->penColor != ref.attrs.penColor) bits |= kLostPenColor;
  if (width && h->penWidth != ref.attrs.penWidth) bits |= kLostPenWidth;
  if (style && h->penStyle != ref.attrs.penStyle) bits |= kLostLineStyle;
  return bits;
}

uint32_t AtomBits(Sketch* s, int32_t i, const Reference& ref) {
  const SkAtom* a = SkRec<SkAtom>(s, i);
  if (a->element == kElemResidue) return 0;
  uint32_t bits = 0;
  uint32_t hPos = SkAtomField(a->flags, kAtomShiftHPos, 0xF);
  if (hPos == 5 || hPos == 6) bits |= kLostHydrogenDots;
  // Colour and font matter only where a label is drawn; an atom without one has nothing to show
  // them on.
  if (IsAtomLabelShown(s, i)) {
    if (a->hdr.penColor != ref.attrs.penColor) bits |= kLostPenColor;
    if (OtherFont(s, i, ref)) bits |= kLostFont;
  }
  if (ref.atom) {
    const SkAtom* d = ref.atom;
    if (SkAtomField(a->flags, kAtomShiftHShow, 3) != SkAtomField(d->flags, kAtomShiftHShow, 3))
      bits |= kLostHydrogenDisplay;
    // XOR leaves a bit set only where atom and default disagree, so showing a number the default
    // hides and hiding one it shows both count.
    if ((a->flags ^ d->flags) & kAtomShowNumber) bits |= kLostNumberDisplay;
    if ((a->flags ^ d->flags) & kAtomShowValue) bits |= kLostValueDisplay;
    if (a->element == 6) {
      bool same = ((a->flags ^ d->flags) & kAtomShowCarbon) == 0;
      if (a->bondCount > 0 ? same : !same) bits |= kLostCarbonDisplay;
    }
  }
  return bits;
}

uint32_t BondBits(Sketch* s, int32_t i, const Reference& ref) {
  const SkBond* b = SkRec<SkBond>(s, i);
  uint32_t bits = PenBits(&b->hdr, ref, true, false);
  int32_t type = SkBondType(b), stereo = SkBondStereo(b);
  // The bond's font counts only when its reaction centre value is nonzero.
  if (SkBondRxnCenter(b) != 0 && OtherFont(s, i, ref)) bits |= kLostFont;
  if (b->typeWord & kBondAltStereo) bits |= kLostAltStereo;
  if (b->displayWord & kBondCrossed) bits |= kLostCrossed;
  // The expected spacing depends on the kind of bond. A single bond with stereo 1, 4 or 6 is held
  // to 25, so spacing 18 is reported there, while a double bond with 18 is not. Plain single bonds
  // and type 8 are not checked for spacing at all.
  bool stereoSingle = type == kBondSingle && (stereo == kStereoUp || stereo == kStereoEither || stereo == kStereoDown);
  if (stereoSingle && b->spacing != kWedgeSpacing) bits |= kLostBondSpacing;
  bool plain = type == kBondSingle && stereo == 0;
  if (!plain && type != kBondAny && !stereoSingle && b->spacing != kLineSpacing) bits |= kLostBondSpacing;
  if (type == 2 && stereo == 0 && SkAtomField(b->displayWord, kBondShiftDblSide, 3) != 0) bits |= kLostDoubleSide;
  if (type == kBondSingle && stereo == kStereoDown && b->hashSpacing != kHashSpacing) bits |= kLostHashSpacing;
  return bits;
}

uint32_t ItemBits(Sketch* s, int32_t i, int32_t type, const Reference& ref) {
  const SkObjHeader* h = SkHeader(s, i);
  switch (type) {
    case kObjAtom:
      return AtomBits(s, i, ref);
    case kObjBond:
      return BondBits(s, i, ref);
    case kObjRxnArrow: {
      uint32_t bits = PenBits(h, ref, true, true);
      // Only the low byte holds the style compared here: 0x0104 masks to 4 and counts as standard,
      // whatever the higher bits say.
      if ((h->arrowWord & kArrowStyleMask) != kArrowStyleStandard) bits |= kLostArrowStyle;
      return bits;
    }
    case kObjRxnPlus:
      return PenBits(h, ref, true, true);
    case kObjRGroupLabel: case kObjChiral: case kObjRLogic:
      return PenBits(h, ref, false, false) | (OtherFont(s, i, ref) ? kLostFont : 0);
    case kObjRect: case kObjRoundRect: case kObjBracketRect: case kObjLine: case kObjPolygon:
    case kObjEllipse: case kObjArc: case kObjSpline: case kObjCircArc: case kObjSmoothSpline:
    case kObjMeta: case kObjOle:
      return kLostGraphics;
    case kObjText:
      // A plus sign of a reaction is no graphic; its pen is.
      return IsTextPlusSign(s, i) ? PenBits(h, ref, true, true) : kLostGraphics;
    default:
      break;
  }
  if (Is3DType(type)) {
    uint32_t bits = PenBits(h, ref, true, false);
    if (type == kObj3DNormal && (h->arrowWord & kArrowStyleMask) != kArrowStyleStandard) bits |= kLostArrowStyle;
    // Only a feature that shows a label has a font to lose.
    char name[32], value[64];
    Format3DLabelTexts(s, i, name, value);
    if ((name[0] || value[0]) && OtherFont(s, i, ref)) bits |= kLostFont;
    return bits;
  }
  return 0;
}

uint32_t Walk(Sketch* s, int reaction, uint32_t filter, const Reference& ref) {
  uint32_t mask = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    int32_t t = s->items[i].type;
    bool passes = SkPassesFilter(s->items[i].flags, filter);
    uint32_t own = 0;
    if (Sketch* c = GetObjChildSketch(s, i)) {
      if (t == kObjMolGroup) {
        // A group's contents are walked even when the group itself fails the filter, since each
        // item inside is tested on its own flags. Their bits join the mask but not the group's own
        // flags.
        mask |= Walk(c, reaction, filter, ref);
        if (!reaction && passes && GetMolType(s, i) == kMolTypeNesting) own |= kLostGrouping;
      } else if (passes) {
        // Any other container counts as graphics as a whole and is not descended into.
        own |= kLostGraphics;
      }
    } else if (passes) {
      own = ItemBits(s, i, t, ref);
    }
    // Runs for items outside the filter too, with zero bits, so the call must stay outside the
    // passes test.
    SetObjCheckFlags(s, i, kRuleFormat, own);
    mask |= own;
  }
  return mask;
}

}  // namespace

uint32_t CollectLostFeatures(Sketch* s, int reaction, uint32_t filter) {
  if (!s) return 0;
  Reference ref;
  GetCurrentAttributes(&ref.attrs);
  ref.atom = GetDefaultAtom();
  ref.font = AddDefaultFont();
  return Walk(s, reaction, filter, ref);
}

