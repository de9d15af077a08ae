// The Floating Boxes page of the Box Properties dialog: the six positions
// around a reaction, each with its field, data label, decimal places,
// scientific notation and font.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FloatPageIds {
  int32_t fieldName, firstRadio, positionText, fieldList, label, decimals, scientific, font;
  // The column page names its positions' fields as the other column pages
  // do, and leaves an undecided position's caption as it stands.
  bool column;
};
// The box page's controls.
const FloatPageIds& BoxFloatPageIds();
// The Table Properties column page's controls.
const FloatPageIds& ColumnFloatPageIds();

// The page over a working block; the bits are the float differences.
void ShowFloatPage(QELWindowRecord* dialog, const FloatPageIds& ids, QELGlobalHandle block, uint32_t* bits,
                   int32_t objectField, bool several);
int FloatPageCommand(QELWindowRecord* dialog, const FloatPageIds& ids, QELGlobalHandle block, uint32_t* bits,
                     WPARAM wparam);
// Always 1: the page stores what it can.
int LeaveFloatPage(QELWindowRecord* dialog, const FloatPageIds& ids, QELGlobalHandle block, uint32_t* bits);

// The position shown; kept between runs.
int32_t GetFloatPosition();
void SetFloatPositionForTest(int32_t position);
