// Bond retyping with the atoms' order sums, reversal and attribute
// templates.
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The low digit of the descriptor sets the order and the stereo digit above it adds nothing: 0x11
// counts 1 as plain 1 does, 0x32 counts 2. Type 0 adds nothing, and types 4 to 8 count as one.
TEST(BondRecord, TypesAddTheirOrderToBothAtoms) {
  struct Case {
    int32_t descriptor, order;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {0x11, 1}, {0x32, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.descriptor);
    SketchHolder s(NewSketch(4));
    int32_t a = AddAtomObj(s, {0, 0}), b = AddAtomObj(s, {240, 0});
    AddBondObj(s, c.descriptor, a, b);
    EXPECT_EQ(AtomRec(s, a)->orderSum, c.order);
    EXPECT_EQ(AtomRec(s, b)->orderSum, c.order);
  }
}

// Hash spacing (20 when unset) and a wedge's width are scaled with half
// added and truncated; the bond's font follows the factor.
TEST(BondRecord, ScalingTheStyleRoundsTheSpacingsAndScalesTheFont) {
  // A bond without a font of its own has index 0 and is measured by the default font, so the size
  // can be compared before and after scaling.
  auto fontSize = [](Sketch* s, int32_t i) {
    FontSpec f{};
    int32_t index = GetObjFontIndex(s, i);
    if (index == 0 || !GetTableFont(index, &f)) GetDefaultFontSpec(&f);
    return f.fontSize;
  };
  struct Case {
    int32_t descriptor, hash, spacing;
    double factor;
    int32_t hashAfter, spacingAfter;
  } cases[] = {
      {0x61, 0, 25, 1.5, 30, 38},   // down: 20 x 1.5; wedge 37.5 + 0.5
      {0x11, 30, 25, 0.5, 15, 13},  // up: 12.5 + 0.5
      {0x02, 30, 18, 2.0, 60, 18},  // double: no wedge width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.descriptor);
    SketchHolder s(NewSketch(4));
    int32_t a = AddAtomObj(s, {0, 0}), b = AddAtomObj(s, {240, 0});
    int32_t bond = AddBondObj(s, c.descriptor, a, b);
    BondRec(s, bond)->hashSpacing = c.hash;
    BondRec(s, bond)->spacing = c.spacing;
    int32_t size = fontSize(s, bond);
    ScaleBondStyle(s, bond, c.factor);
    EXPECT_EQ(BondRec(s, bond)->hashSpacing, c.hashAfter);
    EXPECT_EQ(BondRec(s, bond)->spacing, c.spacingAfter);
    // Unlike the spacings, the font size is truncated without adding a half.
    EXPECT_EQ(fontSize(s, bond), static_cast<int32_t>(size * c.factor));
  }
}

// 0x102 is a double bond with the alternate bit. Retyping takes the old order off both atoms
// before adding the new one, so the sums fall from 2 to 1, and the bit survives although the new
// descriptor lacks it. That is why the plain 0x11 then gives an alternate up bond.
TEST(BondRecord, RetypingKeepsAltStereoAndAdjustsSums) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddAtomObj(s, {0, 0}), b = AddAtomObj(s, {240, 0});
  int32_t bond = AddBondObj(s, 0x102, a, b);
  ASSERT_NE(BondRec(s, bond)->typeWord & kBondAltStereo, 0u);
  SkSetBondType(s, bond, 1);
  EXPECT_EQ(AtomRec(s, a)->orderSum, 1);
  EXPECT_EQ(AtomRec(s, b)->orderSum, 1);
  EXPECT_NE(BondRec(s, bond)->typeWord & kBondAltStereo, 0u);
  SkSetBondType(s, bond, 0x11);
  EXPECT_EQ(SkIsAltUpBond(s, bond), 1);
  EXPECT_EQ(IsWedgeStyle(BondStyleCode(BondRec(s, bond))), 1);
  EXPECT_EQ(SkGetBondOtherAtom(s, bond, a), b);
  // Ends are numbered from 1; an item that is not an end of the bond, here the bond itself, gives
  // -1.
  EXPECT_EQ(SkGetBondEnd(s, bond, b), 2);
  EXPECT_EQ(SkGetBondEnd(s, bond, bond), -1);
  // A copy by value, since two reversals must bring back every byte of the record.
  SkBond before = *BondRec(s, bond);
  ReverseBond(s, bond);
  EXPECT_EQ(BondRec(s, bond)->atom1, b);
  ReverseBond(s, bond);
  EXPECT_EQ(std::memcmp(&before, BondRec(s, bond), sizeof before), 0);
}

TEST(BondRecord, MergedTemplatesKeepWhatTheBondsShare) {
  SketchHolder s(NewSketch(8));
  int32_t a = AddAtomObj(s, {0, 0}), b = AddAtomObj(s, {240, 0}), c = AddAtomObj(s, {480, 0});
  int32_t up = AddBondObj(s, 0x11, a, b), down = AddBondObj(s, 0x61, b, c);
  SkBond t{};
  SkGetBondAttrs(BondRec(s, up), &t);
  EXPECT_EQ(SkBondAttrMask(&t), 0xFFFFu);
  // Both bonds are single but their stereo differs, so the type stays, the stereo drops to 0 and
  // the shared type and stereo bit leaves the mask.
  SkMergeBondAttrs(BondRec(s, down), &t);
  EXPECT_EQ(SkBondType(&t), 1);
  EXPECT_EQ(SkBondStereo(&t), 0);
  EXPECT_EQ(SkBondAttrMask(&t) & kBondAttrTypeStereo, 0u);
  SkBond u{};
  SkGetBondAttrs(BondRec(s, up), &u);
  // Changed after the template was taken, so the merge differs in spacing alone. A spacing that is
  // not shared is marked by -1, while the mask keeps its type bit.
  BondRec(s, up)->spacing = 40;
  SkMergeBondAttrs(BondRec(s, up), &u);
  EXPECT_EQ(u.spacing, -1);
  EXPECT_NE(SkBondAttrMask(&u) & kBondAttrTypeStereo, 0u);
  // Applying a template of a double bond with its mask retypes the bond.
  SkBond d{};
  d.typeWord = 2u << kBondShiftType;
  d.ringClosure = static_cast<int32_t>(kBondAttrTypeStereo);
  d.spacing = 18;
  d.hashSpacing = 30;
  SkCopyBondAttrs(BondRec(s, down), &d);
  EXPECT_EQ(SkBondType(BondRec(s, down)), 2);
  // The down stereo goes with the old type, as the template's type word holds none.
  EXPECT_EQ(SkBondStereo(BondRec(s, down)), 0);
}

}  // namespace
