// The process-wide molecule font table: atom labels, S-group and data
// S-group texts, text labels and residue texts name a font by its index
// here. Equal descriptions share one entry, so thousands of labels use a
// handful of entries; entries are never removed or reordered, so an index
// stays valid for the life of the process. Entry 0 is the system font.
// Each entry caches the fonts made for it at the current mapping; the
// cache is emptied whenever the mapping changes.
#pragma once

#include "sketch/view/font_description.h"

#include <cstdint>

// Creates the table with its system-font entry; 1 on success. The
// operations below create it on first use as well.
int InitMoleculeFontTable();
void FreeMoleculeFontTable();
// The index of an equal entry (same face, case-sensitive, size and style
// without the text-only bits), added when there is none; 0 (the system
// font) when the table cannot grow. The caller's record is unchanged.
int32_t AddFontToTable(FontSpec* font);
int32_t AddDefaultFont();
// The default text font at three quarters of its size.
int32_t AddSmallDefaultFont();
// Copies entry n; 0 and nothing copied when n is out of range.
int GetTableFont(int32_t index, FontSpec* out);
int32_t GetMoleculeFontCountForTest();
// Select an entry's font into the current drawing target; 0 and nothing
// done unless virtual mapping is on. An index outside the table selects
// the system font.
int SelectTableFont(int32_t index);
int SelectTableFontSmall(int32_t index);
int SelectTableFontAtSize(int32_t index, int32_t points);
// Drops the cached fonts of entries 1 and up (after a mapping change).
void ClearDefaultMoleculeFonts();
