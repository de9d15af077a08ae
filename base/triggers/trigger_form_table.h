// The forms that PL programs and queued work items can name by form
// number. A form is registered under the number its header carries; the
// number last made current (by pushing its form window) is the one object
// references are built from.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

struct TriggerFormEntry {
  int32_t number;  // 0: a free entry
  QELGlobalHandle form;
  int32_t shown;
};

// The table itself: entries in order, grown one entry at a time.
struct TriggerFormTable {
  TriggerFormEntry* entries;
  int32_t count;
};

// Registers the form under its number (a present number only changes its
// handle); the entry is marked shown. 0 when the table could not grow.
int32_t RegisterTriggerForm(QELGlobalHandle form);
// Registers the form, marks it shown and makes its number current; a null
// form makes the current number 0.
void SetTriggerForm(QELGlobalHandle form);
// Clears the entry that holds this form (an entry that holds another
// handle under the same number is left alone).
void UnregisterTriggerForm(QELGlobalHandle form);
// Puts newForm into the entry that holds oldForm; nothing when no entry
// holds oldForm. 1 when replaced.
int32_t ReplaceTriggerFormHandle(QELGlobalHandle oldForm, QELGlobalHandle newForm);
QELGlobalHandle GetTriggerFormHandle(int32_t number);  // 0 when not registered
void ClearTriggerFormShown(int32_t number);
int32_t GetTriggerFormShown(int32_t number);
int32_t GetFormNumber(QELGlobalHandle form);  // the header's number, 0 for none
int32_t FindTriggerForm(int32_t number);      // entry index, -1 when absent
int32_t GetCurTriggerFormNumber();
const TriggerFormTable& GetTriggerFormTableForTest();
// Frees the table (with the PL interpreter).
void FreeTriggerFormTable();
