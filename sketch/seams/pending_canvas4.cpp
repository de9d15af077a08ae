// Stand-ins for the double click's editors (see the header).
#include "sketch/seams/pending_canvas4.h"

namespace {
Canvas4StandInCalls g_calls{0, -1};
}  // namespace



Canvas4StandInCalls StubCanvas4Calls() { return g_calls; }
void StubResetCanvas4Calls() { g_calls = Canvas4StandInCalls{0, -1}; }
