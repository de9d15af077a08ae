// What browsing needs of the data boxes, table rows on screen and the zoom
// window: all built in the form model and the shell, whose headers stand
// here so that every include of this seam keeps working.
#pragma once

#include "base/forms/box_display.h"
#include "base/forms/current_object.h"
#include "base/forms/field_values.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

struct DataEntry;
struct FormObject;
struct FormRecord;

void CloseZoomWindow();
void OpenZoomWindow(FormObject* box, int32_t set);
