// The named triggers: each sets the trigger values, asks the loaded
// programs for the routine of that name (the first non-zero answer wins)
// and clears the values again.
#include "base/triggers/named_triggers.h"

#include "base/triggers/object_triggers.h"
#include "base/triggers/trigger_form_table.h"
#include "pl/host/object_handles.h"
#include "pl/host/trigger_state.h"
#include "pl/host/triggers.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool g_inChangeWindow = false;

// Runs a trigger with an integer and an optional text (a private copy, so
// no routine can write into the caller's text).
int32_t FireWithValues(const char* name, int32_t event, int32_t integer, const char* text) {
  std::string copy = text != nullptr ? text : "";
  pl::PLSetTriggerValues(integer, text != nullptr ? copy.data() : nullptr,
                         text != nullptr ? static_cast<int32_t>(copy.size()) + 1 : 0, false);
  int32_t result = FireGeneralTrigger(name, event, 0);
  pl::PLSetTriggerValues(0, nullptr, 0, false);
  return result;
}

int32_t GoOn(int32_t result) { return result == 0 ? 1 : 0; }

}  // namespace

int32_t FireGeneralTrigger(const char* name, int32_t event, int32_t data) {
  pl::PLSetTriggerEvent(event);
  SetTriggerObjectRef(data);
  InvalidateTriggerPoint();
  return pl::PLGeneralAppCallback(name);
}

int32_t OpenDBTriggerCall(const char* name) { return GoOn(FireWithValues("OpenDBTrigger", 1, 0, name)); }

int32_t CloseDBTriggerCall(const char* name) {
  return GoOn(FireWithValues("CloseDBTrigger", 2, 0, name));
}

int32_t OpenFormTriggerCall(const char* name, QELGlobalHandle* form) {
  int32_t number = 0;
  if (form != nullptr && *form != 0) {
    RegisterTriggerForm(*form);
    number = GetFormNumber(*form);
    ClearTriggerFormShown(number);
  }
  int32_t result = FireWithValues("OpenFormTrigger", 3, MakeObjectRef(number, 0), name);
  // A routine may have put another form under the number.
  if (form != nullptr && number != 0) {
    QELGlobalHandle registered = GetTriggerFormHandle(number);
    if (registered != 0) *form = registered;
  }
  return GoOn(result);
}

int32_t CloseFormTriggerCall(const char* name) {
  return GoOn(FireWithValues("CloseFormTrigger", 4, 0, name));
}

int32_t ChangeModeTriggerCall(int32_t mode, int32_t fromLink) {
  return GoOn(FireWithValues("ChangeModeTrigger", fromLink ? 27 : 5, mode, nullptr));
}

void ChangeWindowTriggerCall(int32_t activated) {
  if (g_inChangeWindow) return;
  g_inChangeWindow = true;
  FireWithValues("ChangeWindowTrigger", 18, activated, nullptr);
  g_inChangeWindow = false;
}

int32_t ChangeRecordTriggerCall(int32_t record) {
  return GoOn(FireWithValues("ChangeRecordTrigger", 19, record, nullptr));
}

int32_t CheckQueryTriggerCall(const char* searchType) {
  return GoOn(FireWithValues("CheckQueryTrigger", 14, 0, searchType));
}

int32_t CheckTextQueryTriggerCall(char** text) {
  const char* original = text != nullptr && *text != nullptr ? *text : "";
  size_t length = strlen(original);
  // The routine may replace the buffer (the trigger state frees the old
  // block), so it gets a block of its own.
  char* buffer = static_cast<char*>(malloc(length + 1));
  if (buffer == nullptr) return 1;
  memcpy(buffer, original, length + 1);
  pl::PLSetTriggerValues(0, buffer, static_cast<int32_t>(length) + 1, true);
  int32_t result = FireGeneralTrigger("CheckTextQueryTrigger", 14, 0);
  char* after = pl::PLTakeTriggerStrBuffer();
  bool modified = pl::PLHasTriggerStrBufferBeenModified() != 0;
  pl::PLSetTriggerValues(0, nullptr, 0, false);
  if (modified && text != nullptr && after != nullptr) {
    free(*text);
    *text = after;
  } else {
    free(after);
  }
  return GoOn(result);
}

int32_t CheckHighlightTriggerCall(Sketch* sketch) {
  int32_t id = sketch != nullptr ? pl::PLSketchID(sketch) : 0;
  return FireWithValues("CheckHighlightTrigger", 28, id, nullptr);
}

int32_t HostErrorTriggerCall(const char* text, int32_t count) {
  return FireWithValues("HostErrorTrigger", 22, count, text);
}

int32_t ResizeToolbarTriggerCall(int32_t change) {
  return GoOn(FireWithValues("ResizeToolbarTrigger", 26, change, nullptr));
}
