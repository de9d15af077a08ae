// The label style copied between atoms, also of two sketches, and the star
// atom.
#include "sketch/chem/records/atom_access.h"

#include "sketch/model/obj_accessors.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Source values are chosen to differ from a new atom's, so a match proves a copy. The oxygen and
// S-group 4 are the counter-check: the target keeps carbon and index -1.
TEST(AtomLabelStyle, CopiesStyleAcrossSketchesAndLeavesChemistry) {
  SketchHolder from(NewSketch(16));
  SketchHolder to(NewSketch(16));
  int32_t src = AddAtomObj(from, {0, 0});
  int32_t dst = AddAtomObj(to, {0, 0});
  SkAtom* a = AtomRec(from, src);
  a->attachLen = 222;
  a->numSize = 9;
  a->dotWidth = 41;
  a->element = 8;
  a->hdr.penWidth = 3;
  a->hdr.penColor = 0x123456;
  a->sgroupIndex = 4;
  SetObjFontIndex(from, src, 2);
  CopyAtomLabelStyle(to, dst, from, src);
  SkAtom* d = AtomRec(to, dst);
  EXPECT_EQ(d->attachLen, 222);
  EXPECT_EQ(d->numSize, 9);
  EXPECT_EQ(d->dotWidth, 41);
  EXPECT_EQ(d->hdr.penWidth, 3);
  EXPECT_EQ(d->hdr.penColor, 0x123456u);
  // The font is compared through its getter on both sides, since each sketch is asked about its
  // own object.
  EXPECT_EQ(GetObjFontIndex(to, dst), GetObjFontIndex(from, src));
  EXPECT_EQ(d->element, kElemCarbon);
  EXPECT_EQ(d->sgroupIndex, -1);  // only the display copy takes the S-group
}

// Here both atoms share one sketch, and the S-group index 7 travels along with the style.
TEST(AtomLabelStyle, DisplayCopyAddsTheSgroupIndexAndIgnoresNonAtoms) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> atoms = AddChain(s, 2);
  AtomRec(s, atoms[0])->sgroupIndex = 7;
  AtomRec(s, atoms[0])->dotWidth = 55;
  CopyAtomDisplayAttrs(s, atoms[1], atoms[0]);
  EXPECT_EQ(AtomRec(s, atoms[1])->sgroupIndex, 7);
  EXPECT_EQ(AtomRec(s, atoms[1])->dotWidth, 55);
  int32_t bond = SkGetBondBetweenAtoms(s, atoms[0], atoms[1]);
  CopyAtomLabelStyle(s, bond, s, atoms[0]);  // a bond is left alone
  // Index 99 is past the last item. A source that does not exist leaves the target's earlier value
  // of 55 in place.
  CopyAtomLabelStyle(s, atoms[1], s, 99);
  EXPECT_EQ(AtomRec(s, atoms[1])->dotWidth, 55);
}

TEST(AtomLabelStyle, StarAtom) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> atoms = AddChain(s, 2);
  SkMakeStarAtom(s, atoms[0]);
  EXPECT_EQ(AtomRec(s, atoms[0])->element, kElemStar);
  int32_t bond = SkGetBondBetweenAtoms(s, atoms[0], atoms[1]);
  // The bond's first end is noted beforehand, because the same index is then passed where an atom
  // is expected.
  int32_t before = BondRec(s, bond)->atom1;
  SkMakeStarAtom(s, bond);  // no atom: nothing written into the bond
  EXPECT_EQ(BondRec(s, bond)->atom1, before);
  // A negative index must also be accepted without effect.
  SkMakeStarAtom(s, -1);
}

}  // namespace
