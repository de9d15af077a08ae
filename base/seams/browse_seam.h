// What the shell needs of browsing, record display, database opening and
// the structure link with the drawing program, until their subsystems are
// built: each the least the shell relies on.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

// Browsing is built: its headers stand here so that every include of this
// seam keeps working.
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/seams/database_status_seam.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"

#include "base/search/list_commands.h"  // ResetMoveCopyTarget


// The structure transfer's menu item and toolbar button follow the current
// object; the item (or the button, -1) sends it to the drawing program.
inline void RefreshStructureTransferButton(FormWindowRecord* record) {
  UpdateTransferMenuItem(record);
  UpdateTransferButtonState(record);
}

