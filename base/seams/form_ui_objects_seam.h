// What the PL work queue needs of the form user interface's object
// handling (current object, marks on screen, repainting, mode changes)
// until that subsystem is built: each the least the queue relies on.
#pragma once

#include "base/shell/form_window_events.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormObject;
struct FormRecord;
struct FormWindowRecord;

// The current object's mark on screen is drawn or taken away (XOR).
void ToggleCurObjMark(FormRecord* form);
// Sets or clears the object's current-object flag and mark.
void SetCurObjMark(FormObject* object, int32_t on);
// The first object with the current-object flag becomes current (-1 none).
void FindCurFormObj(FormRecord* form);
void InitCurFormObjByHandle(QELGlobalHandle form);
// InvalidateFormObj: form_ui_seam.h.
