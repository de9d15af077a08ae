// Small services of form windows that the shell, the properties dialogs
// and the search commands call.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormWindowRecord;

// Pen menus: colour 4353.., width 4097.., line style 4609...
constexpr int32_t kPenColorFirst = 4353;
constexpr int32_t kPenWidthFirst = 4097;
constexpr int32_t kLineStyleFirst = 4609;

// The coordinates (device units) of the object under the point and 1; 0
// with the rectangle's left set to -999 when there is none.
int32_t GetFormObjRectAtPoint(FormWindowRecord* record, POINT point, RECT* out);
// 3 -> 1, 4 -> 2, 5 -> 4, 9 -> 8, 10 -> 16, 15 -> 32, else 0.
int32_t FieldTypeBit(int32_t type);
void ClearDirtyListFlag(QELWindowRecord* window, QELGlobalHandle form);
// Steps the structure font sizes up (direction > 0) or down and repaints
// every form window when they changed; nothing while printing.
void StepMoleculeFonts(QELWindowRecord* window, int32_t ignored, int32_t direction);
// At the first form window: the pen menus get their pictures and the
// default pen's entries are checked.
void InitPenMenus();
// The pictures of the Pen Color, Pen Width and Line menus' entries.
void DrawPenMenuGraphics();
