// The named triggers the program fires at its events. Unless said
// otherwise a call answers 1 when the host may go on: the routine returned
// 0 or no loaded program defines it; any other result refuses.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

struct Sketch;

int32_t OpenDBTriggerCall(const char* name);
int32_t CloseDBTriggerCall(const char* name);
// The form is registered before the trigger runs and afterwards becomes
// whatever handle the table holds for its number (a routine may replace it).
int32_t OpenFormTriggerCall(const char* name, QELGlobalHandle* form);
int32_t CloseFormTriggerCall(const char* name);
// Event 27 instead of 5 when the change comes from the drawing program's link.
int32_t ChangeModeTriggerCall(int32_t mode, int32_t fromLink);
// Not re-entered while it runs.
void ChangeWindowTriggerCall(int32_t activated);
int32_t ChangeRecordTriggerCall(int32_t record);
int32_t CheckQueryTriggerCall(const char* searchType);
// *text is a malloc'ed query text the caller owns; a routine that rewrites
// it replaces *text (the old block freed).
int32_t CheckTextQueryTriggerCall(char** text);
// The routine's result.
int32_t CheckHighlightTriggerCall(Sketch* sketch);
int32_t HostErrorTriggerCall(const char* text, int32_t count);
int32_t ResizeToolbarTriggerCall(int32_t change);

// Sets the event, keeps data as the trigger object reference and asks the
// loaded programs for the routine; its result, 0 when none.
int32_t FireGeneralTrigger(const char* name, int32_t event, int32_t data);
