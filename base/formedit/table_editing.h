// Table boxes in Forms mode: the parts a click hits (the whole table, the
// header line, per column its divider, label cell and data cell), their
// selection bits and XOR marks, dragging the header line and the column
// dividers, pens applied to parts and in-place editing of column labels.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

struct FormObject;

// Part codes of the hit test.
enum : int32_t {
  kTablePartColumn = 2,
  kTablePartDivider = 3,
  kTablePartLabel = 4,
  kTablePartData = 5,
  kTablePartHeader = 6,
  kTablePartFrame = 7,
  kTablePartHandle = 12,
  kTablePartInside = 13,
  kTablePartNone = -1,
};

int32_t HitTestTableBox(FormObject* table, POINT point, int32_t* out);
int32_t IsTablePartSelected(FormObject* table, int32_t part, int32_t column);
void SelectTablePart(FormObject* table, int32_t part, int32_t column);
void DeselectTableParts(FormObject* table);
void SelectAllTableParts(FormObject* table);
void DrawTablePartMarks(FormObject* table);
int32_t FirstSelectedColumn(FormObject* table);
int32_t CountSelectedColumns(FormObject* table);
int32_t FindTableColumnAt(FormObject* table, POINT point);
struct FormSelectionSummary;
void CountSelectedTableParts(FormObject* table, int32_t* columns, FormSelectionSummary* summary);
// Drags the header line (part 6) or a column divider (part 3) until the
// button is released. The widths of a divider drag: pair mode keeps the
// column and the next one at their total; with Shift only the column
// changes.
void TrackTableLine(FormObject* table, int32_t set, int32_t part, int32_t column, POINT point);
// The width arithmetic of a divider drag: x0 the column's left edge, limit
// the next column's right edge (pair mode).
void DragColumnDivider(FormObject* table, int32_t column, int32_t x, int32_t x0, int32_t limit, int pairMode);
void ApplyPenToTableParts(FormObject* table, int32_t setWidth, int32_t width, int32_t setStyle, int32_t style,
                          int32_t setColor, COLORREF color);
void EditColumnLabel(FormObject* table, int32_t set, int32_t column, int32_t first);
void SetCurColumnLabel(FormObject* table, int32_t set, QELGlobalHandle text, RECT* rect);
void EditNextColumnLabel(FormObject* table, int32_t set, int32_t step);
void AlignSelectedColumns(FormObject* table, int32_t alignment, int32_t label);
