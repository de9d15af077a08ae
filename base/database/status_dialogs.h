// The questions the data-source layer asks through the status callback:
// duplicate records of a load, host requests, host errors, the upgrade
// question and the private remote-access file conflicts.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

struct Sketch;

// Duplicate action codes by radio button 20..25.
int32_t DuplicateActionOfButton(int32_t button);
// Dialog 4552 (with a sketch) or 4541 (with the duplicate ID text); the
// chosen action code.
int32_t RunDuplicateRecordDialog(QELWindowRecord* owner, const char* idText, Sketch* sketch);
int32_t DuplicateRecordDlgProc(QELEvent* event);
// Dialog 4530 (with Cancel) or 4578 (OK only, with a proposed answer);
// 1 on OK after the typed answer went to DSSetUserResponse.
int32_t RunHostRequestDialog(QELWindowRecord* owner, int32_t templateId, const char* prompt,
                             const char* proposed);
int32_t HostRequestDlgProc(QELEvent* event);
// The title id a Host Request prompt gets: 5767, 5768, 5769, 0 for none.
int32_t HostRequestTitleId(const char* prompt);
// Dialog 4536 with the host's errors; they are flushed.
int32_t RunHostErrorsDialog(QELWindowRecord* owner);
int32_t HostErrorsDlgProc(QELEvent* event);
// The list entries of one host error: its text split at line feeds, then
// number, type, severity, detail and a blank entry.
int32_t HostErrorEntries(int32_t number, char entries[][256], int32_t max);
// 1 when the list was written to the file.
int32_t SaveHostErrorList(QELWindowRecord* dialog, const char* path);
// Dialog 4556: 1 upgrade, 0 cancel.
int32_t RunUpgradeDatabaseDialog(QELWindowRecord* owner, const char* fileName);
int32_t UpgradeDatabaseDlgProc(QELEvent* event);
// The private RAF conflict of an object: dialog 4610, then 4611 or 4612.
int32_t RunRAFConflictDialog(int32_t objectNumber);
int32_t RAFConflictDlgProc(QELEvent* event);
int32_t RAFDeleteDlgProc(QELEvent* event);
int32_t RAFRenameDlgProc(QELEvent* event);
// The rename of the RAF dialog: 1 renamed; 5297 for a reserved name, 5793
// when the name exists (object 0 counts as existing).
int32_t RenameRAFObject(int32_t objectNumber, const char* newName);
void SetRAFDeleteAll(int32_t flag);
int32_t GetRAFDeleteAll();
// "Structure", "List", "Form", "Query", "Sort", "PL", else "Object".
const char* ObjectTypeName(int32_t type);
