// Basis lists under renumbering and fusing, colour codes and the basis
// check of outside input.
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/reindex.h"
#include "sketch/query3d/feature3d_check.h"
#include "sketch/query3d/tests/query3d_test_support.h"
#include "sketch/tools/draw_colors.h"

#include <gtest/gtest.h>

namespace {

using query3d_test::Feature;
using query3d_test::ItemsOfType;

// Deletes the items and compacts the sketch as an edit would.
void DeleteAndCompact(Sketch* s, const std::vector<int32_t>& items) {
  for (int32_t i : items) DeleteObj(s, i);
  CompactSketch(s, 1);
}

TEST(Feature3DBasis, DeletingBasisObjectsShrinksOrDeletesFeatures) {
  struct Case {
    const char* name;
    int32_t type;
    std::vector<int32_t> basis;  // atom numbers 0..5
    std::vector<int32_t> deleted;
    int32_t left;  // basis entries left, -1 when the feature is gone
  };
  const Case cases[] = {
      {"centroid loses one of three", kObj3DCentroid, {0, 1, 2}, {1}, 2},
      {"centroid loses two of three", kObj3DCentroid, {0, 1, 2}, {0, 1}, -1},
      {"line of three loses one", kObj3DLine, {0, 1, 2}, {2}, 2},
      {"plane of four loses one", kObj3DPlanePoint, {0, 1, 2, 3}, {3}, 3},
      {"plane of three loses one", kObj3DPlanePoint, {0, 1, 2}, {0}, -1},
      {"sphere loses an excluded atom", 63, {2, 4, 5}, {4}, 2},
      {"sphere loses its centre", 63, {2, 4, 5}, {2}, -1},
      {"distance loses a point", 56, {0, 1}, {1}, -1},
  };
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(16));
    auto atoms = AddChain(s, 6);
    std::vector<int32_t> basis;
    for (int32_t k : c.basis) basis.push_back(atoms[static_cast<size_t>(k)]);
    int32_t f = Feature(s, c.type, basis);
    ASSERT_GE(f, 0) << c.name;
    std::vector<int32_t> gone;
    for (int32_t k : c.deleted) gone.push_back(atoms[static_cast<size_t>(k)]);
    DeleteAndCompact(s, gone);
    auto left = ItemsOfType(s, c.type);
    if (c.left < 0) {
      EXPECT_TRUE(left.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(left.size(), 1u) << c.name;
    std::vector<int32_t> list = Get3DBasisList(s, left[0]);
    ASSERT_EQ(static_cast<int32_t>(list.size()), c.left) << c.name;
    for (int32_t e : list) EXPECT_EQ(SkType(s, e), kObjAtom) << c.name;
  }
}

TEST(Feature3DBasis, DeletingThePlaneUnderANormalDeletesTheNormalAndWhatRestsOnIt) {
  SketchHolder s(NewSketch(16));
  auto a = AddChain(s, 4);
  int32_t plane = Feature(s, kObj3DPlanePoint, {a[0], a[1], a[2]});
  int32_t normal = Feature(s, kObj3DNormal, {plane, a[3]});
  ASSERT_GE(Feature(s, 50, {normal, a[3]}), 0);
  ASSERT_GE(normal, 0);
  DeleteAndCompact(s, {plane});
  EXPECT_TRUE(ItemsOfType(s, kObj3DNormal).empty());
  EXPECT_TRUE(ItemsOfType(s, 50).empty());
  EXPECT_EQ(ItemsOfType(s, kObjAtom).size(), 4u);
}

TEST(Feature3DBasis, FusingAtomsOfOneList) {
  SketchHolder s(NewSketch(16));
  auto a = AddChain(s, 4);
  int32_t line = Feature(s, kObj3DLine, {a[0], a[1], a[2]});
  int32_t dist = Feature(s, 56, {a[0], a[1]});
  int32_t other = Feature(s, 56, {a[2], a[3]});
  Replace3DBasisObject(s, a[1], a[0]);
  EXPECT_EQ(Get3DBasisList(s, line), (std::vector<int32_t>{a[0], a[2]}));
  EXPECT_TRUE(s->items[dist].flags & kItemDeleted);
  // A list without the new atom only names it instead.
  Replace3DBasisObject(s, a[3], a[1]);
  EXPECT_EQ(Get3DBasisList(s, other), (std::vector<int32_t>{a[2], a[1]}));
}

TEST(Feature3DBasis, FusingASphereCentreIntoAListedAtomKeepsItTheCentre) {
  SketchHolder s(NewSketch(16));
  auto a = AddChain(s, 4);
  int32_t sphere = Feature(s, 63, {a[0], a[2], a[3]});
  Replace3DBasisObject(s, a[0], a[3]);
  EXPECT_EQ(Get3DBasisList(s, sphere), (std::vector<int32_t>{a[3], a[2]}));
  // A listed atom fused into the centre just leaves the list.
  Replace3DBasisObject(s, a[2], a[3]);
  EXPECT_EQ(Get3DBasisList(s, sphere), (std::vector<int32_t>{a[3]}));
  EXPECT_FALSE(s->items[sphere].flags & kItemDeleted);
}

TEST(Feature3DBasis, ResidueAndRGroupAtomsCannotCarryFeatures) {
  SketchHolder s(NewSketch(8));
  auto a = AddChain(s, 3);
  SkRec<SkAtom>(s, a[1])->element = kElemResidue;
  SkRec<SkAtom>(s, a[2])->element = kElemRGroup;
  EXPECT_EQ(Is3DBasisCapable(s, a[0]), 1);
  EXPECT_EQ(Is3DBasisCapable(s, a[1]), 0);
  EXPECT_EQ(Is3DBasisCapable(s, a[2]), 0);
  EXPECT_EQ(Check3DBasisKinds(s, 56, {a[0], a[1]}), 0);
}

TEST(Feature3DColours, CodesReadAndWritten) {
  SketchHolder s(NewSketch(8));
  auto a = AddChain(s, 2);
  int32_t f = Feature(s, 56, {a[0], a[1]});
  // Code read -> code written: the codes without an entry of their own
  // come back as the code of the entry they select.
  const int32_t written[17] = {0, 1, 2, 3, 4, 5, 15, 5, 4, 9, 2, 15, 2, 5, 2, 15, 15};
  for (int32_t code = 0; code <= 16; ++code) {
    Set3DColorFromCode(s, f, code);
    EXPECT_EQ(Get3DColorCode(s, f), written[code]) << code;
  }
  Set3DColorFromCode(s, f, 9);
  Set3DColorFromCode(s, f, 17);
  EXPECT_EQ(Get3DColorCode(s, f), 9);
  Get3DSettings().colour = 0;
  Set3DColorFromCode(s, f, 1);
  EXPECT_EQ(Get3DColorCode(s, f), 9);
  Reset3DSettings();
}

// What a new feature takes from its class: the palette colour while the
// colour option is on, the dotted pen while it is off, and the marker
// scale of point features (the average bond length over 1.5 angstroms).
TEST(Feature3DCreation, ClassColourPenAndMarkerScale) {
  struct Case {
    int32_t type;
    int32_t entry;  // palette entry with the colour option on
    bool dotted;    // pen style 2 with the colour option off
    bool marker;    // carries a marker scale
  };
  const Case cases[] = {
      {48, 7, false, true}, {49, 7, false, true}, {50, 7, false, true}, {51, 5, true, false},
      {52, 3, false, false}, {53, 3, false, false}, {54, 7, false, true}, {55, 5, true, false},
      {56, 4, true, false}, {57, 4, true, false}, {58, 4, true, false}, {59, 4, false, false},
      {60, 4, false, false}, {61, 4, false, false}, {62, 4, false, false}, {63, 8, false, false},
      {64, 7, false, false}, {65, 7, true, false},
  };
  for (const Case& c : cases) {
    for (int colour : {1, 0}) {
      SketchHolder s(NewSketch(8));
      auto a = AddChain(s, 3);  // bonds of 240 sketch units (1 angstrom)
      Get3DSettings().colour = colour;
      int32_t f = Feature(s, c.type, {a[0], a[1]});
      ASSERT_GE(f, 0) << c.type;
      auto* r = SkRec<Sk3DObject>(s, f);
      if (colour) {
        EXPECT_EQ(Get3DClassPaletteEntry(c.type), c.entry) << c.type;
        EXPECT_EQ(r->hdr.penColor, GetPaletteColor(c.entry)) << c.type;
      } else {
        EXPECT_EQ(r->hdr.penStyle == 2, c.dotted) << c.type;
      }
      if (c.marker) {
        EXPECT_NEAR(r->markerScale, 240.0 / 360.0, 1e-12) << c.type;
      }
      Reset3DSettings();
    }
  }
}

TEST(Feature3DCheck, WrongKindsShortListsAndLoopsAreDropped) {
  SketchHolder s(NewSketch(24));
  auto a = AddChain(s, 4);
  int32_t good = Feature(s, kObj3DCentroid, {a[0], a[1]});
  int32_t line = Feature(s, kObj3DLine, {a[0], a[1]});
  // Stored lists as a damaged file may hold them.
  int32_t normalOnAtom = Feature(s, kObj3DNormal, {a[0], a[1]});
  int32_t shortLine = Feature(s, kObj3DLine, {a[2]});
  int32_t p = Feature(s, kObj3DCentroid, {a[0], a[1]});
  int32_t q = Feature(s, kObj3DCentroid, {a[2], p});
  Set3DBasis(s, p, 2, q);  // p and q now rest on each other
  int32_t onLoop = Feature(s, 56, {q, a[3]});
  int32_t outside = Feature(s, 56, {a[0], 99});
  int32_t onLine = Feature(s, 57, {line, a[3]});
  EXPECT_EQ(Drop3DFeaturesWithBadBasis(s), 6);
  for (int32_t i : {normalOnAtom, shortLine, p, q, onLoop, outside})
    EXPECT_TRUE(s->items[i].flags & kItemDeleted) << i;
  for (int32_t i : {good, line, onLine}) EXPECT_FALSE(s->items[i].flags & kItemDeleted) << i;
}

}  // namespace
