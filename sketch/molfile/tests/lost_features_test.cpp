// Features a connection table drops: a structure as a molfile reads it
// loses nothing, and each setting that the file has no room for is named
// by its own bit, on the item and in the answer.
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/lost_features.h"
#include "sketch/molfile/tests/molfile_test_support.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/view/molecule_font_table.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using molfile_test::ReadText;

// C1=C2-O3, then a wedge C2-C4 and a hashed C2-C5; bonds are items 5-8.
const char* kFile =
    "base\n\n\n  5  4  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0\n    1.0000    0.0000    0.0000 C   0  0\n"
    "    2.0000    0.0000    0.0000 O   0  0\n    1.0000    1.0000    0.0000 C   0  0\n"
    "    1.0000   -1.0000    0.0000 C   0  0\n"
    "  1  2  2  0\n  2  3  1  0\n  2  4  1  1\n  2  5  1  6\nM  END\n";

// Item indexes count from 0: the five atoms take 0-4 in file order, so bond n of the file is item
// 4 + n, and the wedge, bond 3, is item 7. They hold only while ReadText runs without wrap, which
// would move the structure into a group's child sketch, and an atom added to kFile shifts every
// bond.
constexpr int32_t kDouble = 5, kSingle = 6, kWedge = 7, kHash = 8, kOxygen = 2, kCarbon = 0;

TEST(LostFeatures, AReadStructureLosesNothing) {
  Sketch* s = ReadText(kFile);
  ASSERT_NE(s, nullptr);
  // A zero third argument sets no selection filter, so the structure is checked whole.
  EXPECT_EQ(CollectLostFeatures(s, 0, 0), 0u);
  DisposeSketch(s);
}

// Each case makes one change to a freshly read sketch and returns the item it touched; one loop
// then checks the returned mask, that item's mark word and the mark words of the other items.
TEST(LostFeatures, EachSettingNamesItsBit) {
  struct Case {
    const char* name;
    std::function<int32_t(Sketch*)> change;  // the changed item
    uint32_t bit;  // as written: the check's format mask reads these very bits
  } cases[] = {
      {"hydrogen dots", [](Sketch* s) { SkAtomSetField(&SkAtomItem(s, kOxygen)->flags, kAtomShiftHPos, 0xF, 5); return kOxygen; }, 0x1},
      {"bond colour", [](Sketch* s) { SkRec<SkBond>(s, kSingle)->hdr.penColor ^= 0xFF; return kSingle; }, 0x2},
      {"rectangle", [](Sketch* s) { return AddRectObj(s, {0, 0, 100, 100}); }, 0x4},
      {"bond width", [](Sketch* s) { SkRec<SkBond>(s, kSingle)->hdr.penWidth += 7; return kSingle; }, 0x10},
      {"hydrogen labels", [](Sketch* s) {
         SkAtom* a = SkAtomItem(s, kOxygen);
         // Adding 1 modulo 4 gives a value unlike the one read, whatever that was: 0 becomes 1,
         // and 3 wraps to 0 without leaving the two-bit field.
         SkAtomSetField(&a->flags, kAtomShiftHShow, 3, (SkAtomField(a->flags, kAtomShiftHShow, 3) + 1) & 3);
         return kOxygen; }, 0x80},
      {"atom number", [](Sketch* s) { SkAtomItem(s, kOxygen)->flags ^= kAtomShowNumber; return kOxygen; }, 0x100},
      {"atom value", [](Sketch* s) { SkAtomItem(s, kOxygen)->flags ^= kAtomShowValue; return kOxygen; }, 0x400},
      {"carbon label", [](Sketch* s) { SkAtomItem(s, kCarbon)->flags ^= kAtomShowCarbon; return kCarbon; }, 0x1000},
      {"alternate stereo", [](Sketch* s) { SkRec<SkBond>(s, kSingle)->typeWord |= kBondAltStereo; return kSingle; }, 0x2000},
      {"crossed", [](Sketch* s) { SkRec<SkBond>(s, kSingle)->displayWord |= kBondCrossed; return kSingle; }, 0x4000},
      {"wedge width", [](Sketch* s) { SkRec<SkBond>(s, kWedge)->spacing = 40; return kWedge; }, 0x8000},
      {"double spacing", [](Sketch* s) { SkRec<SkBond>(s, kDouble)->spacing = 30; return kDouble; }, 0x8000},
      {"double side", [](Sketch* s) { SkRec<SkBond>(s, kDouble)->displayWord |= 1u << kBondShiftDblSide; return kDouble; }, 0x10000},
      {"hash spacing", [](Sketch* s) { SkRec<SkBond>(s, kHash)->hashSpacing = 45; return kHash; }, 0x40000},
      {"arrow head", [](Sketch* s) {
         // Beside a standard head whose word holds more than the style.
         SkRect r{0, 0, 300, 40};
         // The word is 0x104: style 4, the standard head, plus a higher bit. This arrow is not the
         // returned item, so the loop below demands that it stays unmarked, which fails if the
         // whole word is compared with 4.
         SkHeader(s, AddRxnArrowObj(s, -1, -1, &r))->arrowWord = 0x100u | 4u;
         int32_t other = AddRxnArrowObj(s, -1, -1, &r);
         SkHeader(s, other)->arrowWord = 3u;
         return other; }, 0x40},
      {"arrow head 5, one bit from the standard", [](Sketch* s) {
         SkRect r{0, 0, 300, 40};
         int32_t other = AddRxnArrowObj(s, -1, -1, &r);
         // 5 is binary 101 and the standard 4 is 100, so a check that only asks whether the 4 bit
         // is set would take this head for the standard one.
         SkHeader(s, other)->arrowWord = 5u;
         return other; }, 0x40},
  };
  for (const Case& c : cases) {
    // A new read for each case keeps one change from showing up in the next.
    Sketch* s = ReadText(kFile);
    ASSERT_NE(s, nullptr);
    int32_t item = c.change(s);
    // The cases that add an object return its new index, and a negative one must not reach
    // SkHeader below.
    ASSERT_GE(item, 0) << c.name;
    // One call yields both results under test: the combined mask it returns and the bits it leaves
    // in markWords[1] of the items.
    uint32_t mask = CollectLostFeatures(s, 0, 0);
    EXPECT_EQ(mask & c.bit, c.bit) << c.name;
    // The changed item carries that bit alone: a bit shared with another
    // setting would name a feature the item never lost.
    EXPECT_EQ(SkHeader(s, item)->markWords[1], c.bit) << c.name;
    // Only the changed item carries it.
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (i != item) {
        // Just this case's bit is tested here, and itemCount is read after the change, so added
        // objects such as the first arrow are covered too.
        EXPECT_EQ(SkHeader(s, i)->markWords[1] & c.bit, 0u) << c.name << " item " << i;
      }
    DisposeSketch(s);
  }
}

TEST(LostFeatures, TheFilterLeavesOtherItemsOut) {
  Sketch* s = ReadText(kFile);
  ASSERT_NE(s, nullptr);
  SkRec<SkBond>(s, kSingle)->displayWord |= kBondCrossed;
  // Selection flags left by the read or the setup would decide the result, so all are cleared; the
  // crossed bond is then present but filtered out.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  EXPECT_EQ(CollectLostFeatures(s, 0, kItemSelected), 0u);
  s->items[kSingle].flags |= kItemSelected;
  // The same sketch is collected again with just the crossed bond selected, and the exact
  // comparison shows that nothing else gets in.
  EXPECT_EQ(CollectLostFeatures(s, 0, kItemSelected), kLostCrossed);
  DisposeSketch(s);
}

TEST(LostFeatures, OnlyALabelled3DFeatureLosesItsFont) {
  struct Case {
    const char* name;
    const char* label;
    bool otherFont;
    uint32_t lost;
  } cases[] = {
      {"labelled, other font", "c1", true, kLostFont},
      {"unlabelled, other font", "", true, 0},
      {"labelled, default font", "c1", false, 0},
  };
  for (const Case& c : cases) {
    Sketch* s = ReadText(kFile);
    ASSERT_NE(s, nullptr);
    QELGlobalHandle basis = Make3DBasisHandle({0, 1, 2});
    int32_t centroid = New3DObject(s, kObj3DCentroid, basis, 3);
    ASSERT_GE(centroid, 0) << c.name;
    Set3DName(s, centroid, c.label);
    // The index after the default's merely has to differ from it; the test adds no font of its own
    // there.
    SetObjFontIndex(s, centroid, c.otherFont ? AddDefaultFont() + 1 : AddDefaultFont());
    // Masking with kLostFont keeps the test to the font, whatever other bits a centroid may bring.
    EXPECT_EQ(CollectLostFeatures(s, 0, 0) & kLostFont, c.lost) << c.name;
    EXPECT_EQ(SkHeader(s, centroid)->markWords[1] & kLostFont, c.lost) << c.name;
    DisposeSketch(s);
  }
}

}  // namespace
