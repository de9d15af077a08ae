// What the PL work queue needs of the form user interface's object
// handling (current object, marks on screen, repainting, mode changes)
// until that subsystem is built: each the least the queue relies on.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormObject;
struct FormRecord;
struct FormWindowRecord;

// The form window takes the mode (record and form) and shows its buttons.
void SetFormWindowModeAndButtons(QELWindowRecord* window, FormWindowRecord* record, int32_t mode);
// The current object's mark on screen is drawn or taken away (XOR).
void ToggleCurObjMark(FormRecord* form);
// Sets or clears the object's current-object flag and mark.
void SetCurObjMark(FormObject* object, int32_t on);
// The first object with the current-object flag becomes current (-1 none).
void FindCurFormObj(FormRecord* form);
void InitCurFormObjByHandle(QELGlobalHandle form);
// InvalidateFormObj: base/forms/form_drawing.h.
