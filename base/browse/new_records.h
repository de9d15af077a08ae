// New and deleted records in Update mode: New Record adds an entry to the
// repeating field of the current object (empty, or a copy of the values
// on screen when $ClearOldData is off); Delete Record removes the entry
// the current object stands on.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormRecord;

constexpr int32_t kMsgCannotCreateRecord = 5233;  // "Unable to create new record."
constexpr int32_t kMsgDeleteRecordAt = 5149;      // "Delete the record at %Fs?"

void NewRecordForCurrentObj(QELGlobalHandle form, int32_t beginEdit);
// What New Record and Delete Record need before they ask anything: Update
// mode, a writable session and a current object bound to a field (above 0
// for a deletion); 1 when the command may run.
int32_t CanStartNewRecord(QELGlobalHandle form);
int32_t CanDeleteCurrentRecord(QELGlobalHandle form);
// Makes an entry in the repeating field of `field` and shows it (Update
// mode only); 1 when made.
int32_t NewFormRecord(FormRecord* form, int32_t field, int32_t beginEdit);
// Makes an entry of a repeating field, first making an entry of every
// parent that has none; 1 on success.
int32_t CreateEntry(FormRecord* form, int32_t field);
void InsertNewEntryRows(FormRecord* form, int32_t set, int32_t field, QELGlobalHandle path);
int32_t SaveDisplayedValues(FormRecord* form);
void RestoreDisplayedValues(FormRecord* form);
void DeleteFormRecord(QELWindowRecord* window, QELGlobalHandle form);
