// Attribute templates: copying by mask, merging the selection's atoms and
// applying the result.
#include "sketch/chem/records/atom_template.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A template record that frees what it owns when the test ends.
struct Template {
  // Zeroed, so the destructor also works for a template that was never filled.
  SkAtom t{};
  ~Template() { FreeAtomResources(&t); }
};

// Tells an atom without an alias from one with an empty text.
std::string Alias(const SkAtom* a) {
  char buf[32];
  return SkGetAtomRecAlias(a, buf, sizeof buf) ? buf : "<none>";
}

void DeselectAll(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
}

// The mask of a fresh template is full and is then narrowed to charge and alias. Only those two
// reach the target: its element, radical and number switch stay as they were. The target also
// takes over the template's mask.
TEST(AtomTemplate, CopiesOnlyTheMaskedAttributes) {
  SketchHolder s(NewSketch(16));
  int32_t src = AddAtomObj(s, {0, 0});
  int32_t dst = AddAtomObj(s, {240, 0});
  SkAtom* a = AtomRec(s, src);
  a->element = 7;
  a->chg = 1;
  a->rad = 2;
  a->flags |= kAtomShowNumber;
  SkSetAtomAlias(s, src, "NH");
  Template t;
  SkInitAtomTemplate(s, src, &t.t);
  EXPECT_EQ(t.t.attrMask, 0xFFFFFFFFu);
  t.t.attrMask = kAttrCharge | kAttrAlias;
  SkCopyAtomAttrs(AtomRec(s, dst), &t.t);
  SkAtom* d = AtomRec(s, dst);
  EXPECT_EQ(d->attrMask, kAttrCharge | kAttrAlias);
  EXPECT_EQ(d->element, kElemCarbon);
  EXPECT_EQ(d->chg, 1);
  EXPECT_EQ(d->rad, 0);
  EXPECT_EQ(d->flags & kAtomShowNumber, 0u);
  EXPECT_EQ(Alias(d), "NH");
  EXPECT_NE(d->alias, t.t.alias);  // its own copy
}

// The template offers the residue everything under a full mask. The dot width, the number and its
// switch are taken, while the oxygen and the charge of -1 are not.
TEST(AtomTemplate, ResidueTakesOnlyDisplayAttributesAndAnAliasText) {
  SketchHolder s(NewSketch(16));
  int32_t r = AddAtomObj(s, {0, 0});
  SkAtom* d = AtomRec(s, r);
  d->element = kElemResidue;
  SkSetAtomAlias(s, r, "Gly");
  Template t;
  t.t.element = 8;
  t.t.chg = -1;
  t.t.dotWidth = 44;
  t.t.number = 5;
  t.t.flags = kAtomShowNumber | kAtomBlankAlias;
  SetFullAttrMask(&t.t.attrMask);
  SkCopyAtomAttrs(d, &t.t);
  EXPECT_EQ(d->element, kElemResidue);
  EXPECT_EQ(d->chg, 0);
  EXPECT_EQ(d->dotWidth, 44);
  EXPECT_EQ(d->number, 5);
  EXPECT_NE(d->flags & kAtomShowNumber, 0u);
  EXPECT_EQ(Alias(d), "Gly");  // a blank mark without text leaves the residue's name
}

// The result depends on which atom the template was started from, so the same pair is merged in
// both directions.
TEST(AtomTemplate, MergeDropsWhatTheAtomsDoNotShare) {
  SketchHolder s(NewSketch(16));
  int32_t ph = AddAtomObj(s, {0, 0});
  int32_t n = AddAtomObj(s, {240, 0});
  int32_t c1 = AddAtomObj(s, {480, 0});
  SkSetAtomAlias(s, ph, "Ph");
  AtomRec(s, n)->element = 7;
  AtomRec(s, n)->chg = 1;
  AtomRec(s, c1)->flags |= kAtomShowCarbon;
  AddBondObj(s, 1, n, c1);
  {
    Template t;  // from the nitrogen, the alias atom merged: the alias wins
    SkInitAtomTemplate(s, n, &t.t);
    SkMergeAtomTemplate(s, ph, &t.t);
    EXPECT_NE(t.t.attrMask & kAttrElement, 0u);
    // What is not shared loses its mask bit, and its value is cleared too, so the template does
    // not keep the nitrogen's charge.
    EXPECT_EQ(t.t.attrMask & (kAttrCharge | kAttrAlias), 0u);
    EXPECT_EQ(t.t.chg, 0);
    EXPECT_EQ(t.t.alias, HGLOBAL{});
  }
  {
    Template t;  // from the alias atom, the nitrogen merged
    SkInitAtomTemplate(s, ph, &t.t);
    SkMergeAtomTemplate(s, n, &t.t);
    EXPECT_EQ(t.t.attrMask & kAttrElement, 0u);
  }
  {
    Template t;  // carbons with and without the carbon label
    SkInitAtomTemplate(s, c1, &t.t);
    // Added after the template was filled: a bare carbon without bonds, differing from the first
    // in the label switch.
    int32_t c0 = AddAtomObj(s, {0, 480});
    SkMergeAtomTemplate(s, c0, &t.t);
    EXPECT_EQ(t.t.attrMask & kAttrElement, 0u);
    EXPECT_EQ(t.t.element, kElemCarbon);
    EXPECT_EQ(t.t.flags & kAtomShowCarbon, 0u);
    // The template started from the carbon with one bond, and merging the unbonded one does not
    // lower the count.
    EXPECT_EQ(t.t.bondCount, 1);
  }
}

// Starts from an end atom with one bond and merges the centre with three single bonds, so both the
// bond count and the order sum rise to 3. All are carbons, so the element stays shared.
TEST(AtomTemplate, MergeKeepsTheMostBondedAtomsCounts) {
  SketchHolder s(NewSketch(16));
  int32_t centre = AddAtomObj(s, {0, 0});
  for (int32_t k = 0; k < 3; ++k) AddBondObj(s, 1, centre, AddAtomObj(s, {240, 240 * k}));
  int32_t end = SkGetAtomNeighbor(s, centre, 0);
  Template t;
  SkInitAtomTemplate(s, end, &t.t);
  SkMergeAtomTemplate(s, centre, &t.t);
  EXPECT_EQ(t.t.bondCount, 3);
  EXPECT_EQ(t.t.orderSum, 3);
  EXPECT_NE(t.t.attrMask & kAttrElement, 0u);
}

// Two lists are the same when their members are, not when they share a block: merging the atom
// with itself keeps the element bit although the template has its own copy. The second atom holds
// {7, 8} against {7}, so the bit goes.
TEST(AtomTemplate, ListsCompareByMembers) {
  SketchHolder s(NewSketch(16));
  int32_t a = AddAtomObj(s, {0, 0});
  int32_t b = AddAtomObj(s, {240, 0});
  for (int32_t i : {a, b}) {
    AtomRec(s, i)->element = kElemList;
    SkAddAtomListElement(s, i, 7);
  }
  SkAddAtomListElement(s, b, 8);
  Template t;
  SkInitAtomTemplate(s, a, &t.t);
  SkMergeAtomTemplate(s, a, &t.t);
  EXPECT_NE(t.t.attrMask & kAttrElement, 0u);
  SkMergeAtomTemplate(s, b, &t.t);
  EXPECT_EQ(t.t.attrMask & kAttrElement, 0u);
}

// Follows the path of an edit: collect from the selection, change one field, apply. A null sketch
// or an empty selection gives 0, which tells the caller there is nothing to edit.
TEST(AtomTemplate, CollectAndApplyTheSelection) {
  SketchHolder s(NewSketch(16));
  Template t;
  EXPECT_EQ(CollectSelectedAtomAttrs(nullptr, &t.t), 0);
  int32_t a = AddAtomObj(s, {0, 0});
  int32_t b = AddAtomObj(s, {240, 0});
  int32_t c = AddAtomObj(s, {480, 0});
  // Leaves no atom selected, whatever flags a new object starts with, so the selection is exactly
  // what is set below.
  DeselectAll(s);
  EXPECT_EQ(CollectSelectedAtomAttrs(s, &t.t), 0);
  AtomRec(s, a)->chg = 1;
  AtomRec(s, b)->chg = 2;
  s->items[a].flags |= kItemSelected;
  s->items[b].flags |= kItemSelected;
  ASSERT_EQ(CollectSelectedAtomAttrs(s, &t.t), 1);
  EXPECT_NE(t.t.attrMask & kAttrElement, 0u);
  EXPECT_EQ(t.t.attrMask & kAttrCharge, 0u);
  // Charges 1 and 2 differ, so the charge bit is off and the element is the field that gets
  // changed.
  t.t.element = 8;
  ApplyAtomAttrsToSelection(s, &t.t);
  EXPECT_EQ(AtomRec(s, a)->element, 8);
  EXPECT_EQ(AtomRec(s, b)->element, 8);
  EXPECT_EQ(AtomRec(s, b)->chg, 2);  // not shared, not applied
  EXPECT_EQ(AtomRec(s, c)->element, kElemCarbon);
}

TEST(AtomTemplate, ApplyEntersMoleculeGroupsAndSkipsExcludedItems) {
  SketchHolder s(NewSketch(16));
  AddChain(s, 2);
  // The second chain is placed away from the first and not bonded to it, so splitting gives two
  // molecule groups.
  AddChain(s, 2, 0, 960);
  ASSERT_NE(SplitFragmentsIntoMolGroups(s), 0);
  int32_t g1 = FindNextObjOfType(s, kObjMolGroup, 0);
  ASSERT_GE(g1, 0);
  int32_t g2 = FindNextObjOfType(s, kObjMolGroup, g1 + 1);
  ASSERT_GE(g2, 0);
  Template t;
  t.t.element = 16;
  t.t.attrMask = kAttrElement;
  // Locking the group itself is enough: the atoms inside carry no lock of their own, yet must stay
  // carbon.
  s->items[g2].flags |= kItemLocked;
  EXPECT_EQ(ApplyAtomAttrsToItem(s, g1, &t.t), 1);
  EXPECT_EQ(ApplyAtomAttrsToItem(s, g2, &t.t), 1);
  // The result is 1 even for a locked group and for an index past the end, so it does not tell
  // whether anything changed. The atoms are therefore checked below.
  EXPECT_EQ(ApplyAtomAttrsToItem(s, 999, &t.t), 1);
  for (int32_t g : {g1, g2}) {
    Sketch* child = GetObjChildSketch(s, g);
    ASSERT_NE(child, nullptr);
    int32_t atoms = 0;
    for (int32_t i = 0; i < child->itemCount; ++i) {
      // Gives null for the bond in the group, so only atoms are compared.
      if (SkAtom* a = SkAtomItem(child, i)) {
        EXPECT_EQ(a->element, g == g1 ? 16 : kElemCarbon);
        ++atoms;
      }
    }
    // Without this count an empty group would pass the loop unchecked.
    EXPECT_EQ(atoms, 2);
  }
}

TEST(AtomTemplate, CopiedRecordOwnsItsBlocksAndFreesTheOldOnes) {
  SketchHolder s(NewSketch(16));
  int32_t a = AddAtomObj(s, {0, 0});
  SkSetAtomAlias(s, a, "OMe");
  SkSetAtomValueText(s, a, "v");
  SkAddAtomListElement(s, a, 9);
  Template dst;
  // The destination must be a valid record before the copy, because its old blocks are freed; a
  // zeroed template has none.
  SkCopyAtomRecord(AtomRec(s, a), &dst.t);
  SkCopyAtomRecord(AtomRec(s, a), &dst.t);  // the first copy's blocks are freed
  SkAtom* src = AtomRec(s, a);
  // Separate handles matter because the sketch and the template each free their own blocks.
  EXPECT_NE(dst.t.alias, src->alias);
  EXPECT_NE(dst.t.value, src->value);
  EXPECT_NE(dst.t.list, src->list);
  EXPECT_EQ(Alias(&dst.t), "OMe");
  EXPECT_EQ(SkGetAtomRecListElement(&dst.t, 1), 9);
}

TEST(AtomTemplate, TemplateNeverSharesTheAtomsFragmentOrExtraData) {
  SketchHolder s(NewSketch(16));
  int32_t a = AddAtomObj(s, {0, 0});
  SkAtom src{};
  SkCopyAtomRecord(AtomRec(s, a), &src);
  // The record gets a block of its own here, which is released with its other resources at the
  // end.
  src.extraData = qelGlobalAlloc(8);
  src.element = kElemResidue;
  {
    Template t;
    // Made from a residue, the template falls back to carbon and keeps only the alias bit, so
    // applying it cannot change an element.
    SkInitAtomRecTemplate(&src, &t.t);
    EXPECT_EQ(t.t.extraData, HGLOBAL{});
    EXPECT_EQ(t.t.element, kElemCarbon);
    EXPECT_EQ(t.t.attrMask, kAttrAlias);
  }
  // Runs after the inner scope has destroyed the template. If the two shared the extra data, the
  // block would be freed twice.
  FreeAtomResources(&src);
}

}  // namespace
