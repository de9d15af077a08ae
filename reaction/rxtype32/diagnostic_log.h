// The one diagnostic log of the readers. Its messages go to the debugger
// output (a host sees them there, or in the file VOKA_DEBUG_LOG names);
// tests set a stream of their own instead.
#pragma once

#include <cstdio>

namespace rxtype {

// Called before each message; does nothing.
int logHook(FILE* stream);
void setDiagnosticLogForTest(FILE* stream);
// The stream a test set, or null when messages go to the debugger output.
FILE* diagnosticLog();
void logMessage(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace rxtype
