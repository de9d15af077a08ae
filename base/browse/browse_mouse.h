// Mouse presses and typed characters in form windows. In Forms mode a
// press selects form objects; in Query, Browse and Update mode it makes a
// box or cell current, moves to a table row, or opens the in-place editor,
// the zoom window, an OLE object or the drawing program. A printable key
// in Query or Update mode starts editing the current box or cell with it.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormObject;
struct FormRecord;

// Trigger events of presses.
constexpr int32_t kEventHitTest = 15;
constexpr int32_t kEventDoubleClick = 16;
constexpr int32_t kAnswerOpenEditor = 5;

// Part codes of the Forms-mode hit test beyond the box parts.
constexpr int32_t kPartHandle = 1;
constexpr int32_t kPartInsideBox = 11;

void FormWindowMouseDown(QELWindowRecord* window, POINT point, QELGlobalHandle form, int32_t mode, int32_t tool,
                         int32_t doubleClick, int32_t shift, int32_t alt);
void BrowseMouseDown(QELGlobalHandle form, POINT point, int32_t cycle, int32_t doubleClick);
void FormEditMouseDown(QELGlobalHandle form, POINT point, int32_t extend, int32_t cycle);
void FormMouseDown(QELGlobalHandle form, int32_t mode, POINT point);
void BrowseKeyTyped(QELWindowRecord* window, QELGlobalHandle form, int32_t set, int32_t mode, int32_t character);
// The front-most object under the point (behind the last hit with cycle),
// -1 when none; part and column as the mode's hit test gives them.
int32_t HitTestFormObjs(FormRecord* form, POINT point, int32_t cycle, int32_t* part, int32_t* column,
                        int32_t dataModes, int32_t set);
void SetFormCursorShape(int32_t kind, POINT point, QELGlobalHandle handle, FormRecord* form);
void MakeObjCurrent(FormRecord* form, FormObject* object, int32_t set, int32_t index);
void DeselectAllFormObjs(QELGlobalHandle form);
void SelectAllFormObjs(QELGlobalHandle form);
int32_t AnyFormObjSelected(QELGlobalHandle form);
int32_t LoadFormCursors();
// The double-click switch of the press being handled.
int32_t IsDoubleClickPress();
