// The Text menu's style commands: the font record a command hands on (the
// current font with the command's change) and the menu's check marks.
// text_menu_commands.h runs the commands.
#pragma once

#include "sketch/view/font_description.h"

#include <cstdint>

constexpr int32_t kTextMenuFont = 1537;
constexpr int32_t kTextMenuDefault = 1538;
constexpr int32_t kTextMenuRegular = 1539;
constexpr int32_t kTextMenuBold = 1540;
constexpr int32_t kTextMenuItalic = 1541;
constexpr int32_t kTextMenuUnderline = 1542;
constexpr int32_t kTextMenuSuperscript = 1543;
constexpr int32_t kTextMenuSubscript = 1544;
constexpr int32_t kTextMenuFormula = 1545;
constexpr int32_t kTextMenuFirstFace = 1546;

// The record a style or face command hands on, from the current font;
// 0 for commands that are no style change (Font...).
int TextMenuChange(int32_t command, const FontSpec* current, const char* faceText, FontSpec* out);
// Regular checked for no style; each style item when its bit is set in
// both the style and the mask.
void UpdateTextMenuChecks(const FontSpec* font);
