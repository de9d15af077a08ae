// What the Text menu needs of the selection code that lands later: the
// attributes and font the selected objects share, and applying an
// attributes record or a font to them. The stand-ins: the common
// attributes are the current ones; there is no common font unless a test sets one; applying records
// what was asked and changes nothing.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/selection_summary.h"
#include "sketch/view/font_description.h"

#include <cstdint>

void GatherSelectionAttributes(Sketch* sketch, ObjectAttributes* out);
void ApplyAttributesToSelection(Sketch* sketch, const ObjectAttributes* attrs);
// The font the selected objects share; 0 when no selected object has one.
int GatherSelectionFont(Sketch* sketch, FontSpec* out);
void ApplyFontToObjects(Sketch* sketch, const FontSpec* font);

// Stand-in control and read-back: the common font GatherSelectionFont
// answers (null: none), and the last font and attributes applied.
void StubSetSelectionFont(const FontSpec* font);
const FontSpec* StubLastAppliedFont();
const ObjectAttributes* StubLastAppliedAttributes();
void StubResetSelectionApplied();
