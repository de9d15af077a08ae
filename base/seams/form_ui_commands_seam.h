// What the frame's menu commands, the form window's events and the menu
// states call of the form user interface: form editing and the form model
// are built (their headers below); the settings dialogs and the window
// settings of structures are stand-ins until they are built.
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
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormWindowRecord;

// The ruler mark shown again after a return to Forms mode.
void SetRulerMarkShown(int32_t shown);

// The settings dialogs.
void DoSettingsDialog(QELWindowRecord* window);
void DoFormDefaultsDialog(QELWindowRecord* window);
void DoRulerSettingsDialog(QELWindowRecord* window);

void SetWindowAtomMapFlags();
void ApplyAtomMapSettings(FormWindowRecord* record);
void WindowSettingsCallback();
