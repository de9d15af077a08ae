// The pen tables of the form program: the entries of the Pen Color, Pen
// Width and Line menus and of the colour, width and style popups, and the
// value each entry stands for. Entries count from 1.
#pragma once

#include <cstdint>

constexpr int32_t kPenColorEntries = 8;   // "Other..." is entry 9
constexpr int32_t kPenWidthEntries = 10;
constexpr int32_t kPenStyleEntries = 4;

// The colour (0x00BBGGRR) of entries 1 to 8: Black, White, Red, Green,
// Blue, Yellow, Magenta, Cyan; black for any other entry.
uint32_t GetPenColor(int32_t entry);
// The entry of a colour: 1 to 8, or 9 ("Other...") for any other colour.
int32_t GetPenColorID(uint32_t color);
// Widths in virtual units: entry n is n points (10 n); 10 outside 1-10.
int32_t GetPenWidth(int32_t entry);
// The entry of a width, 11 (no entry) for a width not in the table.
int32_t GetPenWidthID(int32_t width);
// Styles 0 solid, 1 dash, 2 dot, 3 dash-dot for entries 1 to 4; 0 else.
int32_t GetPenStyle(int32_t entry);
// The entry of a style, 5 (no entry) for a style not in the table.
int32_t GetPenStyleID(int32_t style);
