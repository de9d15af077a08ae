// The zoom box of data boxes: a small filled square with both diagonals at
// a box's lower right corner (object flag 0x4000); a press on it opens the
// box's zoom window unless the box's trigger handles event 21.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

struct FormObject;

constexpr int32_t kZoomBoxSide = 90;  // virtual units, 1/8 inch
constexpr int32_t kTriggerZoomBox = 21;

void GetZoomBoxRect(RECT* out, const RECT* objectRect);
void DrawZoomBox(const RECT* objectRect);
// 1 when the object shows a zoom box and the point (virtual units) lies in
// it; the trigger or the zoom window then had the press.
int32_t ZoomBoxHit(FormObject* object, int32_t dataSet, POINT point);
