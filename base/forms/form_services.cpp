// The services the program installs for the form model, with the answers
// of a program without form windows or PL while none are installed.
#include "base/forms/form_services.h"

namespace {

// Passes calls of the form model on to routines held in g_services. Each wrapper tests its own
// entry, so a partly filled set works and an empty entry gives the fallback answer.
FormServices g_services;

}  // namespace

// The struct is copied, so the caller's may be a local variable. The new set replaces the old one
// whole: an entry left null loses its earlier routine.
void SetFormServices(const FormServices* services) { g_services = services ? *services : FormServices{}; }

void RegisterFormNumber(QELGlobalHandle form) {
  if (g_services.registerForm) g_services.registerForm(form);
}

void UnregisterFormNumber(QELGlobalHandle form) {
  if (g_services.unregisterForm) g_services.unregisterForm(form);
}

QELGlobalHandle FormOfNumber(int32_t number) {
  return g_services.formOfNumber ? g_services.formOfNumber(number) : 0;
}

int32_t FireFormObjTrigger(FormObject* object, int32_t row, int32_t column, int32_t event) {
  return g_services.fireObjTrigger ? g_services.fireObjTrigger(object, row, column, event) : 0;
}

// The fallback 1 is kModeQuery.
int32_t CurrentFormMode() { return g_services.formMode ? g_services.formMode() : 1; }

QELWindowRecord* CurrentFormWindow() { return g_services.formWindow ? g_services.formWindow() : nullptr; }

void PublishLastEntry(QELGlobalHandle value, int32_t field, int32_t displayClass) {
  if (g_services.setLastEntry) g_services.setLastEntry(value, field, displayClass);
}

int32_t FireFormObjAccessTrigger(FormObject* object, int32_t row, int32_t column, int32_t access) {
  // The fallback is 1, unlike the 0 of FireFormObjTrigger, so that access goes on when no trigger
  // is installed.
  return g_services.fireAccessTrigger ? g_services.fireAccessTrigger(object, row, column, access) : 1;
}
