// The "Customize Templates Menu/Tools" dialog: the Templates menu's pages
// (insert, rename, remove) and which ten of the fifty template tools the
// palette's template positions hold.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/tools/palette.h"

#include <cstdint>

// Runs dialog 2050 over the current sketch window.
void CustomizeTemplates();
int32_t CustomizeTemplatesEvent(QELEvent* event);
// The Template Menu page alone as dialog 2048; the pages are restored
// unless it ends with OK.
void EditTemplatePagesDialog();
// Mode 1 keeps the edited pages (the menu is rebuilt), 2 restores those
// the dialog opened with; the page shown is remembered for the next run.
void EndCustomizeTemplates(QELWindowRecord* dialog, int32_t mode, int32_t page);
// The template number (tool - 1027) a position of the running dialog
// holds, -1 when empty.
int32_t GetCustomizeTemplatesPositionForTest(int32_t position);
