// The fonts of selected objects: what they share, applying a font to
// texts, labels and groups, and the default font of new objects.
#include "sketch/tools/font_attributes.h"

#include "core/styledtext/edit_text.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/group_selection.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/tests/font_description_fixture.h"

#include <gtest/gtest.h>

namespace {

// Tests reading, applying and resetting fonts on texts, atom labels and a group.
// GatherSelectionFont reduces the selection to one FontSpec: an empty face name or a size of -1
// means the objects differ, and a style bit counts only if the mask has it. ApplyFontToObjects
// reads the same values as "leave this alone". SelectOnly sets the selection both work on, and
// FontOf reads a single object back.
int32_t AddText(Sketch* s, const char* str, const char* face, int32_t size, uint8_t style) {
  RECT box{0, 0, 1440, 240};
  EditTextHandle text = QELEditTextFromStr(str, &box, 0, 0);
  QELEditTextRestyleFromHdl(text, face, size, 0xFF, style);
  return AddTextObj(s, {0, 0, 1440, 240}, text);
}

// Clears the whole level first, so flags from the factories or an earlier step do not join in. An
// empty list selects nothing.
void SelectOnly(Sketch* s, std::initializer_list<int32_t> items) {
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  for (int32_t i : items) s->items[i].flags |= kItemSelected;
}

// A failed read is reported but does not stop the test; the caller then compares against whatever
// the spec holds.
FontSpec FontOf(Sketch* s, int32_t i) {
  FontSpec f{};
  EXPECT_EQ(GetObjFontSpec(s, i, &f), 1);
  return f;
}

TEST(FontAttributes, TheSharedFontKeepsWhatTheSelectedObjectsAgreeOn) {
  SketchHolder s(NewSketch(8));
  int32_t a = AddText(s, "one", "Arial", 120, kFontBold);
  int32_t b = AddText(s, "two", "Arial", 140, kFontBold | kFontItalic);
  int32_t c = AddText(s, "three", "Courier New", 120, 0);
  FontSpec f{};
  SelectOnly(s, {});
  EXPECT_EQ(GatherSelectionFont(s, &f), 0);
  SelectOnly(s, {a, b});
  ASSERT_EQ(GatherSelectionFont(s, &f), 1);
  EXPECT_STREQ(f.faceName, "Arial");
  // The sizes are 120 and 140, so no single size can be given.
  EXPECT_EQ(f.fontSize, -1);
  // Bold is common; italic differs and leaves the mask.
  EXPECT_TRUE(f.fontStyleMask & kFontBold);
  EXPECT_FALSE(f.fontStyleMask & kFontItalic);
  EXPECT_TRUE(f.fontStyle & kFontBold);
  SelectOnly(s, {a, c});
  ASSERT_EQ(GatherSelectionFont(s, &f), 1);
  // Here it is the other way round: Arial and Courier New leave no common face, while both sizes
  // are 120.
  EXPECT_STREQ(f.faceName, "");
  EXPECT_EQ(f.fontSize, 120);
  // A rectangle has no font and does not take part.
  int32_t r = AddRectObj(s, {0, 0, 10, 10});
  SelectOnly(s, {r});
  EXPECT_EQ(GatherSelectionFont(s, &f), 0);
}

TEST(FontAttributes, ALabelFontTakesFaceAndSizeButNeverTheTextOnlyStyles) {
  SketchHolder s(NewSketch(8));
  std::vector<int32_t> chain = AddChain(s, 2);
  int32_t atom = chain[0];
  SelectOnly(s, {atom});
  // The mask covers all style bits, so superscript really is offered to the label and has to be
  // dropped by ApplyFontToObjects, while bold gets through.
  FontSpec f = MakeFontSpec("Courier New", 180, kFontSuperscript | kFontBold, kFontAllStyleBits);
  ApplyFontToObjects(s, &f);
  FontSpec now = FontOf(s, atom);
  EXPECT_STREQ(now.faceName, "Courier New");
  EXPECT_EQ(now.fontSize, 180);
  EXPECT_EQ(now.fontStyle & kFontTextOnlyBits, 0);
  EXPECT_TRUE(now.fontStyle & kFontBold);
  // The other atom was not selected.
  EXPECT_STRNE(FontOf(s, chain[1]).faceName, "Courier New");
}

TEST(FontAttributes, AFontReachesTextsInsideASelectedGroupAndOnlyItsMaskedStyles) {
  SketchHolder s(NewSketch(8));
  int32_t t = AddText(s, "inside", "Arial", 120, kFontItalic);
  int32_t r = AddRectObj(s, {0, 500, 100, 600});
  SelectOnly(s, {t, r});
  int32_t g = GroupSelection(s, 1);
  ASSERT_GE(g, 0);
  SelectOnly(s, {g});
  // Empty face, size -1 and a mask of bold alone: bold is the one thing this spec may change.
  FontSpec bold = MakeFontSpec("", -1, kFontBold, kFontBold);
  ApplyFontToObjects(s, &bold);
  Sketch* child = GetObjChildSketch(s, g);
  ASSERT_NE(child, nullptr);
  int32_t inner = -1;
  // Looked up by type, since t is an index in the outer sketch and says nothing about the place
  // inside the group.
  for (int32_t i = 0; i < child->itemCount; ++i)
    if (child->items[i].type == kObjText) inner = i;
  ASSERT_GE(inner, 0);
  FontSpec now = FontOf(child, inner);
  // The spec has italic off, but its mask lacks that bit, so the text keeps its italic and gains
  // bold.
  EXPECT_EQ(now.fontStyle & (kFontBold | kFontItalic), kFontBold | kFontItalic);
  EXPECT_STREQ(now.faceName, "Arial");
  EXPECT_EQ(now.fontSize, 120);
}

TEST(FontAttributes, TheDefaultFontGivesALabelTheDefaultEntry) {
  SketchHolder s(NewSketch(4));
  int32_t atom = AddChain(s, 1)[0];
  FontSpec odd = MakeFontSpec("Courier New", 200, 0, kFontAllStyleBits);
  // A label refers to its font by an index into the font table. It gets another entry first,
  // because a new atom might already have the default and the check would then prove nothing.
  SetObjFontIndex(s, atom, AddFontToTable(&odd));
  ApplyDefaultFont(s, atom);
  FontSpec def{};
  GetDefaultFontSpec(&def);
  FontSpec now = FontOf(s, atom);
  EXPECT_STREQ(now.faceName, def.faceName);
  EXPECT_EQ(now.fontSize, def.fontSize);
}

}  // namespace
