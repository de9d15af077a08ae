// What browsing needs of the data boxes, table rows on screen and the zoom
// window of the form user interface until they are built: the least each
// caller relies on (values loaded and written through the data source,
// nothing drawn).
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

// The box's value of the current record (set 0) or its own query value,
// shown through SetBoxData.
void LoadBoxData(FormObject* box, int32_t set);
void CloseZoomWindow();
void OpenZoomWindow(FormObject* box, int32_t set);
// A cell takes a value (event 6 first; 1 keeps the old one).
void PutCellData(FormObject* table, int32_t set, int32_t row, int32_t column, const DataEntry* value,
                 const RECT* rect);
// The OLE object of the current object is activated; 1 when done.
int32_t ActivateCurObjOle();
