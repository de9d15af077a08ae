// The Import and Export submenus of the File menu: structures and reactions
// into and out of the current box, SD and RD files, forms, list files, sort
// files, the PL start-up program, a table box as text and a hit list as a
// new local database.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct QELEvent;

constexpr int32_t kImportMenuGroup = 20;
constexpr int32_t kExportMenuGroup = 19;

// Handlers of the Import (group 20) and Export (group 19) items.
void DoImportCommand(QELWindowRecord* window, int32_t item);
void DoExportCommand(QELWindowRecord* window, int32_t item);
// Enables the items that depend on the current object and the mode.
void UpdateImportExportMenu(QELGlobalHandle form, int32_t mode);

// 1 to go on with an SD or RD import, 0 to cancel; asks when the database
// has no usable key field, and checks duplicates only when it has one.
int32_t CheckImportKeyField(QELWindowRecord* window);

// The options an SD or RD import passes to the data-source layer.
struct ImportOptions {
  int32_t structureOption;  // duplicate structures: 1 skip ... 7 replace
  int32_t idOption;         // duplicate IDs, the same codes
  int32_t dateFormat;       // 0 M-D-Y, 1 D-M-Y, 2 Y-M-D, 3 Y-D-M
  int32_t externalNamesOnly;
  int32_t rdfile;
  int32_t checkDuplicates;
};
ImportOptions* CurrentImportOptions();

// Dialogs 4523 and 4544 (import options) and 4565, 4507, 4579 (key field
// warnings).
int32_t ImportSDFileDlgProc(QELEvent* event);
// Dialog 4523, or 4544 for an RD file; 1 on OK.
int32_t RunImportOptionsDialog(QELWindowRecord* window);
int32_t KeyFieldWarningDlgProc(QELEvent* event);
// The date format a country code selects: 0 for 1, 2 for the countries
// that write the year first, else 1.
int32_t DateFormatOfCountry(int32_t country);

// Message 5616 after reconciling a sort: the keys kept and dropped.
void ReportDroppedSortKeys(QELWindowRecord* window, QELGlobalHandle sort, int32_t reconciled);

// The open (save 0) or save dialog of an import or export: 1 with the
// chosen file's full path (260 bytes) in path.
int32_t AskTransferFile(QELWindowRecord* window, int32_t extension, int32_t save, char* path);
