// Query-feature counts of drawn structures.
#include "sketch/chem/perception/query_features.h"
#include "sketch/chem/perception/inspector_checks.h"
#include "sketch/chem/perception/tests/molecule_builder.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/clipboard/clipboard_text.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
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
      {"triple bond is no query", [](Sketch* s) { BuildMolecule(s, {6, 6}, {{0, 1, 3}}); }, 0, 0, 0},
      // The reacting-centre field ends just below the stereo-care bit.
      {"reacting centre with order change is no query", [](Sketch* s) {
         BuildMolecule(s, {6, 6}, {{0, 1, 1}});
         for (int32_t i = 0; i < s->itemCount; ++i)
           if (s->items[i].type == kObjBond) BondRec(s, i)->typeWord |= 8u << 27;
       }, 0, 0, 0},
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
  // The inspector's error line for query features (rule 0x20) counts the
  // group's mark, and no other error line does: the multistep line (rule
  // 0x01) would also select the group.
  EXPECT_EQ(CountMarkedItems(s, kRuleError, 0x20, nullptr), 1);
  EXPECT_EQ(CountMarkedItems(s, kRuleError, ~0x20u, nullptr), 0);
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
  // The inspector's error line for 3D features (rule 0x40) counts these
  // marks, and no other error line does.
  EXPECT_EQ(CountMarkedItems(s, kRuleError, 0x40, nullptr), 1);
  EXPECT_EQ(CountMarkedItems(s, kRuleError, ~0x40u, nullptr), 0);
  SketchHolder plain(NewSketch(8));
  BuildMolecule(plain, {6}, {});
  EXPECT_EQ(Check3DQueryFeatures(plain, 0, 0), 1);
  EXPECT_EQ(Check3DQueryFeatures(plain, 0, 1), 0);
}

// A data S-group counts when its value carries a query operator, as a
// molfile states it after "IQ"; the same value without one does not.
TEST(QueryFeatures, DataSgroupWithAQueryOperator) {
  auto molfile = [](const char* op) {
    return std::string("data\n  -VOKA-  0101261200\n\n"
                       "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                       "    0.0000    0.0000    0.0000 C   0  0\n"
                       "    1.2990    0.7500    0.0000 O   0  0\n"
                       "  1  2  1  0\n"
                       "M  STY  1   1 DAT\n"
                       "M  SAL   1  1   2\n"
                       "M  SDT   1 pKa                           N                     ") +
           op + "\nM  SDD   1     1.0000    1.0000    DA    ALL  1       5\nM  SED   1 4.5\nM  END\n";
  };
  for (const auto& [op, count] : {std::pair<const char*, int16_t>{"IQ>", 1}, {"", 0}}) {
    SCOPED_TRACE(op);
    SketchHolder s(ReadConnectionTableText(molfile(op)));
    ASSERT_NE(static_cast<Sketch*>(s), nullptr);
    EXPECT_EQ(CountQueryFeatures(s, 0, 0, 1), count);
    EXPECT_EQ(CountAtomQueryFeatures(s, 0, 0, 1), 0) << "the atom walk looks at no S-group";
  }
}

// A Q atom inside a residue's contracted fragment makes the sketch a query.
TEST(QueryFeatures, QueryAtomInsideAResidue) {
  SketchHolder s(NewSketch(8));
  std::vector<int32_t> a = BuildMolecule(s, {6, kElemResidue}, {{0, 1, 1}});
  EXPECT_EQ(CountQueryFeatures(s, 0, 0, 1), 0);
  Sketch* child = NewSketch(8);
  BuildMolecule(child, {8, kElemQ}, {{0, 1, 1}});
  AtomRec(s, a[1])->subSketch = UnlockSketch(child);
  EXPECT_EQ(CountQueryFeatures(s, 0, 0, 1), 1);
  EXPECT_EQ(CountAtomQueryFeatures(s, 0, 0, 1), 1);
}

}  // namespace
