// The values a running trigger reads back: the row and column the caller
// passed, the object reference, the mouse point and the entry being made.
#include "base/triggers/object_triggers.h"

#include "core/memory/global_handle.h"

namespace {

// Holds the one set of values that the accessors below write before and read during a trigger.
// Setters overwrite without saving, so a caller that needs earlier values again must read them
// before setting new ones.
struct TriggerValues {
  int32_t row = 0;
  int32_t column = 0;
  int32_t reference = 0;
  POINT point{0, 0};
  // Kept apart from the point because every coordinate pair, 0,0 included, can be a real position.
  bool pointValid = false;
  QELGlobalHandle lastEntry = 0;
  int32_t lastField = 0;
  int32_t lastClass = 0;
};

TriggerValues g_values;

}  // namespace

// Either pointer may be null when the caller wants just the other value.
void GetTriggerRowColumn(int32_t* row, int32_t* column) {
  if (row != nullptr) *row = g_values.row;
  if (column != nullptr) *column = g_values.column;
}

void SetTriggerRowColumn(int32_t row, int32_t column) {
  g_values.row = row;
  g_values.column = column;
}

int32_t GetTriggerObjectRef() { return g_values.reference; }
void SetTriggerObjectRef(int32_t reference) { g_values.reference = reference; }

// The result points into the shared values and not at a copy, so a later SetTriggerPoint changes
// what it shows.
const POINT* GetTriggerPoint() { return g_values.pointValid ? &g_values.point : nullptr; }
void InvalidateTriggerPoint() { g_values.pointValid = false; }

void SetTriggerPoint(POINT point) {
  g_values.point = point;
  g_values.pointValid = true;
}

// Stores the handle as given and does not free the one it replaces.
void SetLastEntry(QELGlobalHandle value, int32_t field, int32_t displayClass) {
  g_values.lastEntry = value;
  g_values.lastField = field;
  g_values.lastClass = displayClass;
}

QELGlobalHandle GetLastEntry(int32_t* field, int32_t* displayClass) {
  if (field != nullptr) *field = g_values.lastField;
  if (displayClass != nullptr) *displayClass = g_values.lastClass;
  return g_values.lastEntry;
}
