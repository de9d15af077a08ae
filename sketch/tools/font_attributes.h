// The fonts of selected objects: the font they share, applying a font to
// them (texts are restyled, labels take a molecule font table entry), the
// default text font of new objects, and measuring text objects again.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/view/font_description.h"

#include <cstdint>

// The font of one object: a text's styled-text style and alignment, else
// its molecule font table entry. 0 when it has none.
int GetObjFontSpec(Sketch* sketch, int32_t item, FontSpec* out);
// The font the selected objects share (everything inside a selected group
// counts); 0 when no selected object has a font.
int GatherSelectionFont(Sketch* sketch, FontSpec* out);
// Applies the font to one object: a group passes it to everything inside;
// a text is restyled; a label merges it into its table font without the
// sub/superscript and formula bits.
void ApplyFontCB(Sketch* sketch, int32_t item, const FontSpec* font);
void ApplyFontToObjects(Sketch* sketch, const FontSpec* font);
void ApplyDefaultFont(Sketch* sketch, int32_t item);
void ApplyDefaultFontToSelection(Sketch* sketch);

// Measures a text object again: a text that sizes its own box gets the
// box of its text; any other is wrapped again to its box's width unless
// keep is set. A plain group passes this to everything inside.
void RelayoutTextObj(Sketch* sketch, int32_t item, int keep);
// Walk callback: RelayoutTextObj with keep 0; answers 1.
int RelayoutTextCB(Sketch* sketch, int32_t item);
