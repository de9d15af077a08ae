// Diagnostic trace of one mapping call: mapping.trc in the current
// directory, written per function as trace.def asks.
#pragma once

#include <cstdint>

namespace rxmap {

// 0 = off, else the positive trace level given to autoMap.
extern int32_t g_traceSwitch;

// Reads trace.def and creates mapping.trc. Returns 0 when ready, 1 when
// trace.def is missing, 2 when mapping.trc cannot be created. A level of 0
// or less only clears every function level and returns 0.
int traceSetup(int32_t level);
void traceClose();

// Level of function number fn (1..126); 0 outside.
int traceLevel(int fn);
// True when the switch is on and the function's level is above 0.
bool traceOn(int fn);

void traceStart(int fn, const char* name);
void traceEnd(int fn, const char* name);

// Start line now, end line when the scope closes, so that every return path
// of a function ends its trace with the end line (after any error line).
class TraceScope {
 public:
  TraceScope(int fn, const char* name) : fn_(fn), name_(name) { traceStart(fn, name); }
  ~TraceScope() { traceEnd(fn_, name_); }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  int fn_;
  const char* name_;
};
// " %s ERROR #:%d \n", whatever the function's level, when the switch is on.
void traceError(const char* name, int32_t code);
// Free text, written when the switch is on.
void tracePrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void traceDashes(int count);

void traceVector(const int16_t* values, int32_t count, const char* title, int suppress);
void traceLongVector(const int32_t* values, int32_t count, const char* title, int suppress);
// rows[r][c] for r < nRows, c < nCols.
void traceMatrix(const int16_t* const* rows, int32_t nCols, int32_t nRows, const char* title,
                 int suppress);

// Local date and time as "13-Dec-2026 14:05:09".
void traceStamp(char* buf, int size);

}  // namespace rxmap
