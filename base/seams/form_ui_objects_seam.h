// What the PL work queue needs of the form user interface's object
// handling (current object, marks on screen, repainting, mode changes):
// built in the form model and the shell.
#pragma once

#include "base/shell/form_window_events.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormObject;
struct FormRecord;
struct FormWindowRecord;

// The form window takes the mode (record and form) and shows its buttons.
void SetFormWindowModeAndButtons(QELWindowRecord* window, FormWindowRecord* record, int32_t mode);
// The current object: built in the form model.
#include "base/forms/current_object.h"
// InvalidateFormObj: base/forms/form_drawing.h.
void UpdateSketchButtonState(FormWindowRecord* record);
// The current object: built in the form model.
#include "base/forms/current_object.h"
// InvalidateFormObj: base/forms/form_drawing.h.
