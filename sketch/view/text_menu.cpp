// Text menu style toggles and check marks.
#include "sketch/view/text_menu.h"

#include "core/menus/menu_table.h"
#include "sketch/view/default_text_font.h"

#include <cstring>

namespace {

struct StyleItem {
  int32_t command;
  int32_t bit;
};
// Both the toggling and the check marks walk this table, so a style added here takes part in both.
constexpr StyleItem kStyleItems[] = {{kTextMenuBold, kFontBold},
                                     {kTextMenuItalic, kFontItalic},
                                     {kTextMenuUnderline, kFontUnderline},
                                     {kTextMenuSuperscript, kFontSuperscript},
                                     {kTextMenuSubscript, kFontSubscript},
                                     {kTextMenuFormula, kFontFormula}};

// A bit that is set in the style but not in the mask counts as off, so choosing that style turns
// it on.
bool Checked(const FontSpec& f, int32_t bit) { return (f.fontStyle & bit) && (f.fontStyleMask & bit); }

}  // namespace

// Returns 0 for a command that changes no font, but by then out already holds a copy of current.
// Callers must go by the result, not by out.
int TextMenuChange(int32_t command, const FontSpec* current, const char* faceText, FontSpec* out) {
  if (!current || !out) return 0;
  *out = *current;
  if (command == kTextMenuDefault) {
    InitDefaultFontSpec(out);
    return 1;
  }
  if (command == kTextMenuRegular) {
    out->fontStyle = 0;
    // The mask names all eight low bits, so a style of 0 clears each of them.
    out->fontStyleMask = 255;
    return 1;
  }
  for (const StyleItem& s : kStyleItems) {
    if (command != s.command) continue;
    // Bold, italic and underline toggle their own bit; the three text
    // positions exclude one another.
    out->fontStyleMask = s.bit & kFontTextOnlyBits ? kFontTextOnlyBits : s.bit;
    // With superscript on, choosing subscript gives a mask of all three positions and a style of
    // subscript alone, which switches superscript off in the same step.
    out->fontStyle = Checked(*current, s.bit) ? 0 : s.bit;
    return 1;
  }
  if (command >= kTextMenuFirstFace && faceText && faceText[0]) {
    std::strncpy(out->faceName, faceText, sizeof out->faceName - 1);
    // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
    out->faceName[sizeof out->faceName - 1] = 0;
    return 1;
  }
  return 0;
}

void UpdateTextMenuChecks(const FontSpec* font) {
  if (!font) return;
  QELCheckMenuItem(kTextMenuRegular, font->fontStyle == 0);
  for (const StyleItem& s : kStyleItems) QELCheckMenuItem(s.command, Checked(*font, s.bit));
}
