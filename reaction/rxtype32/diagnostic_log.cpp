// Diagnostic log of the readers.
#include "reaction/rxtype32/diagnostic_log.h"

#include "platform/debug_output.h"

#include <cstdarg>

namespace rxtype {

namespace {
// Sends each message to the stream set here, flushed at once, or to the debugger output when none
// is set.
FILE* g_log = nullptr;
}

int logHook(FILE*) { return 0; }

void setDiagnosticLogForTest(FILE* stream) { g_log = stream; }

FILE* diagnosticLog() { return g_log; }

void logMessage(const char* fmt, ...) {
  logHook(g_log);
  va_list ap;
  va_start(ap, fmt);
  if (g_log) {
    std::vfprintf(g_log, fmt, ap);
    std::fflush(g_log);
  } else {
    // Messages beyond 511 characters are cut on this path.
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    OutputDebugStringA(text);
  }
  va_end(ap);
}

}  // namespace rxtype
