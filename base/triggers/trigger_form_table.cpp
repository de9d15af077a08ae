// The trigger form table: a plain array of entries that grows by one entry
// when no free one is left. Lookups go by form number or by handle.
#include "base/triggers/trigger_form_table.h"

#include "base/forms/form_record.h"

#include <cstdlib>

namespace {

// Maps form numbers to form handles in one growable array shared by the functions below, and
// remembers which number is current. Registering reads the number from the form's locked record,
// then takes the entry of that number, else a free entry, else a new one at the end. Entries are
// released by zeroing and are not moved down, so an index keeps its meaning while the array grows,
// though the array's address may change.
TriggerFormTable g_table{nullptr, 0};
int32_t g_currentNumber = 0;

TriggerFormEntry* EntryOfNumber(int32_t number) {
  if (number == 0) return nullptr;
  for (int32_t i = 0; i < g_table.count; ++i)
    if (g_table.entries[i].number == number) return &g_table.entries[i];
  return nullptr;
}

// Skips free entries by their number, so a stale handle can't match an entry that holds no form.
TriggerFormEntry* EntryOfForm(QELGlobalHandle form) {
  if (form == 0) return nullptr;
  for (int32_t i = 0; i < g_table.count; ++i)
    if (g_table.entries[i].number != 0 && g_table.entries[i].form == form) return &g_table.entries[i];
  return nullptr;
}

}  // namespace

int32_t GetFormNumber(QELGlobalHandle form) {
  if (form == 0) return 0;
  auto* record = static_cast<FormRecord*>(QELGlobalLock(form));
  if (record == nullptr) return 0;
  int32_t number = record->number;
  QELGlobalUnlock(form);
  return number;
}

// A number already present keeps its shown flag and gets the new handle; a new entry starts with
// shown at 1. With numbers 5, 0, 9 in the table, registering 7 fills index 1 and the count stays
// 3.
int32_t RegisterTriggerForm(QELGlobalHandle form) {
  int32_t number = GetFormNumber(form);
  if (number == 0) return 0;
  TriggerFormEntry* entry = EntryOfNumber(number);
  if (entry != nullptr) {
    entry->form = form;
    return 1;
  }
  for (int32_t i = 0; i < g_table.count && entry == nullptr; ++i)
    if (g_table.entries[i].number == 0) entry = &g_table.entries[i];
  if (entry == nullptr) {
    auto* grown = static_cast<TriggerFormEntry*>(
        realloc(g_table.entries, sizeof(TriggerFormEntry) * static_cast<size_t>(g_table.count + 1)));
    // The old array is still valid when realloc fails, so g_table is changed only after this test.
    // After a success, entry pointers taken earlier may dangle.
    if (grown == nullptr) return 0;  // the form stays unregistered
    g_table.entries = grown;
    entry = &g_table.entries[g_table.count++];
  }
  *entry = TriggerFormEntry{number, form, 1};
  return 1;
}

void SetTriggerForm(QELGlobalHandle form) {
  if (form == 0 || !RegisterTriggerForm(form)) {
    g_currentNumber = 0;
    return;
  }
  g_currentNumber = GetFormNumber(form);
  // Needed for a number that was already registered, since registering leaves its shown flag as it
  // was.
  if (TriggerFormEntry* entry = EntryOfNumber(g_currentNumber)) entry->shown = 1;
}

void UnregisterTriggerForm(QELGlobalHandle form) {
  if (TriggerFormEntry* entry = EntryOfForm(form)) *entry = TriggerFormEntry{0, 0, 0};
}

// The entry keeps its number; the record behind newForm is not read to compare.
int32_t ReplaceTriggerFormHandle(QELGlobalHandle oldForm, QELGlobalHandle newForm) {
  TriggerFormEntry* entry = EntryOfForm(oldForm);
  if (entry == nullptr || newForm == 0) return 0;
  entry->form = newForm;
  return 1;
}

QELGlobalHandle GetTriggerFormHandle(int32_t number) {
  TriggerFormEntry* entry = EntryOfNumber(number);
  return entry != nullptr ? entry->form : 0;
}

void ClearTriggerFormShown(int32_t number) {
  if (TriggerFormEntry* entry = EntryOfNumber(number)) entry->shown = 0;
}

int32_t GetTriggerFormShown(int32_t number) {
  TriggerFormEntry* entry = EntryOfNumber(number);
  return entry != nullptr ? entry->shown : 0;
}

int32_t FindTriggerForm(int32_t number) {
  TriggerFormEntry* entry = EntryOfNumber(number);
  return entry != nullptr ? static_cast<int32_t>(entry - g_table.entries) : -1;
}

int32_t GetCurTriggerFormNumber() { return g_currentNumber; }

const TriggerFormTable& GetTriggerFormTableForTest() { return g_table; }

// Leaves an empty table that can be filled again, because realloc on a null pointer allocates.
void FreeTriggerFormTable() {
  free(g_table.entries);
  g_table = TriggerFormTable{nullptr, 0};
  g_currentNumber = 0;
}
