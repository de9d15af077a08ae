// Editing several form objects at once: what differs is undecided and
// left alone, what the user decided reaches every object; the structure
// display's bond length checks; which fields may float around a reaction.
#include "base/forms/box_record.h"
#include "base/properties/floating_block_edit.h"
#include "base/properties/property_differences.h"
#include "base/properties/structure_display_edit.h"
#include "base/shell/tests/base_program.h"
#include "core/fontdialog/font_dialog.h"
#include "core/fonts/font_cache.h"
#include "vokalib/ds/ds_fields.h"

#include <cstring>
#include <string>

namespace {

// Starts from InitFieldDisplay's defaults with no field (-1), so two records built here can differ
// only in face, size and style, and a comparison of them raises no other bits.
FieldDisplay Display(const char* face, int32_t size, int32_t style) {
  FieldDisplay d{};
  InitFieldDisplay(&d);
  d.field = -1;
  std::snprintf(d.faceName, sizeof d.faceName, "%s", face);
  d.fontSize = size;
  d.fontStyle = style;
  return d;
}

// Follows one edit from start to end: compare the objects, fill the font dialog, take its answer
// back, apply to both. A set bit means "undecided, leave alone" at each stage.
TEST(PropertyEditing, TwoFacesOneSizeAskTheSizeOnlyAndKeepEachFace) {
  FieldDisplay first = Display("Arial", 120, 1);
  FieldDisplay second = Display("Courier New", 120, 1);
  FieldDisplay work = first;
  uint32_t bits = 0;
  // The work block began as a copy of the first object, so comparing the second against it marks
  // just the face; size 120 and style 1 agree and stay decided.
  CompareFieldDisplay(&second, &work, &bits);
  EXPECT_EQ(bits, kDiffDataFace);
  QELFontDlgInfo info{};
  FillDataFontInfo(&work, bits, &info);
  EXPECT_STREQ(info.face, "") << "the face is undecided";
  EXPECT_EQ(info.size, 120);
  EXPECT_EQ(info.mask, 63u);
  info.size = 180;  // the user picks a size only
  // The dialog's face is still empty, so the face bit has to survive this call. Were it cleared,
  // applying would write one face over both objects.
  TakeDataFontInfo(&work, &info, &bits);
  EXPECT_EQ(bits, kDiffDataFace);
  ApplyFieldDisplay(&first, &work, &bits, 0);
  ApplyFieldDisplay(&second, &work, &bits, 0);
  EXPECT_STREQ(first.faceName, "Arial");
  EXPECT_STREQ(second.faceName, "Courier New");
  EXPECT_EQ(first.fontSize, 180);
  EXPECT_EQ(second.fontSize, 180);
}

// Holds ApplyFieldDisplay to its bit word: a value whose bit is set stays as the object has it,
// and one without a bit is written.
TEST(PropertyEditing, OnlyDecidedDisplayPropertiesAreWritten) {
  FieldDisplay object = Display("Arial", 100, 0);
  object.dataAlign = 0x110;
  object.decimals = 2;
  object.dataColor = 0x0000FF;
  FieldDisplay work = object;
  // All three work values differ from the object's, so a value found unchanged afterwards was held
  // back by its bit and did not merely happen to match.
  work.dataAlign = 0x440;
  work.decimals = 5;
  work.dataColor = 0x00FF00;
  uint32_t bits = kDiffDataAlign | kDiffDecimals;
  ApplyFieldDisplay(&object, &work, &bits, 0);
  EXPECT_EQ(object.dataAlign, 0x110);
  EXPECT_EQ(object.decimals, 2);
  EXPECT_EQ(object.dataColor, 0x00FF00u);
  // A new comparison finds again exactly what was held back, 0x110 against 0x440 and 2 against 5,
  // while the colour now agrees and leaves no bit.
  bits = 0;
  CompareFieldDisplay(&object, &work, &bits);
  EXPECT_EQ(bits, kDiffDataAlign | kDiffDecimals);
}

// A decided font part releases the object's cached font (the next drawing
// loads the new one); forgetting it only would keep it in the cache.
class CachedFonts : public BaseProgramTest {};

TEST_F(CachedFonts, ADecidedFontPartReleasesTheCachedFont) {
  ASSERT_EQ(Start(), 1);
  FieldDisplay object = Display("Arial", 100, 0);
  // Loading through the cache gives the object a counted reference, and that count is what the
  // test watches.
  object.font = QELLoadFontName(object.faceName, object.fontSize, 0);
  ASSERT_NE(object.font, static_cast<HFONT>(0));
  QELFontCacheEntry* entry = QELFindFontEntry(object.font);
  ASSERT_NE(entry, nullptr);
  // The count is compared in its low 15 bits; the 0x8000 bit is masked off here and in the second
  // reading, so it cannot disturb the comparison.
  int32_t before = entry->ref_count & 0x7FFF;
  FieldDisplay work = object;
  // The work block must not carry the object's handle along, since both records would then name
  // the same cached font.
  work.font = 0;
  work.fontSize = 140;
  // With no bit set every part counts as decided, so size 140 is written and the font loaded for
  // size 100 no longer fits.
  uint32_t bits = 0;
  ApplyFieldDisplay(&object, &work, &bits, 0);
  EXPECT_EQ(object.font, static_cast<HFONT>(0));
  EXPECT_EQ(object.fontSize, 140);
  // No font was loaded meanwhile, so the cache entry stands where it stood.
  int32_t left = entry->font != 0 ? (entry->ref_count & 0x7FFF) : 0;
  // A release either lowers the count or empties the entry, which reads as 0. Setting object.font
  // to 0 without a release would leave both numbers equal.
  EXPECT_LT(left, before);
}

// Each sample comes out shifted down by one hex digit, so 0x410 gives 0x41. The unequal pair 0x410
// and 0x140 would show swapped halves, which 0x220 cannot.
TEST(PropertyEditing, FontDialogAlignmentTakesVerticalHighAndHorizontalLow) {
  EXPECT_EQ(AlignmentToFontDialog(0x220), 0x22u);
  EXPECT_EQ(AlignmentToFontDialog(0x410), 0x41u);
  EXPECT_EQ(AlignmentToFontDialog(0x140), 0x14u);
}

TEST(PropertyEditing, DecimalPlacesTakeAutoAndRefuseTwentyOne) {
  struct Case {
    const char* text;
    int ok;
    int32_t value;
  };
  // A refused text still writes a value: 21 and -2 come back as typed, and a number too long to
  // hold comes back as 1000. Callers must therefore go by the return value.
  const Case cases[] = {{"Auto", 1, -1}, {"auto", 1, -1}, {"0", 1, 0}, {"20", 1, 20},
                        {"21", 0, 21},   {"-2", 0, -2},   {"99999999999999", 0, 1000}};
  for (const Case& c : cases) {
    // 77 is the result of no case, so a call that leaves the value unwritten fails the check.
    int32_t v = 77;
    EXPECT_EQ(ParseDecimalPlaces(c.text, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(PropertyEditing, FieldKindsCollectNumericAndGraphicTypes) {
  uint32_t kinds = 0;
  // Eight types fill six bits, so a bit does not stand for one type alone.
  for (int32_t type : {3, 4, 5, 9, 10, 15, 2, 8}) AddFieldKind(type, &kinds);
  EXPECT_EQ(kinds, 0x3Fu);
  // Type 10 takes away the 0x10 bit: 0x3F becomes 0x2F and the other kinds stay.
  RemoveFieldKind(10, &kinds);
  EXPECT_EQ(kinds, 0x2Fu);
}

TEST(StructureDisplayEditing, BondLengthsMustExceedATenthOfAnInch) {
  struct Case {
    const char* text;
    int32_t units;
    int ok;
    int32_t stored;
  };
  // The stored numbers fit 720 to the inch with fractions dropped: 0.11 inch is 79.2 and gives 79,
  // 0.26 cm is 73.7 and gives 73. The length must be above 72, so 0.1 inch and 0.25 cm (70.9)
  // fail, and 100 inches is cut to 32000.
  const Case cases[] = {{"0.1", 2, 0, 0},   {"0.11", 2, 1, 79},  {"100", 2, 1, 32000}, {"-1", 2, 0, 0},
                        {"abc", 2, 0, 0},   {"0.26", 1, 1, 73},  {"0.25", 1, 0, 0}};
  for (const Case& c : cases) {
    int32_t stored = -5;
    EXPECT_EQ(ReadBondLengthText(c.text, c.units, &stored), c.ok) << c.text;
    // The stored value is checked for accepted texts alone; the test makes no demand on what a
    // refusal leaves there.
    if (c.ok) {
      EXPECT_EQ(stored, c.stored) << c.text;
    }
  }
  EXPECT_FALSE(BondLengthEnabled(3));
  EXPECT_FALSE(BondLengthEnabled(4));
  EXPECT_TRUE(BondLengthEnabled(1));
}

// The two boxes differ in hydrogen labels and highlight colour. The test leaves the first
// undecided, decides the second, and changes a bond length that was equal in both.
TEST(StructureDisplayEditing, UndecidedHydrogenLabelsKeepEachBoxsSetting) {
  StructureDisplayOptions a{}, b{};
  a.hydrogenLabels = 1;
  b.hydrogenLabels = 2;
  b.queryHiliteColor = 0x00FF00;
  StructureDisplayOptions work = a;
  uint32_t bits = 0;
  CompareStructureDisplay(&b, &work, &bits);
  EXPECT_EQ(bits, kChemHydrogens | kChemQueryHilite);
  // The bond lengths agreed, so no bit guards them and 500 reaches both boxes.
  work.bondLength = 500;
  work.queryHilite = 1;
  // One bit covers both the highlight switch and its colour, so clearing it also replaces the
  // 0x00FF00 that b had.
  bits &= ~kChemQueryHilite;  // the user chose a highlight colour
  ApplyStructureDisplay(&a, &work, &bits);
  ApplyStructureDisplay(&b, &work, &bits);
  EXPECT_EQ(a.hydrogenLabels, 1);
  EXPECT_EQ(b.hydrogenLabels, 2);
  EXPECT_EQ(a.bondLength, 500);
  EXPECT_EQ(b.bondLength, 500);
  EXPECT_EQ(b.queryHilite, 1);
  EXPECT_EQ(b.queryHiliteColor, a.queryHiliteColor) << "on and colour go together";
}

// Each kind of difference at each position marks its own bit and no
// other, so that applying the working block leaves exactly that value
// alone on every object.
TEST(PropertyEditing, EachFloatingDifferenceMarksItsOwnBitAtItsPosition) {
  // Each case pairs a change to one entry with the function that gives the expected bit for a
  // position. Face, size and style share the font bit, so they are decided together.
  struct Case {
    const char* what;
    void (*change)(FieldDisplay*);
    uint32_t (*bit)(int32_t);
  };
  const Case cases[] = {
      {"field", [](FieldDisplay* e) { e->field = 7; }, FloatFieldBit},
      {"label", [](FieldDisplay* e) { std::snprintf(e->defaultStr, sizeof e->defaultStr, "yield"); }, FloatLabelBit},
      {"face", [](FieldDisplay* e) { std::snprintf(e->faceName, sizeof e->faceName, "Courier New"); }, FloatFontBit},
      {"size", [](FieldDisplay* e) { e->fontSize = 180; }, FloatFontBit},
      {"style", [](FieldDisplay* e) { e->fontStyle = 1; }, FloatFontBit},
      {"decimals", [](FieldDisplay* e) { e->decimals = 2; }, FloatDecimalsBit},
      {"scientific", [](FieldDisplay* e) { e->scientific = 1; }, FloatScientificBit},
  };
  for (const Case& c : cases) {
    for (int32_t p = 0; p < kRxnFloatEntries; ++p) {
      // Two new blocks are equal, so any bit found below comes from the single change made to the
      // object.
      QELGlobalHandle object = NewFloatingBlock();
      QELGlobalHandle work = NewFloatingBlock();
      ASSERT_NE(object, 0u);
      ASSERT_NE(work, 0u);
      auto* b = static_cast<RxnFloatBlock*>(QELGlobalLock(object));
      c.change(&b->entries[p]);
      QELGlobalUnlock(object);
      uint32_t bits = 0;
      CompareFloatingBlock(object, work, &bits);
      EXPECT_EQ(bits, c.bit(p)) << c.what << " at " << p;
      FreeFloatingBlock(work);
      FreeFloatingBlock(object);
    }
  }
  // The bits of all kinds at all positions stay apart.
  uint32_t all = 0;
  for (int32_t p = 0; p < kRxnFloatEntries; ++p)
    for (uint32_t (*bit)(int32_t) : {FloatFieldBit, FloatLabelBit, FloatFontBit, FloatDecimalsBit, FloatScientificBit}) {
      // If two kinds or positions shared a bit, deciding one value would also release the other
      // and overwrite it on every object.
      EXPECT_EQ(all & bit(p), 0u) << p;
      all |= bit(p);
    }
}

class FloatingBoxes : public BaseProgramTest {
 protected:
  // The field lookups by name in these tests need an open database, so the program is started with
  // one.
  void SetUp() override {
    BaseProgramTest::SetUp();
    ASSERT_EQ(Start(Database("a.db")), 1);
  }
};

TEST_F(FloatingBoxes, ParentAndGraphicFieldsAreRefusedAndUnlinkedFieldsAskOffTheArrow) {
  int32_t structure = DSGetFieldNumber("MOL");
  int32_t text = DSGetFieldNumber("SOURCE");
  int32_t parent = DSGetFieldParent(text);
  ASSERT_GT(structure, 0);
  ASSERT_GT(text, 0);
  // No field (-1) is accepted without a question.
  EXPECT_EQ(CheckFloatingField(nullptr, -1, 0), 1);
  EXPECT_EQ(CheckFloatingField(nullptr, structure, 2), 0);
  EXPECT_NE(Messages().find("Graphic fields are not valid"), std::string::npos);
  // The parent check runs only if SOURCE has a parent; otherwise there is no parent field number
  // to try.
  if (parent >= 0) {
    EXPECT_EQ(CheckFloatingField(nullptr, parent, 2), 0);
    EXPECT_NE(Messages().find("Parent fields are not valid"), std::string::npos);
  }
  EXPECT_EQ(CheckFloatingField(nullptr, text, kFloatAboveArrow), 1);
  std::string asked;
  // The same field passed above the arrow; away from it the user is asked, and the answer decides
  // the result: No gives 0, Yes gives 1.
  AnswerBox(IDNO, &asked);
  EXPECT_EQ(CheckFloatingField(nullptr, text, kFloatAboveReactants), 0);
  EXPECT_NE(asked.find("SOURCE is not correlated"), std::string::npos) << asked;
  AnswerBox(IDYES);
  EXPECT_EQ(CheckFloatingField(nullptr, text, kFloatBelowProducts), 1);
}

TEST_F(FloatingBoxes, DifferingLabelsStayUntilOneIsTyped) {
  QELGlobalHandle one = NewFloatingBlock();
  QELGlobalHandle two = NewFloatingBlock();
  ASSERT_NE(one, 0u);
  ASSERT_NE(two, 0u);
  // The label is copied into a string while the block is locked, because the pointer must not be
  // used after the unlock.
  auto label = [](QELGlobalHandle h, int32_t p) {
    auto* b = static_cast<RxnFloatBlock*>(QELGlobalLock(h));
    std::string s = b->entries[p].defaultStr;
    QELGlobalUnlock(h);
    return s;
  };
  // Writes the decimals along with the label, so the calls for one position pass the same 4 to
  // keep the decimals from differing too.
  auto set = [](QELGlobalHandle h, int32_t p, const char* text, int32_t decimals) {
    auto* b = static_cast<RxnFloatBlock*>(QELGlobalLock(h));
    std::snprintf(b->entries[p].defaultStr, sizeof b->entries[p].defaultStr, "%s", text);
    b->entries[p].decimals = decimals;
    QELGlobalUnlock(h);
  };
  set(one, kFloatBelowProducts, "yield", 4);
  set(two, kFloatBelowProducts, "ee", 4);
  QELGlobalHandle work = CopyFloatingBlock(one);
  uint32_t bits = 0;
  CompareFloatingBlock(two, work, &bits);
  EXPECT_EQ(bits, FloatLabelBit(kFloatBelowProducts));
  EXPECT_EQ(label(work, kFloatBelowProducts), "") << "the edit shows no label";
  set(work, kFloatAboveArrow, "", 25);  // decided for every box
  // The label bit holds both labels back, while the 25 decimals above the arrow have no bit and go
  // to both blocks.
  ApplyFloatingBlock(one, work, &bits);
  ApplyFloatingBlock(two, work, &bits);
  EXPECT_EQ(label(one, kFloatBelowProducts), "yield");
  EXPECT_EQ(label(two, kFloatBelowProducts), "ee");
  // Stands for the user typing a label. Without it the next two calls would skip "conversion" as
  // still undecided.
  bits &= ~FloatLabelBit(kFloatBelowProducts);
  set(work, kFloatBelowProducts, "conversion", 4);
  ApplyFloatingBlock(one, work, &bits);
  ApplyFloatingBlock(two, work, &bits);
  EXPECT_EQ(label(one, kFloatBelowProducts), "conversion");
  EXPECT_EQ(label(two, kFloatBelowProducts), "conversion");
  auto* b = static_cast<RxnFloatBlock*>(QELGlobalLock(two));
  EXPECT_EQ(b->entries[kFloatAboveArrow].decimals, 25);
  QELGlobalUnlock(two);
  FreeFloatingBlock(work);
  FreeFloatingBlock(one);
  FreeFloatingBlock(two);
}

}  // namespace
