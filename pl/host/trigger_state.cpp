// PLTriggerState and the current menu command.
#include "pl/host/trigger_state.h"

#include <cstdlib>
#include <cstring>

namespace pl {
namespace {

// One shared record carries values both ways between the code that fires a trigger and the routine
// that runs. The firing code fills it, the routine reads it through the getters and may swap the
// string, and the firing code then takes the buffer back and clears the record. Since there is a
// single record, a trigger fired inside another overwrites the outer one's values.
struct PLTriggerState {
  int32_t event = 0;
  int32_t integer = 0;
  char* buffer = nullptr;
  int32_t length = 0;
  bool canUpdate = false;
  bool modified = false;
};

PLTriggerState g_state;
int32_t g_menuCommand = 0;

}  // namespace

// Keeps the caller's pointer without copying it or freeing the previous one, so the buffer must
// stay valid until the next call. With canUpdate true it must come from malloc or calloc, because
// an update frees it. The event is set separately.
void PLSetTriggerValues(int32_t integer, char* buffer, int32_t length, bool canUpdate) {
  g_state.integer = integer;
  g_state.buffer = buffer;
  g_state.length = length;
  g_state.canUpdate = canUpdate;
  g_state.modified = false;
}

void PLSetTriggerEvent(int32_t event) { g_state.event = event; }
int32_t PLGetTriggerEvent() { return g_state.event; }
int32_t PLGetTriggerInteger() { return g_state.integer; }

char* PLGetTriggerStrBufPtr(int32_t* length) {
  if (length != nullptr) *length = g_state.length;
  return g_state.buffer;
}

int PLCanUpdateTriggerStrBufPtr() { return g_state.buffer != nullptr && g_state.canUpdate ? 1 : 0; }

int PLUpdateTriggerStrBufPtr(const char* bytes, int32_t length) {
  if (!PLCanUpdateTriggerStrBufPtr() || length < 0) return 0;
  char* block = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
  if (block == nullptr) return 0;
  memcpy(block, bytes, static_cast<size_t>(length));
  block[length] = '\0';
  // The old block goes only after the copy, so bytes may point into the current buffer, and a
  // failed allocation leaves the old string in place.
  free(g_state.buffer);
  g_state.buffer = block;
  g_state.length = length;
  g_state.modified = true;
  return 1;
}

int PLHasTriggerStrBufferBeenModified() { return g_state.modified ? 1 : 0; }

char* PLTakeTriggerStrBuffer() { return g_state.buffer; }

void PLSetCurrentMenuCommand(int32_t command) { g_menuCommand = command; }
int32_t PLGetCurrentMenuCommand() { return g_menuCommand; }

}  // namespace pl
