// The pen of the selection in Forms mode: what the Object menu's Pen Width,
// Line and Pen Color submenus show as checked, and the pen a submenu entry
// gives to every selected object or part.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

// A pen collected over several objects: each value with whether every
// contributing object agreed on it; found is 0 when none contributed.
struct SelectionPen {
  int32_t found;
  int32_t widthUniform;
  int32_t width;
  int32_t styleUniform;
  int32_t style;
  int32_t colorUniform;
  COLORREF color;
};

// The pen common to the selected boxes, lines and texts, the column pens
// of the selected columns, the header-line pens of the selected tables; a
// selected group makes all three mixed. Each out may be null.
void GetSelectionAttributes(QELGlobalHandle form, SelectionPen* pen, SelectionPen* tableLine, SelectionPen* header);
// The three collected as one, as the Object menu checks its entries.
SelectionPen CombineSelectionPens(const SelectionPen& a, const SelectionPen& b);
// Each value whose flag is set goes to the selected objects and parts
// (groups pass it to what they hold); the changed objects are repainted.
void ApplyPenToSelection(QELGlobalHandle form, int32_t widthFlag, int32_t width, int32_t styleFlag, int32_t style,
                         int32_t colorFlag, COLORREF color);
