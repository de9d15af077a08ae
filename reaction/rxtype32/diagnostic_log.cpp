// Diagnostic log of the readers.
#include "reaction/rxtype32/diagnostic_log.h"

#include <cstdarg>

namespace rxtype {

namespace {
FILE* g_log = nullptr;
}

int logHook(FILE*) { return 0; }

void setDiagnosticLog(FILE* stream) { g_log = stream; }

FILE* diagnosticLog() { return g_log; }

void logMessage(const char* fmt, ...) {
  logHook(g_log);
  if (!g_log) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(g_log, fmt, ap);
  va_end(ap);
  std::fflush(g_log);
}

}  // namespace rxtype
