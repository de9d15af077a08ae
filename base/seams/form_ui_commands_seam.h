// What the frame's menu commands, the form window's events and the menu
// states call of the form user interface: form editing, the form model and
// the settings dialogs are built (their headers below).
#pragma once

#include "base/formedit/form_fonts.h"
#include "base/formedit/form_helpers.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/form_undo.h"
#include "base/formedit/object_commands.h"
#include "base/forms/current_object.h"
#include "base/forms/data_transfer.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "base/settings/settings_dialogs.h"
#include "base/settings/window_settings.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>
