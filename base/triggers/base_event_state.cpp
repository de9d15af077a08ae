// The event nesting counter and the printing flag.
#include "base/triggers/base_event_state.h"

#include "base/triggers/pl_work_queue.h"

namespace {

int32_t g_nesting = 0;
int32_t g_printing = 0;

}  // namespace

void EnterBaseEvent() { ++g_nesting; }

void LeaveBaseEvent() {
  RunPLQueue(0);
  if (g_nesting > 0) --g_nesting;
}

int32_t GetBaseEventNesting() { return g_nesting; }

void SetFormPrinting(int32_t on) { g_printing = on != 0 ? 1 : 0; }
int32_t GetFormPrinting() { return g_printing; }
