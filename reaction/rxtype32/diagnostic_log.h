// The one diagnostic log stream of the readers. Nothing is written unless a
// stream is set; tests and tools set one.
#pragma once

#include <cstdio>

namespace rxtype {

// Called before each message; does nothing.
int logHook(FILE* stream);
void setDiagnosticLog(FILE* stream);
FILE* diagnosticLog();
void logMessage(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace rxtype
