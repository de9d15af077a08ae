// Current drawing attributes, applying them to objects, and the default
// atom that new atoms start from.
#include "platform/memory.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_template.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/dialogs/atom_page.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/item_texts.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/default_atom.h"

#include <gtest/gtest.h>

namespace {

// Puts the current record back to its defaults after a test changed it.
struct RestoreCurrent {
  ~RestoreCurrent() {
    ObjectAttributes a;
    InitObjectAttributes(&a);
    MergeCurrentAttributes(&a);
  }
};

TEST(CurrentAttributes, FirstReadGivesTheDefaults) {
  ObjectAttributes a;
  GetCurrentAttributes(&a);
  EXPECT_EQ(a.mask, 0xFFFFu);
  EXPECT_EQ(a.penWidth, 7);
  EXPECT_EQ(a.penWidthUnit, 0);
  EXPECT_EQ(a.penStyle, 0);
  EXPECT_EQ(a.fillStyle, 0);
  EXPECT_EQ(a.textHAlign, 1);
  EXPECT_EQ(a.textVAlign, 16);
  EXPECT_EQ(a.arrowWord & 0xFF, 1u);
  EXPECT_EQ((a.arrowWord >> 8) & 0xF, 0u);
  EXPECT_EQ((a.arrowWord >> 12) & 0xF, 0u);
  EXPECT_EQ(a.reserved, 7169);
  EXPECT_EQ(a.present, 0u);
  EXPECT_EQ(GetCurrentTextAlign(), 17);
}

TEST(CurrentAttributes, AMergeOfOneValueLeavesNewObjectsOnlyThatValue) {
  RestoreCurrent restore;
  ObjectAttributes colour = {};
  colour.mask = kAttrMaskPenColor;
  colour.penColor = RGB(10, 20, 30);
  colour.penWidth = 99;
  MergeCurrentAttributes(&colour);
  ObjectAttributes a;
  GetCurrentAttributes(&a);
  EXPECT_EQ(a.penColor, RGB(10, 20, 30));
  EXPECT_EQ(a.penWidth, 7);
  EXPECT_EQ(a.mask & 0x7FD, kAttrMaskPenColor);
  EXPECT_TRUE(a.mask & kAttrMaskWidthUnit);  // not one of the following bits
  // A new rectangle gets the colour and keeps its own width.
  SketchHolder s(NewSketch(8));
  int32_t r = AddObjWithAttributes(s, kObjRect);
  EXPECT_EQ(SkHeader(s, r)->penColor, RGB(10, 20, 30));
  EXPECT_EQ(SkHeader(s, r)->penWidth, 0);
}

TEST(CurrentAttributes, AtomsKeepNoPenWidthAndBondsNoPenStyle) {
  SketchHolder s(NewSketch(8));
  std::vector<int32_t> atoms = AddChain(s, 2);
  int32_t bond = SkRec<SkAtom>(s, atoms[0])->bonds[0];
  ObjectAttributes a;
  InitObjectAttributes(&a);
  a.penWidth = 40;
  a.penStyle = 2;
  ApplyAttributesToObj(s, atoms[0], &a);
  ApplyAttributesToObj(s, bond, &a);
  EXPECT_EQ(SkHeader(s, atoms[0])->penWidth, 0);
  EXPECT_EQ(SkHeader(s, bond)->penWidth, 40);
  EXPECT_EQ(SkHeader(s, bond)->penStyle, 0);
  // Opaque applies to shapes but never to texts.
  a.arrowWord |= 1u << 12;
  int32_t rect = AddRectObj(s, {0, 0, 100, 100});
  int32_t text = AddTextObj(s, {0, 0, 100, 100}, EditTextFromStr("x"));
  s->items[text].flags |= kItemOpaque;
  ApplyAttributesToObj(s, rect, &a);
  ApplyAttributesToObj(s, text, &a);
  EXPECT_TRUE(s->items[rect].flags & kItemOpaque);
  EXPECT_FALSE(s->items[text].flags & kItemOpaque);
}

TEST(CurrentAttributes, TextAlignIndexes) {
  struct Case {
    int32_t index, axis, value;
  } cases[] = {{0, 0, 1}, {1, 0, 2}, {2, 0, 4}, {0, 1, 16}, {2, 1, 64}, {3, 0, 0}, {0, 2, 0}, {-1, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(TextAlignFromIndex(c.index, c.axis), c.value);
  EXPECT_EQ(TextAlignToIndex(32), 1);
  EXPECT_EQ(TextAlignToIndex(4), 2);
  EXPECT_EQ(TextAlignToIndex(16), 0);
}

TEST(DefaultAtom, KeepsOnlyItsElementAndNewAtomsStartAsCarbon) {
  SkAtom* d = GetDefaultAtom();
  d->element = 7;
  d->chg = 3;  // anything else written is forgotten
  SkAtom* again = GetDefaultAtom();
  EXPECT_EQ(again->element, 7);
  EXPECT_EQ(again->chg, 0);
  EXPECT_TRUE(again->flags & kAtomShowCarbon);
  EXPECT_EQ(again->dotWidth, 30);
  SketchHolder s(NewSketch(8));
  int32_t a = AddAtomObj(s, {0, 0});
  EXPECT_EQ(SkRec<SkAtom>(s, a)->element, kElemCarbon);
  GetDefaultAtom()->element = kElemCarbon;
}

// OK on the atom pages with an atom list copies the working record onto
// the default atom; the list outlives the next settling, so the next atom
// the atom tool makes is that list, not carbon.
TEST(DefaultAtom, AnAtomListChosenOnTheAtomPagesStaysTheDefault) {
  SketchHolder s(NewSketch(8));
  int32_t chosen = AddAtomObj(s, {0, 0});
  ASSERT_EQ(SkNewAtomList(s, chosen), 1);
  ASSERT_EQ(SkAddAtomListElement(s, chosen, 7), 1);
  ASSERT_EQ(SkAddAtomListElement(s, chosen, 8), 1);
  SkRec<SkAtom>(s, chosen)->element = kElemList;
  SkAtom* page = GetAtomPageRecord();
  SkCopyAtomRecord(SkRec<SkAtom>(s, chosen), page);
  page->attrMask = kAttrElement;
  SkCopyAtomAttrs(GetDefaultAtom(), page);
  const SkAtom* d = GetDefaultAtom();
  EXPECT_EQ(d->element, kElemList);
  // Settling again and again holds one list, not one more each time.
  size_t blocks = VokaMemoryBlockCount();
  for (int i = 0; i < 3; ++i) GetDefaultAtom();
  EXPECT_EQ(VokaMemoryBlockCount(), blocks);
  d = GetDefaultAtom();
  ASSERT_NE(d->list, HGLOBAL(0));
  int32_t made = AddAtomObj(s, {300, 0});
  ApplyDefaultAtomToAtom(s, made);
  EXPECT_EQ(SkRec<SkAtom>(s, made)->element, kElemList);
  ASSERT_EQ(SkGetAtomListCount(s, made), 2);
  EXPECT_EQ(SkGetAtomListElement(s, made, 1), 7);
  EXPECT_EQ(SkGetAtomListElement(s, made, 2), 8);
  SkFreeAtomList(page);
  page->element = 0;
  GetDefaultAtom()->element = kElemCarbon;
  EXPECT_EQ(GetDefaultAtom()->element, kElemCarbon);
}

TEST(DefaultAtom, NewAtomsAreNumberedAfterTheHighestOfTheTree) {
  SketchHolder s(NewSketch(8));
  int32_t a = AddAtomObj(s, {0, 0});
  int32_t b = AddAtomObj(s, {100, 0});
  EXPECT_EQ(SkRec<SkAtom>(s, a)->number, 1);
  EXPECT_EQ(SkRec<SkAtom>(s, b)->number, 2);
  SkRec<SkAtom>(s, b)->number = 40;
  int32_t c = AddAtomObj(s, {200, 0});
  EXPECT_EQ(SkRec<SkAtom>(s, c)->number, 41);
  EXPECT_EQ(SkHeader(s, c)->penWidth, 0);
  EXPECT_FALSE(s->items[c].flags & kItemOpaque);
}

}  // namespace
