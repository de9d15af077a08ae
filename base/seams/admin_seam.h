// Stand-ins for the services of the database program's PL built-ins,
// drawing-program link and printing that the program's lower folders call
// before that subsystem is built. Each keeps the behaviour its callers rely
// on and nothing more; the subsystem's own functions replace them.
#pragma once

#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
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
// The mark of data larger than its box, at a corner of the inner rectangle.
void DrawOverflowMark(const RECT* inner);

struct FormWindowRecord;
struct QELWindowRecord;

// The File menu's database commands, the Database menu's dialogs, the
// Import and Export menus and Page Layout.
// 1 when the definition was changed and saved.
int32_t EditDatabaseDefinition(QELWindowRecord* window);
void DoImportCommand(QELWindowRecord* window, int32_t item);
void DoExportCommand(QELWindowRecord* window, int32_t item);
void UpdateImportExportMenu(QELGlobalHandle form, int32_t mode);
void PageLayoutCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t flag);

// 1 while a print job draws the form objects.
int32_t IsPrintingForm();
// Scrolls the form window's page view by (dx, dy) virtual units.
void ScrollFormView(int32_t dx, int32_t dy);
struct FormWindowRecord;
struct QELWindowRecord;
// List > Sort... (kind 1) and the sort of a stored sort (kind 2); 1 when
// the hit list was sorted. Until the Sort dialog exists nothing is sorted.
int32_t SortCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t dataSet, int32_t redraw,
                    int32_t kind);
// Laying the page view out is applying the window's zoom.
inline void LayoutPageView(QELWindowRecord* window, FormWindowRecord* record, int32_t zoom, const RECT* palette) {
  SetFormZoom(window, record, zoom, palette);
}

