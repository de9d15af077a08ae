// The program's default text font: the font of new text objects and
// labels, and what the molecule font table adds as its default entry.
// Its face is string 1005 ("Arial") when that face is installed, else the
// first installed face at its first size, else "system"; 12 points; left
// and top alignment.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/view/font_description.h"

#include <cstdint>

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
// Width and height of a label text in the default font, measured when a
// drawing target with virtual mapping is open, else estimated (60 by 120
// units a character).
void GetDefaultLabelExtent(const char* text, int32_t* width, int32_t* height);
// The size of the default style of new styled texts (virtual units), and
// setting it with the face and style kept.
int32_t GetDefaultTextSize();
void SetDefaultTextSize(int32_t size);
// A styled text of the string in the default style, measured with the
// fonts of the current drawing target: its box width and height.
QELGlobalHandle MakeDefaultStyleText(const char* text, int32_t* width, int32_t* height);
