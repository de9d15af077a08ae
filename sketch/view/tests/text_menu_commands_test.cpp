// The Text menu in a running program: which items a selection enables,
// the font a command hands on to the selection, to new texts and to the
// sequence being typed, and a cancelled Font dialog.
#include "core/framework/tests/framework_fixture.h"
#include "core/menus/menu_table.h"
#include "core/styledtext/edit_text.h"
#include "core/textedit/in_place_edit.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/tools/selection_summary.h"
#include "sketch/view/font_description.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/tests/font_description_fixture.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/text_menu.h"
#include "sketch/view/text_menu_commands.h"

#include <cstring>
#include <memory>

namespace {

FontSpec Font(const char* face, int32_t size, int32_t style) {
  return MakeFontSpec(face, size, style, kFontAllStyleBits);
}

// The program's menu bar with the Text menu as menu 6, and a sketch window
// holding one text object.
class TextMenuCommands : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    HMENU bar = CreateMenu();
    for (const char* name : {"File", "Edit", "Options", "Object"})
      AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(CreatePopupMenu()), name);
    HMENU text = CreatePopupMenu();
    const char* items[] = {"&Font...", "&Regular", "&Bold", "&Italic", "&Underline",
                           "&Superscript", "S&ubscript", "For&mula"};
    AppendMenuA(text, MF_STRING, kTextMenuFont, items[0]);
    for (int32_t i = 1; i < 8; ++i) AppendMenuA(text, MF_STRING, kTextMenuRegular + i - 1, items[i]);
    AppendMenuA(text, MF_STRING, kTextMenuFirstFace, "Courier New");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(text), "Text");
    SetMenu(QELGetFrameHandle(), bar);
    QELInitMenuTable();
    Sketch* s = NewSketch(4);
    RECT box{1000, 1000, 2000, 1200};
    text_ = AddTextObj(s, {1000, 1000, 2000, 1200}, QELEditTextFromStr("Cl", &box, 0, 0));
    s->items[text_].flags &= ~kItemSelected;
    window_ = std::make_unique<TestSketchWindow>(s);
    EndSequenceTyping();
  }
  void TearDown() override {
    window_.reset();
    EndSequenceTyping();
    FrameworkTest::TearDown();
  }
  Sketch* sketch() { return window_->data()->sketch; }
  void Select() { sketch()->items[text_].flags |= kItemSelected; }
  // Gives every character of the text the font.
  void Style(const FontSpec& f) {
    QELEditTextRestyleFromHdl(GetTextObjText(sketch(), text_), f.faceName, f.fontSize, 0xFF,
                              static_cast<uint8_t>(f.fontStyle));
  }
  FontSpec TextFont() {
    FontSpec f{};
    EXPECT_EQ(GetObjFontSpec(sketch(), text_, &f), 1);
    return f;
  }

  std::unique_ptr<TestSketchWindow> window_;
  int32_t text_ = -1;
};

TEST_F(TextMenuCommands, ItemsAreEnabledByWhatIsSelected) {
  SelectionSummary none;
  std::memset(&none, 0, sizeof none);
  UpdateTextMenu(sketch(), &none);
  for (int32_t c = kTextMenuFont; c <= kTextMenuFormula; ++c) {
    if (c == kTextMenuDefault) continue;
    EXPECT_TRUE(QELIsMenuItemDisabled(c)) << c;
  }
  // A molecule takes styles but no text positions; a text object takes
  // them all.
  SelectionSummary molecule = none;
  molecule.hasMolecule = 1;
  UpdateTextMenu(sketch(), &molecule);
  for (int32_t c : {kTextMenuFont, kTextMenuRegular, kTextMenuBold, kTextMenuItalic, kTextMenuUnderline})
    EXPECT_FALSE(QELIsMenuItemDisabled(c)) << c;
  for (int32_t c : {kTextMenuSuperscript, kTextMenuSubscript, kTextMenuFormula})
    EXPECT_TRUE(QELIsMenuItemDisabled(c)) << c;
  SelectionSummary text = none;
  text.hasText = 1;
  Select();
  Style(Font("Arial", 120, kFontBold | kFontSubscript));
  UpdateTextMenu(sketch(), &text);
  for (int32_t c : {kTextMenuSuperscript, kTextMenuSubscript, kTextMenuFormula})
    EXPECT_FALSE(QELIsMenuItemDisabled(c)) << c;
  // The checks follow the selection's font.
  EXPECT_TRUE(QELIsMenuItemChecked(kTextMenuBold));
  EXPECT_TRUE(QELIsMenuItemChecked(kTextMenuSubscript));
  EXPECT_FALSE(QELIsMenuItemChecked(kTextMenuItalic));
  EXPECT_FALSE(QELIsMenuItemChecked(kTextMenuRegular));
  // A sequence being typed enables everything though nothing is selected.
  StartSequenceTyping(sketch(), {5000, 5000});
  UpdateTextMenu(sketch(), &none);
  EXPECT_FALSE(QELIsMenuItemDisabled(kTextMenuFormula));
}

TEST_F(TextMenuCommands, AStyleCommandReachesTheSelectedObjectsWithTheSelectionsFaceAndSize) {
  Select();
  struct Case {
    int32_t item, style;
    int32_t wantStyle, wantMask;
  } cases[] = {
      {4, kFontBold | kFontItalic, 0, kFontBold},                  // Bold on bold: only bold goes
      {7, kFontSubscript, kFontSuperscript, kFontTextOnlyBits},   // Superscript on subscript
      {8, kFontSubscript, 0, kFontTextOnlyBits},                  // Subscript on subscript: off
      {3, kFontBold | kFontUnderline, 0, 255},                    // Regular
  };
  for (const Case& c : cases) {
    Style(Font("Times New Roman", 140, c.style));
    ASSERT_EQ(DoTextMenuCommand(sketch(), c.item, 0), 1) << c.item;
    // The bits of the command's mask change; the others stay.
    FontSpec now = TextFont();
    EXPECT_EQ(now.fontStyle, (c.style & ~c.wantMask) | c.wantStyle) << c.item;
    EXPECT_STREQ(now.faceName, "Times New Roman");
    EXPECT_EQ(now.fontSize, 140);
  }
  // A face item hands on its menu text.
  ASSERT_EQ(DoTextMenuCommand(sketch(), 10, 0), 1);
  EXPECT_STREQ(TextFont().faceName, "Courier New");
}

TEST_F(TextMenuCommands, WithNothingSelectedOnlyNewTextsChange) {
  QELEditTextStyle("Arial", 120, kFontItalic);
  Style(Font("Times New Roman", 140, 0));
  ASSERT_EQ(DoTextMenuCommand(sketch(), 4, 0), 1);  // Bold
  EXPECT_EQ(TextFont().fontStyle, 0);
  char face[40] = {0};
  int32_t size = 0;
  uint8_t style = 0;
  QELEditTextGetDefaultStyle(face, &size, &style);
  // Bold is added; the italic of new texts stays.
  EXPECT_EQ(style, kFontBold | kFontItalic);
  EXPECT_EQ(size, 120);
  FontSpec def;
  GetDefaultFontSpec(&def);
  EXPECT_EQ(def.fontStyle & kFontBold, 0);
}

TEST_F(TextMenuCommands, TheSequenceBeingTypedGetsItsOwnFontEntry) {
  FontSpec start = Font("Arial", 120, kFontBold);
  int32_t before = AddFontToTable(&start);
  StartSequenceTyping(sketch(), {5000, 5000});
  SetSequenceTypingFont(before);
  ASSERT_EQ(DoTextMenuCommand(sketch(), 5, 0), 1);  // Italic
  int32_t after = GetSequenceTypingFont();
  EXPECT_NE(after, before);
  FontSpec now;
  ASSERT_EQ(GetTableFont(after, &now), 1);
  EXPECT_EQ(now.fontStyle & (kFontBold | kFontItalic), kFontBold | kFontItalic);
  FontSpec old;
  ASSERT_EQ(GetTableFont(before, &old), 1);
  EXPECT_EQ(old.fontStyle & kFontItalic, 0);
}

TEST_F(TextMenuCommands, ACancelledFontDialogChangesNothing) {
  Select();
  Style(Font("Times New Roman", 140, kFontItalic));
  const SkObjHeader before = *SkHeader(sketch(), text_);
  // Headless, the modal dialog ends as cancelled when nothing arrives.
  EXPECT_EQ(DoTextMenuCommand(sketch(), 1, 0), 0);
  FontSpec now = TextFont();
  EXPECT_STREQ(now.faceName, "Times New Roman");
  EXPECT_EQ(now.fontStyle, kFontItalic);
  EXPECT_EQ(std::memcmp(&before, SkHeader(sketch(), text_), sizeof before), 0);
}

TEST_F(TextMenuCommands, InTheInPlaceEditorTheSelectedCharactersChangeAndTheMenuShowsTheEditorsFont) {
  Select();
  Style(Font("Times New Roman", 140, 0));
  RECT box{100, 100, 2000, 400};
  EditTextHandle text = QELEditTextFromStr("CH3", &box, 0, 0);
  ASSERT_NE(CreateInPlaceTextEdit(window_->record(), &box, text, 0x11, 0), HWND(0));
  QELEditTextSelectAll();
  ASSERT_EQ(DoTextMenuCommand(sketch(), 4, 0), 1);  // Bold
  // The editor's characters took it, not the selected objects.
  EXPECT_EQ(TextFont().fontStyle, 0);
  char face[40] = {0};
  int32_t size = 0;
  uint8_t mask = 0, style = 0;
  QELEditTextGetSelStyle(face, &size, &mask, &style);
  EXPECT_TRUE(style & kFontBold);
  FontSpec shown;
  GetCurrentTextFont(sketch(), &shown);
  EXPECT_TRUE(shown.fontStyle & kFontBold);
  EXPECT_STRNE(shown.faceName, "Times New Roman");
  EXPECT_TRUE(QELIsMenuItemChecked(kTextMenuBold));
  EndInPlaceTextEdit();
  QELEditTextDelete(text);
}

TEST(TextMenuRecords, FontDialogCopiesAndAlignmentTravelBothWays) {
  FontSpec f = Font("A face name of exactly thirty-two", 180, kFontItalic);
  f.fontAlign = 0x22;
  QELFontDlgInfo info;
  FontDlgInfoFromSpec(&f, &info);
  EXPECT_EQ(std::strlen(info.face), 32u);
  EXPECT_EQ(info.size, 180);
  EXPECT_EQ(info.align, 0x22u);
  FontSpec back;
  std::memset(&back, 0, sizeof back);
  FontSpecFromFontDlgInfo(&info, &back);
  EXPECT_STREQ(back.faceName, info.face);
  EXPECT_EQ(back.fontStyle, kFontItalic);
  EXPECT_EQ(back.fontStyleMask, kFontAllStyleBits);
  ObjectAttributes a;
  std::memset(&a, 0, sizeof a);
  SetAttrsTextAlign(0x24, &a);
  EXPECT_EQ(a.textHAlign, 4);
  EXPECT_EQ(a.textVAlign, 0x20);
  EXPECT_EQ(a.mask, kAttrMaskHAlign | kAttrMaskVAlign);
  EXPECT_EQ(GetAttrsTextAlign(&a), 0x24);
  // An axis the record does not hold is not part of the word.
  a.mask = kAttrMaskVAlign;
  EXPECT_EQ(GetAttrsTextAlign(&a), 0x20);
}

}  // namespace
