// The transfer's Edit menu item, its toolbar button and the animation
// drawn over a box when its structure goes to or comes from the drawing
// program.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

struct FormObject;
struct FormWindowRecord;

constexpr int32_t kEditMenuPosition = 3;
constexpr int32_t kTransferButtonBase = 149;

// The field type of the form's current object (of the table's current
// column) in the data set of the mode; 0 without one.
int32_t GetCurObjFieldType(FormWindowRecord* record, int32_t mode);
// 1 when that type can be transferred (9, 10, 15).
int32_t IsTransferableFieldType(int32_t type);
// Adds "Transfer to VOKA/Draw" to the Edit menu once, then enables it for
// a transferable current object outside Forms mode.
void UpdateTransferMenuItem(FormWindowRecord* record);
// The menu command of the item; other items do nothing.
void TransferMenuCommand(FormWindowRecord* record, int32_t item);
// The transfer button of the mode's toolbar follows the current object.
void UpdateTransferButtonState(FormWindowRecord* record);
// The Edit menu's Transfer item and the toolbar button together, as the
// current object changes.
void RefreshStructureTransferButton(FormWindowRecord* record);
int32_t TransferObjToDraw(FormWindowRecord* record, int32_t mode);
// The item number of the Transfer item, 0 before it was added.
int32_t GetTransferMenuItemForTest();

void AnimateObjTransfer(FormWindowRecord* record, FormObject* object, int32_t column, int32_t direction);
// Three XOR frames: direction 1 shrinks towards the centre, 0 grows from
// it. Drawing each frame twice leaves the pixels as they were.
void ZoomRectAnimation(const RECT* rect, int32_t direction);
