// Where the data-source layer's status reports meet PL: the host program
// registers its status procedure here, and the PL layer hands out the one
// callback the data-source layer calls, which passes every report on to
// that procedure. While a report's trigger runs, the PL layer knows it is
// inside a status callback (and of which type), so that built-ins can tell.
#pragma once

#include <cstdint>

namespace pl {

typedef int32_t (*PLStatusProc)(int32_t type, int32_t data, int32_t extra);

// The host's status procedure (null: reports answer 0).
void SetPLStatusCallback(PLStatusProc proc);
// The callback for the data-source layer.
PLStatusProc GetPLStatusCallback();

void SetInStatusCallback(int32_t on, int32_t type);
// The type of the report being handled, 0 outside a status callback.
int32_t GetInStatusCallbackForTest();

// Query parse errors that PL asked to ignore are handled by the default
// answer even when the trigger did not answer.
void SetIgnoreParseErrorsForTest(int32_t on);
int32_t GetIgnoreParseErrors();

// The status-trigger text a PL program handed over, kept for the status
// trigger of the data-source layer.
void SetStatusTriggerStrByStatusId(const char* text);
const char* GetStatusTriggerStrForTest();

}  // namespace pl
