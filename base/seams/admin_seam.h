// Stand-ins for the services of the database program's PL built-ins,
// drawing-program link and printing that the program's lower folders call
// before that subsystem is built. Each keeps the behaviour its callers rely
// on and nothing more; the subsystem's own functions replace them.
#pragma once

#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"

#include <cstdint>

struct FormObject;

// The header/footer items of a new form are the form defaults'; older
// callers reach them under these names.
inline void InitHeaderFooterItems(HeaderFooterEntry* items) { LoadHeaderFooterDefaults(items); }
inline void SetDefaultHeaderFooter(HeaderFooterEntry* entries) { ResetHeaderFooterDefaults(entries); }
// The link's names under the callers' older names.
inline void (*const NotifyDDEItem)(const char*) = NotifyBoxDataChanged;
inline void (*const NotifyObjDDEItems)(FormObject*) = NotifyObjectDataChanged;
inline void (*const SetDrawLinkType)(int32_t) = SetTransferLinkHot;
inline void (*const SetDrawAutoScale)(int32_t) = SetTransferAutoZoom;

struct FormWindowRecord;
struct QELWindowRecord;

// The flag of a running print job: kept by the print command.
#include "base/triggers/base_event_state.h"
// Import and Export, and List > Sort: built in the search folder.
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
// The field choice of exports: built in the database folder.
#include "base/database/field_choice.h"
// Laying the page view out is applying the window's zoom.
inline void LayoutPageView(QELWindowRecord* window, FormWindowRecord* record, int32_t zoom, const RECT* palette) {
  SetFormZoom(window, record, zoom, palette);
}

