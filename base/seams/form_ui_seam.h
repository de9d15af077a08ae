// What the form windows need of the form user interface that a later
// subsystem builds in full (rulers, the form window procedure, menu routing,
// data entry drawing): each the least the shell relies on.
#pragma once

#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

// Rulers, focus frame, Object menu commands and table editing are built
// in form editing.
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"

// Data display, object drawing and geometry, selection and table boxes on
// screen are built in the form model.
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"

struct FormObject;
struct FormRecord;

