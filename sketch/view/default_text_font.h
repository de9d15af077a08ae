// The program's default text font: the font of new text objects and
// labels, and what the molecule font table adds as its default entry.
// Its face is string 1005 ("Arial") when that face is installed, else the
// first installed face at its first size, else "system"; 12 points; left
// and top alignment.
#pragma once

#include "sketch/view/font_spec.h"

// Copies the default text font (set up from InitDefaultFontSpec on first
// use).
void GetDefaultFontSpec(FontSpec* out);
// Merges the record into the default text font and makes the result the
// default style of new styled texts.
void SetDefaultFontSpec(const FontSpec* font);
// The initial default text font; 1 when a face was found.
int InitDefaultFontSpec(FontSpec* out);
// Window set-up of the first sketch window: the initial font, with its
// device size at the current mapping.
void InitDefaultTextFont();
// A merge source that changes nothing: empty face, size -1, no style.
void InitFontSpecForMerge(FontSpec* out);
