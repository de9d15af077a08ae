// What a sheet writer reads of the table definition and the field tree,
// copied into plain records by the export engine before the sheet is
// opened: the columns by key with their formats, and the table settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quadrel {

struct SheetColumn {
  int32_t key = 0;
  std::string fontFace = "MS Sans Serif";
  int32_t fontSize = 100;       // tenths of a point
  int32_t fontStyle = 0;        // font attribute bits of the worksheet
  int32_t numberFormat = 0;     // 0 to 18
  int32_t fieldType = 0;        // field tree type of the column's field
  int32_t horizontalAlign = 0;  // 0 general, 1 left, 2 centre, 3 right, 4 fill
  int32_t verticalAlign = 0;    // 0 top, 1 centre, 2 bottom
  bool wrap = false;
  double width = -1.0;          // characters; -1 leaves the sheet's default
  int32_t height = -1;          // tenths of a point; the row height in column orientation
};

struct SheetLayout {
  std::vector<SheetColumn> columns;  // keys 0 to count-1, any order
  int32_t orientation = 0;           // 0 records as rows, 1 records as columns
  bool writesQuery = false;          // the core structure goes above the table
  bool writesLabels = true;
  bool queryStructureHeld = false;   // the R-group core has a query structure
  int32_t rowFormat = 0;             // 0 variable, 1 variable with a maximum, 2 fixed
  int32_t rowHeight = 1200;          // tenths of a point
  double columnWidth = 10.0;         // characters, column orientation
  std::string excelLanguage = "VOKA SAR Table 2.0";  // settings section of the note text
  int32_t appendedKeys[2] = {0, 0};  // footnote and label columns; 0 none

  const SheetColumn* FindColumn(int32_t key) const {
    for (const SheetColumn& c : columns)
      if (c.key == key) return &c;
    return nullptr;
  }
};

}  // namespace quadrel
