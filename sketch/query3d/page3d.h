// The "3D" page (template 2059) of the Edit Objects dialog: shows and
// changes the first selected 3D feature of the current sketch window.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch.h"

#include <cstdint>

// Event procedure of the page, driven by the dialog engine's page events
// (QELM_INITDIALOG, QELM_TABSELECT, QELM_TABCHANGE) and the OK command.
int32_t Edit3DPageProc(QELEvent* event);

// Fills the value controls (1080 to 1086) of the page or the Create 3D
// Object dialog for a feature of the type; measured says whether value
// holds a measured value.
void Fill3DObjectFields(QELWindowRecord* dialog, int32_t type, int measured, double value);
// Validates the texts of the value and name controls; shows the message
// over the dialog and answers 0 when they are not valid.
int Validate3DObjectFields(QELWindowRecord* dialog, int32_t type);
