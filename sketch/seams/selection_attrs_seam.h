// What the Text menu needs of the text styling of the selection that
// lands later: the font the selected objects share and applying a font to
// them. The stand-ins: there is no common font unless a test sets one;
// applying records what was asked and changes nothing.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/selection_summary.h"
#include "sketch/view/font_description.h"

#include <cstdint>

// The font the selected objects share; 0 when no selected object has one.
int GatherSelectionFont(Sketch* sketch, FontSpec* out);
void ApplyFontToObjects(Sketch* sketch, const FontSpec* font);

// Stand-in control and read-back: the common font GatherSelectionFont
// answers (null: none), and the last font applied.
void StubSetSelectionFont(const FontSpec* font);
const FontSpec* StubLastAppliedFont();
void StubResetSelectionApplied();
