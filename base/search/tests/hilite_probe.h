// What a structure box shows with the query highlight on: the data it holds
// and the copy it draws after a record's data entered it, and the items of
// a sketch that carry hit marks.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// The data enters box `index` of the form (data set 0) with the highlight
// on in the colour; held and drawn are the box's data and display copy
// afterwards (0 when the box cannot be reached).
void ShowInBoxWithHilite(QELGlobalHandle form, int32_t index, QELGlobalHandle data, uint32_t colour,
                         QELGlobalHandle* held, QELGlobalHandle* drawn);
// The items of the sketch tree drawn in the colour.
int HitMarkedItems(QELGlobalHandle sketch, uint32_t colour);
