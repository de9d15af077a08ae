// What the form model needs of the program above it: the trigger form
// table, the object triggers, the current form mode and the ruler units.
// The form windows and the PL triggers sit above this library and install
// their routines here at start; until then each entry answers as a program
// without form windows or PL would.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

struct FormObject;
struct QELWindowRecord;

struct FormServices {
  // The trigger form table: register a form under its number, remove it,
  // and the form a number names (0 when none).
  void (*registerForm)(QELGlobalHandle form) = nullptr;
  void (*unregisterForm)(QELGlobalHandle form) = nullptr;
  QELGlobalHandle (*formOfNumber)(int32_t number) = nullptr;
  // An object's PL trigger with an event; its result, 0 when not fired.
  int32_t (*fireObjTrigger)(FormObject* object, int32_t row, int32_t column, int32_t event) = nullptr;
  // The mode of the current form window; 1 (Query) without one.
  int32_t (*formMode)() = nullptr;
  // The window of the current form, where in-place edits open; null
  // without one.
  QELWindowRecord* (*formWindow)() = nullptr;
  // Publishes the value being entered for the value-entered trigger to
  // read (null clears it).
  void (*setLastEntry)(QELGlobalHandle value, int32_t field, int32_t displayClass) = nullptr;
  // The edit-action trigger: 1 lets the access go on.
  int32_t (*fireAccessTrigger)(FormObject* object, int32_t row, int32_t column, int32_t access) = nullptr;
};

// Installs the program's routines (null entries keep their default); a
// null argument removes them all.
void SetFormServices(const FormServices* services);

void RegisterFormNumber(QELGlobalHandle form);
void UnregisterFormNumber(QELGlobalHandle form);
QELGlobalHandle FormOfNumber(int32_t number);
int32_t FireFormObjTrigger(FormObject* object, int32_t row, int32_t column, int32_t event);
int32_t CurrentFormMode();
QELWindowRecord* CurrentFormWindow();
void PublishLastEntry(QELGlobalHandle value, int32_t field, int32_t displayClass);
int32_t FireFormObjAccessTrigger(FormObject* object, int32_t row, int32_t column, int32_t access);
