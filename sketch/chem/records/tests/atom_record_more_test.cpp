/*
 * Exercises the atom record itself: its coordinates in sketch, molfile and file form, its element
 * list, and its alias and value text. The coordinate cases need real sketch objects, while the
 * list and text cases work on a bare zeroed record and free its blocks themselves at the end.
 */
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_factory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Holder {
  Sketch* s = NewSketch(0);
  ~Holder() { DisposeSketch(s); }
};

// Reads the members by position, which counts from 1.
std::vector<int32_t> Members(const SkAtom* a) {
  std::vector<int32_t> v;
  for (int32_t k = 1; k <= SkGetAtomRecListCount(a); ++k) v.push_back(SkGetAtomRecListElement(a, k));
  return v;
}

// The molfile y axis points up and the sketch's points down, so y changes sign. Depth is only
// scaled: 0.5 * 240 = 120. The way back is compared with a tolerance rather than exactly.
TEST(AtomRecord, MolfileUnitsRoundTrip) {
  Holder h;
  int32_t a = AddAtomObj(h.s, {0, 0});
  const double v[3] = {1.5, -2.25, 0.5};
  SkSetAtomMolfileXYZ(h.s, a, v);
  double p[3];
  SkGetAtomXYZ(h.s, a, p);
  EXPECT_DOUBLE_EQ(p[0], 1800);  // (1.5 + 6) * 240
  EXPECT_DOUBLE_EQ(p[1], 1500);  // (4 + 2.25) * 240
  EXPECT_DOUBLE_EQ(p[2], 120);
  double back[3];
  SkGetAtomMolfileXYZ(back, h.s, a);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], v[k], 1e-4);
  int32_t b = AddAtomObj(h.s, {0, 0});
  SkCopyAtomZ(h.s, b, a);
  SkGetAtomXYZ(h.s, b, p);
  EXPECT_DOUBLE_EQ(p[2], 120);
  EXPECT_EQ(SkHasNonZeroZ(h.s), 1);
}

// File coordinates are kept apart from the sketch position. The new atom gets the anchor's values
// plus the sketch offset between the two: 240 right is 1 unit, and -480 in sketch y is 2 units up.
TEST(AtomRecord, PlacedModelAtomTakesTheAnchorsFileCoordinates) {
  Holder h;
  int32_t anchor = AddAtomObj(h.s, {0, 0});
  int32_t added = AddAtomObj(h.s, {240, -480});
  const double file[3] = {1, 2, 3};
  SkSetAtomFileXYZ(h.s, anchor, file);
  SkPlaceAtomFileXYZ(h.s, added, anchor);
  double out[3];
  SkGetAtomFileXYZ(h.s, added, out);
  EXPECT_NEAR(out[0], 2, 1e-9);  // one molfile unit right
  EXPECT_NEAR(out[1], 4, 1e-9);  // two up
  EXPECT_NEAR(out[2], 3, 1e-9);  // z of the anchor
}

// A search gives the position, or 0 when the element is missing, and adding a member twice is
// refused with 0. Removing takes a position, not an element: position 3 drops the 8, and the rest
// close up in order. Positions 0 and 6 lie outside the five that remain and do nothing.
TEST(AtomRecord, ListMembersFoundAndRemoved) {
  SkAtom a{};
  EXPECT_EQ(SkFindAtomRecListElement(&a, 6), 0);
  SkRemoveAtomRecListElement(&a, 1);  // no block: nothing
  ASSERT_EQ(SkNewAtomRecList(&a), 1);
  for (int32_t e : {6, 7, 8, 9, 15, 16}) EXPECT_EQ(SkAddAtomRecListElement(&a, e), 1);
  EXPECT_EQ(SkAddAtomRecListElement(&a, 8), 0);
  EXPECT_EQ(SkFindAtomRecListElement(&a, 8), 3);
  SkRemoveAtomRecListElement(&a, 3);
  EXPECT_EQ(Members(&a), (std::vector<int32_t>{6, 7, 9, 15, 16}));
  SkRemoveAtomRecListElement(&a, 0);
  SkRemoveAtomRecListElement(&a, 6);
  EXPECT_EQ(SkGetAtomRecListCount(&a), 5);
  SkRemoveAtomRecListElement(&a, 5);
  EXPECT_EQ(Members(&a), (std::vector<int32_t>{6, 7, 9, 15}));
  ASSERT_EQ(SkNewAtomRecList(&a), 1);  // replaces the old block
  EXPECT_EQ(SkGetAtomRecListCount(&a), 0);
  SkFreeAtomList(&a);
}

// Only the upper-case word, with blanks around it ignored, sets the flag. It stores no text, yet
// reads back as "BLANK". In lower case it is an ordinary alias, and setting it clears the flag
// again.
TEST(AtomRecord, RecordAliasAndValueText) {
  SkAtom a{};
  SkSetAtomRecAlias(&a, " BLANK ");
  EXPECT_NE(a.flags & kAtomBlankAlias, 0u);
  EXPECT_EQ(a.alias, 0u);
  char buf[16];
  EXPECT_EQ(SkGetAtomRecAlias(&a, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "BLANK");
  SkSetAtomRecAlias(&a, "blank");
  EXPECT_EQ(a.flags & kAtomBlankAlias, 0u);
  EXPECT_EQ(SkGetAtomRecAlias(&a, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "blank");
  SkSetAtomRecValueText(&a, "12.5");
  EXPECT_NE(a.value, 0u);
  SkClearAtomAlias(&a);
  SkFreeAtomValueText(&a);
  EXPECT_EQ(a.alias, 0u);
}

}  // namespace
