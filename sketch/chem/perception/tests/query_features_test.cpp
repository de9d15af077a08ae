// Query-feature counts of drawn structures.
#include "sketch/chem/perception/query_features.h"
#include "sketch/chem/perception/tests/molecule_builder.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(QueryFeatures, AtomAndBondFeatures) {
  struct Case {
    const char* name;
    void (*build)(Sketch*);
    int16_t all;      // count all, with stereo care
    int16_t first;    // stop at the first
    int16_t noCare;   // count all, without stereo care
  };
  const Case cases[] = {
      {"plain molecule", [](Sketch* s) { BuildMolecule(s, {6, 6, 8}, {{0, 1, 1}, {1, 2, 1}}); }, 0, 0, 0},
      {"three query atoms", [](Sketch* s) { BuildMolecule(s, {kElemQ, kElemA, kElemList}, {{0, 1, 1}, {1, 2, 1}}); },
       3, 1, 3},
      {"aromatic bond", [](Sketch* s) { BuildMolecule(s, {6, 6}, {{0, 1, 4}}); }, 1, 1, 1},
      {"star and lone pair are no queries", [](Sketch* s) { BuildMolecule(s, {kElemStar, kElemLonePair}, {}); },
       0, 0, 0},
      {"stereo care on an atom", [](Sketch* s) {
         AtomRec(s, BuildMolecule(s, {6}, {})[0])->flags |= kAtomStereoCare;
       }, 1, 1, 0},
      {"several checks on one atom", [](Sketch* s) {
         SkAtom* a = AtomRec(s, BuildMolecule(s, {6}, {})[0]);
         a->flags |= kAtomH0 | kAtomUnsat;
         a->rbcount = 2;
         a->substcount = 1;
       }, 4, 1, 4},
      {"ring topology and stereo care on a bond", [](Sketch* s) {
         BuildMolecule(s, {6, 6}, {{0, 1, 1}});
         for (int32_t i = 0; i < s->itemCount; ++i)
           if (s->items[i].type == kObjBond) BondRec(s, i)->typeWord |= (1u << 24) | (1u << 31);
       }, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchHolder s(NewSketch(16));
    c.build(s);
    EXPECT_EQ(CountQueryFeatures(s, 1, 0, 1), c.all);
    EXPECT_EQ(CountQueryFeatures(s, 1, 0, 0), c.first);
    EXPECT_EQ(CountQueryFeatures(s, 0, 0, 1), c.noCare);
    EXPECT_EQ(CountAtomQueryFeatures(s, 1, 0, 1) + CountBondQueryFeatures(s, 1, 0, 1), c.all);
  }
}

TEST(QueryFeatures, SgroupsAndRGroups) {
  SketchHolder s(NewSketch(16));
  BuildMolecule(s, {6, kElemRGroup}, {{0, 1, 1}});
  int32_t sru = AddSgroupObj(s);
  SkSetSgroupType(s, sru, 3);
  EXPECT_EQ(CountQueryFeatures(s, 0, 0, 1), 1);  // the R# atom; an SRU is no query
  int32_t link = AddSgroupObj(s);
  SkSetSgroupType(s, link, kSgroupLinkNode);
  int32_t any = AddSgroupObj(s);
  SkSetSgroupType(s, any, 18);
  EXPECT_EQ(CountQueryFeatures(s, 0, 0, 1), 3);
  // An R-group identifier makes the answer 1 at once.
  AddRGroupLabelObj(s, 1, -1);
  EXPECT_EQ(CountQueryFeatures(s, 0, 0, 1), 1);
  EXPECT_EQ(CountAtomQueryFeatures(s, 0, 0, 1), 1);
}

TEST(QueryFeatures, FeaturesInsideGroupsAndTheSelection) {
  SketchHolder s(NewSketch(16));
  Sketch* child = NewSketch(8);
  BuildMolecule(child, {6, kElemQ}, {{0, 1, 1}});
  int32_t group = AddChildSketchObj(s, child);
  ASSERT_GE(group, 0);
  BuildMolecule(s, {6}, {}, 2000);
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  EXPECT_EQ(CountQueryFeatures(s, 0, 0, 1), 1);
  EXPECT_NE(SkHeader(s, group)->markWords[0] & kMarkQueryInGroup, 0u);
  // The selection holds only the plain carbon.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjAtom) s->items[i].flags |= kItemSelected;
  EXPECT_EQ(CountQueryFeatures(s, 0, kItemSelected, 1), 0);
  EXPECT_EQ(CountQueryFeatures(s, 0, kFilterUnselected, 1), 1);
}

TEST(QueryFeatures, ThreeDFeatureInAGroup) {
  SketchHolder s(NewSketch(16));
  Sketch* child = NewSketch(8);
  BuildMolecule(child, {6, 6}, {{0, 1, 1}});
  AtomRec(child, 0)->flags |= kAtomFixedAtom;
  AddChildSketchObj(s, child);
  EXPECT_EQ(Count3DQueryFeatures(s, 0, 1), 1);
  EXPECT_EQ(Check3DQueryFeatures(s, 0, 0), 1);  // a fixed atom is no 3D item
  EXPECT_NE(SkHeader(child, 0)->markWords[0] & kMark3DFeature, 0u);
  SketchHolder plain(NewSketch(8));
  BuildMolecule(plain, {6}, {});
  EXPECT_EQ(Check3DQueryFeatures(plain, 0, 0), 1);
  EXPECT_EQ(Check3DQueryFeatures(plain, 0, 1), 0);
}

}  // namespace
