#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/file/item_ordering.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/reindex.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/tree_extract.h"
#include "sketch/model/tree_utils.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/tests/molfile_test_support.h"
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/residues/residue_classes.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_links.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/tests/residue_fixture.h"
#include "sketch/view/tests/view_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

// A capped four-residue peptide Cys-Gly-Ala-Cyx with two crosslinks
// (Cys-Cyx and Gly-Cyx), a leaving group on the left, a plain atom on the
// right, and apart from it two plain abbreviations (class 0) bonded
// together. Each residue's bonds are added in the order of its
// attachments.
struct Peptide {
  Sketch* s = nullptr;
  int32_t lg, cys, gly, ala, cyx, y, ph1, ph2;
  int32_t lgBond, cysGly, glyAla, alaCyx, cyxY, cross1, cross2, phPh;
};

Peptide MakePeptide() {
  Peptide p;
  p.s = NewSketch(16);
  int32_t aa = RegisterSgroupClass("AA");
  Sketch* s = p.s;
  p.lg = AddFixtureResidue(s, {0, 0}, "OH", 1, {{1, 'r', true}});
  p.cys = AddFixtureResidue(s, {240, 0}, "Cys", aa, {{-1, 'l', true}, {1, 'r', true}, {0, 'x', true}});
  p.gly = AddFixtureResidue(s, {480, 0}, "Gly", aa, {{-1, 'l', true}, {1, 'r', true}, {0, 'x', true}});
  p.ala = AddFixtureResidue(s, {720, 0}, "Ala", aa, {{-1, 'l', true}, {1, 'r', true}});
  p.cyx = AddFixtureResidue(s, {960, 0}, "Cyx", aa,
                            {{-1, 'l', true}, {1, 'r', true}, {0, 'x', true}, {0, 'w', true}});
  p.y = AddAtomObj(s, {1200, 0});
  p.ph1 = AddFixtureResidue(s, {0, 720}, "Ph", 0, {{0, 0, true}});
  p.ph2 = AddFixtureResidue(s, {240, 720}, "Ph", 0, {{0, 0, true}});
  p.lgBond = AddBondObj(s, 1, p.lg, p.cys);
  p.cysGly = AddBondObj(s, 1, p.cys, p.gly);
  p.glyAla = AddBondObj(s, 1, p.gly, p.ala);
  p.alaCyx = AddBondObj(s, 1, p.ala, p.cyx);
  p.cyxY = AddBondObj(s, 1, p.cyx, p.y);
  p.cross1 = AddBondObj(s, 1, p.cys, p.cyx);
  p.cross2 = AddBondObj(s, 1, p.gly, p.cyx);
  p.phPh = AddBondObj(s, 1, p.ph1, p.ph2);
  return p;
}

int32_t Crosslink(Sketch* s, int32_t bond) { return SkRec<SkBond>(s, bond)->crosslinkNumber; }
bool Numbered(Sketch* s, int32_t atom) { return (SkRec<SkAtom>(s, atom)->flags & kAtomSeqNumbers) != 0; }

std::string Code(Sketch* s, int32_t atom) {
  char alias[16] = "";
  if (IsResidueAtom(s, atom)) SkGetAtomAlias(s, atom, alias, sizeof alias);
  return alias;
}

// The crosslink number of every numbered bond, by the codes at its ends
// (in alphabetical order), and the codes of the atoms marked for numbers.
struct Numbers {
  std::map<std::pair<std::string, std::string>, int32_t> bonds;
  std::set<std::string> marked;
};

Numbers ReadNumbers(Sketch* s) {
  Numbers n;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (SkType(s, i) == kObjBond && Crosslink(s, i) != 0) {
      std::string a = Code(s, SkRec<SkBond>(s, i)->atom1), b = Code(s, SkRec<SkBond>(s, i)->atom2);
      n.bonds[{std::min(a, b), std::max(a, b)}] = Crosslink(s, i);
    }
    if (SkType(s, i) == kObjAtom && Numbered(s, i)) n.marked.insert(Code(s, i));
  }
  return n;
}

void ExpectPeptideNumbers(Sketch* s) {
  Numbers n = ReadNumbers(s);
  // Item order decides which crosslink is 1; together they are 1 and 2.
  ASSERT_EQ(n.bonds.size(), 2u);
  std::set<int32_t> numbers;
  for (const auto& [ends, number] : n.bonds) numbers.insert(number);
  EXPECT_EQ(numbers, (std::set<int32_t>{1, 2}));
  EXPECT_EQ(n.bonds.count({"Cys", "Cyx"}), 1u);
  EXPECT_EQ(n.bonds.count({"Cyx", "Gly"}), 1u);
  EXPECT_EQ(n.marked, (std::set<std::string>{"Cys", "Cyx", "Gly"}));
}

}  // namespace

TEST(ResidueLinks, BondKindsByMode) {
  Peptide p = MakePeptide();
  SketchHolder h(p.s);
  struct Case {
    int32_t bond;
    int joinsResidues;  // mode 1
    int crosslink;      // mode 0
  } cases[] = {
      {p.cysGly, 1, 0}, {p.glyAla, 1, 0}, {p.alaCyx, 1, 0},  // chain links
      {p.cross1, 1, 1}, {p.cross2, 1, 1},                    // crosslinks
      {p.lgBond, 1, 0},                                      // a leaving group's bond
      {p.cyxY, 0, 0},                                        // to a plain atom
      {p.phPh, 0, 1},                                        // plain abbreviations have no class
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsResidueLinkBond(p.s, c.bond, 1), c.joinsResidues) << c.bond;
    EXPECT_EQ(IsResidueLinkBond(p.s, c.bond, 0), c.crosslink) << c.bond;
    EXPECT_EQ(IsResidueLinkBond(p.s, c.bond, 2), 0) << c.bond;
  }
  EXPECT_EQ(IsResidueLinkBond(p.s, p.y, 1), 0);
  EXPECT_EQ(IsResidueLinkBond(p.s, -1, 0), 0);
  EXPECT_EQ(IsResidueLinkBond(nullptr, 0, 1), 0);
}

// Renumbering gives the crosslinks between classed residues 1 and 2 and
// marks their atoms; chain links, the leaving group's bond and the bond
// between plain abbreviations stay unnumbered.
TEST(ResidueLinks, RenumberingNumbersOnlyCrosslinks) {
  Peptide p = MakePeptide();
  SketchHolder h(p.s);
  ReindexSketchAll(p.s, 1);
  EXPECT_EQ(Crosslink(p.s, p.cross1), 1);
  EXPECT_EQ(Crosslink(p.s, p.cross2), 2);
  for (int32_t b : {p.cysGly, p.glyAla, p.alaCyx, p.lgBond, p.cyxY, p.phPh}) EXPECT_EQ(Crosslink(p.s, b), 0) << b;
  for (int32_t a : {p.cys, p.gly, p.cyx}) EXPECT_TRUE(Numbered(p.s, a)) << a;
  for (int32_t a : {p.ala, p.lg, p.y, p.ph1, p.ph2}) EXPECT_FALSE(Numbered(p.s, a)) << a;
}

// A level whose numbers and end links were lost or left stale (inside a
// molecule group, which renumbering of the root does not reach) is
// repaired on every level of the tree.
TEST(ResidueLinks, FixResidueLinksRepairsEveryLevel) {
  Peptide p = MakePeptide();
  int32_t glyGroup = ExpandResidue(p.s, p.gly);
  ASSERT_GE(glyGroup, 0);
  // Expanding renumbered the level: find the bonds again by their ends.
  int32_t cys = -1, cyx = -1;
  for (int32_t i = 0; i < p.s->itemCount; ++i) {
    if (Code(p.s, i) == "Cys") cys = i;
    if (Code(p.s, i) == "Cyx") cyx = i;
  }
  ASSERT_GE(cys, 0);
  ASSERT_GE(cyx, 0);
  SketchHolder root(NewSketch(4));
  int32_t group = AddChildSketchObj(root.s, p.s);
  ASSERT_GE(group, 0);
  Sketch* s = GetObjChildSketch(root.s, group);
  int32_t cross1 = SkGetBondBetweenAtoms(s, cys, cyx);
  ASSERT_GE(cross1, 0);
  int32_t xbonds = SkGetSgroupXBondCount(s, glyGroup);
  ASSERT_EQ(xbonds, 3);
  // Wipe what renumbering derives, and leave a stale number on a chain link.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (SkType(s, i) != kObjBond) continue;
    SkBond* b = SkRec<SkBond>(s, i);
    b->endLink1 = b->endLink2 = -1;
    b->crosslinkNumber = 0;
  }
  int32_t chain = -1;
  SkGetSgroupEntry(s, glyGroup, 0, &chain, nullptr);
  ASSERT_GE(chain, 0);
  SkRec<SkBond>(s, chain)->crosslinkNumber = 7;
  FixResidueLinks(root.s);
  for (int32_t k = 0; k < xbonds; ++k) {
    int32_t bond = -1, inner = -1;
    SkGetSgroupEntry(s, glyGroup, k, &bond, &inner);
    EXPECT_EQ(SkGetBondEndLink(s, bond, inner), glyGroup) << k;
  }
  EXPECT_EQ(Crosslink(s, chain), 0);
  // Only the crosslink between the two contracted residues is numbered;
  // the expanded one's crosslink keeps its bond drawn.
  EXPECT_EQ(Crosslink(s, cross1), 1);
  EXPECT_TRUE(Numbered(s, cys));
  EXPECT_TRUE(Numbered(s, cyx));
  // Twice gives the same.
  FixResidueLinks(root.s);
  EXPECT_EQ(Crosslink(s, cross1), 1);
  EXPECT_EQ(Crosslink(s, chain), 0);
  FixResidueLinks(nullptr);
}

// A copy made by extraction carries the crosslink numbers.
TEST(ResidueLinks, ExtractedCopyKeepsCrosslinkNumbers) {
  Peptide p = MakePeptide();
  SketchHolder h(p.s);
  for (int32_t i = 0; i < p.s->itemCount; ++i) p.s->items[i].flags |= kItemSelected;
  SketchHolder copy(ExtractMarkedToSketch(p.s, kItemSelected, 0, 1));
  ASSERT_NE(copy.s, nullptr);
  ExpectPeptideNumbers(copy.s);
}

// A peptide written as a molfile (V2000 and V3000) reads back contracted
// with the same crosslinks numbered.
TEST(ResidueLinks, MolfileRoundTripKeepsCrosslinks) {
  for (bool v3000 : {false, true}) {
    SCOPED_TRACE(v3000 ? "V3000" : "V2000");
    Peptide p = MakePeptide();
    SketchHolder h(p.s);
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    if (v3000) {
      UngroupSketchTree(p.s);
      SortSketchForExport(p.s);
      ASSERT_EQ(WriteMolfileHeader(p.s, f), 1);
      ASSERT_EQ(WriteSketchV3000(p.s, f), 1);
    } else {
      ASSERT_EQ(WriteMolfileStream(p.s, f, 0), 1);
    }
    std::string text = molfile_test::Slurp(f);
    std::rewind(f);
    SketchHolder back(ReadMolfileStream(f, 0));
    std::fclose(f);
    ASSERT_NE(back.s, nullptr) << text;
    Sketch* t = back.s;
    // The reader may wrap the structure in a molecule group.
    if (Sketch* only = GetSingleContainerChild(t)) t = only;
    std::multiset<std::string> codes;
    for (int32_t i = 0; i < t->itemCount; ++i)
      if (IsResidueAtom(t, i)) codes.insert(Code(t, i));
    // Both forms keep the leaving group that caps the chain.
    std::multiset<std::string> expected{"Ala", "Cys", "Cyx", "Gly", "OH", "Ph", "Ph"};
    EXPECT_EQ(codes, expected) << text;
    ExpectPeptideNumbers(t);
  }
}

// Re-laying out measures the labels of residue atoms on every level and
// the containers holding them; a tree without residue atoms is left alone.
TEST(ResidueLinks, RelayoutMeasuresResidueLabels) {
  // Crosslink bonds hidden: their numbers show above the residue labels.
  struct HiddenCrosslinks {
    int32_t shown = GetSequenceShowField(kSeqShowCrosslinkBonds);
    HiddenCrosslinks() { SetSequenceShowField(kSeqShowCrosslinkBonds, 0); }
    ~HiddenCrosslinks() { SetSequenceShowField(kSeqShowCrosslinkBonds, shown); }
  } hidden;
  Peptide p = MakePeptide();
  ReindexSketchAll(p.s, 1);
  Sketch* tree = NewSketch(4);
  int32_t group = AddChildSketchObj(tree, p.s);
  ASSERT_GE(group, 0);
  ViewCanvas canvas(tree, 400, 400, 1.0);
  Sketch* root = canvas.sketch();
  Sketch* s = GetObjChildSketch(root, group);
  ASSERT_NE(s, nullptr);
  for (int32_t i = 0; i < s->itemCount; ++i) SkHeader(s, i)->bounds = {0, 0, 0, 0};
  SkHeader(root, group)->bounds = {0, 0, 0, 0};
  RelayoutResidues(root);
  for (int32_t a : {p.cys, p.cyx, p.ph1}) {
    SkRect b = SkHeader(s, a)->bounds;
    SkPoint at = SkGetAtomPoint(s, a);
    EXPECT_LT(b.left, at.x) << a;
    EXPECT_GT(b.right, at.x) << a;
  }
  // The crosslink numbers above Cys raise its box above Ala's.
  SkRect cys = SkHeader(s, p.cys)->bounds, ala = SkHeader(s, p.ala)->bounds;
  EXPECT_LT(cys.top, ala.top);
  EXPECT_GE(SkHeader(root, group)->bounds.right, SkHeader(s, p.cyx)->bounds.right);
  // A plain atom is not a residue: its box stays as it was.
  SkRect y = SkHeader(s, p.y)->bounds;
  EXPECT_EQ(y.right - y.left, 0);

  SketchHolder plain(NewSketch(4));
  int32_t atom = AddAtomObj(plain.s, {100, 100});
  SkHeader(plain.s, atom)->bounds = {0, 0, 0, 0};
  RelayoutResidues(plain.s);
  EXPECT_EQ(SkHeader(plain.s, atom)->bounds.right, 0);
  RelayoutResidues(nullptr);
}
