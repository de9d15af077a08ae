// A table box's rows written into an open text file as a Rich Text Format
// table: one paragraph style per column, one row per entry of the table's
// context, text cells as plain text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct FormObject;

// What the RTF of a column needs: its data font and its width in virtual
// units (1/720 inch).
struct RtfColumn {
  int32_t fontSize;   // decipoints
  int32_t fontStyle;  // 1 bold, 2 italic, 4 underline
  std::string face;
  int32_t width;
};

// The four header lines, the column styles and the row definition with
// the cell boundaries in twips.
std::string RtfTableHead(const std::vector<RtfColumn>& columns);
// A text cell of column (0-based): at most 255 characters, line ends as
// blanks, and "\", "{", "}" escaped so that a value stays one cell.
std::string RtfTextCell(int32_t column, const char* text);

// Writes the table's rows for the data set; a non-table object writes
// nothing.
void WriteRTFTable(FILE* file, FormObject* table, int32_t dataSet);
