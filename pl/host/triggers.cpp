// Firing the named triggers.
#include "pl/host/triggers.h"

#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "pl/host/pl_subclass_dialogs.h"
#include "pl/host/trigger_state.h"
#include "pl/host/window_context.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace pl {

// Runs a named trigger through the chain of loaded programs, inside a bracket that makes the
// document window the drawing target. The menu triggers first set the current menu command. The
// triggers with a string fill the shared trigger record, make the call, and clear the record again
// before their buffer goes away.
int32_t PLGeneralAppCallback(const char* name) {
  // Decided once and kept, so the pops match the pushes even if a routine changes the drawing
  // state.
  bool push = !PLIsVirtualDrawing();
  if (push) {
    PLPushWindowContext();
    PLPushActiveSketchWindow();
  }
  int32_t answer = 0;
  int code = CallPLIntFunctionChain(name, &answer);
  if (code > 1) answer = 0;  // a routine of the wrong shape ends the chain
  // Popped in the reverse order of the pushes.
  if (push) {
    PLPopActiveSketchWindow();
    PLPopWindowContext();
  }
  return answer;
}

int32_t FirePreMenuTrigger(int32_t command) {
  PLSetCurrentMenuCommand(command);
  return PLGeneralAppCallback("PreMenuTrigger");
}

void FirePostMenuTrigger(int32_t command) {
  PLSetCurrentMenuCommand(command);
  PLGeneralAppCallback("PostMenuTrigger");
}

void FireMenuDownTrigger() {
  // Replaces the command left by an earlier menu trigger.
  PLSetCurrentMenuCommand(0);
  PLGeneralAppCallback("MenuDownTrigger");
}

int32_t FireStartFileTrigger(const char* fileName, int32_t kind) {
  std::string name = fileName != nullptr ? fileName : "";
  PLSetTriggerEvent(0);
  // The length counts the closing zero: "ab.c" is passed as 5. The record points into the local
  // string, hence the clearing call before return; false keeps a routine from freeing that memory.
  PLSetTriggerValues(kind, name.data(), static_cast<int32_t>(name.size()) + 1, false);
  int32_t answer = PLGeneralAppCallback("StartFileTrigger");
  PLSetTriggerValues(0, nullptr, 0, false);
  return answer;
}

bool FireAppMessageDialogTrigger(uint32_t style, int32_t stringId, const char* argument1,
                                 const char* argument2, int32_t* answer) {
  std::string text = argument1 != nullptr ? argument1 : "";
  if (argument2 != nullptr && argument2[0] != '\0') text += std::string("|") + argument2;
  // The arguments are joined with a bar, so "Save" and "x" become "Save|x" with length 7. Longer
  // text is cut to 255 bytes, 256 with the closing zero.
  if (text.size() > 255) text.resize(255);
  // Just the low four bits go to the routine: a style of 0x34 arrives as 4.
  PLSetTriggerEvent(static_cast<int32_t>(style & 0xF));
  PLSetTriggerValues(stringId, text.data(), static_cast<int32_t>(text.size()) + 1, false);
  int32_t a = PLGeneralAppCallback("AppMessageDialogTrigger");
  PLSetTriggerValues(0, nullptr, 0, false);
  if (a > 0) {
    *answer = a;
    return true;
  }
  return false;
}

int32_t FireSubclassAppDialogTrigger(int32_t templateId, int32_t* flag) {
  *flag = 0;
  if (!CanSubclassAppDialog()) return 0;
  // Must be a heap block, since the routine may replace it and the update frees the old one. Of
  // the 256 zeroed bytes 255 are announced, which leaves room for a closing zero.
  char* buffer = static_cast<char*>(calloc(256, 1));
  if (buffer == nullptr) return 0;
  PLSetTriggerValues(templateId, buffer, 255, true);
  PLSetTriggerEvent(0);
  int32_t answer = PLGeneralAppCallback("SubclassAppDialogTrigger");
  // The routine may have replaced the buffer; the current one is freed.
  buffer = PLTakeTriggerStrBuffer();
  // Copied before the block is freed, because the name is still needed below.
  std::string routine = buffer != nullptr ? buffer : "";
  PLSetTriggerValues(0, nullptr, 0, false);
  free(buffer);
  // A negative answer is handed on as it is: -3 gives *flag -3. If the answer is positive but the
  // named procedure is not accepted, *flag stays 0.
  if (answer < 0) {
    *flag = answer;
    return 0;
  }
  if (answer > 0 && SetAppDialogSubclassProc(routine.c_str())) {
    // No resource-conversion callback is registered in the drawing
    // program: the template comes from the program's own module.
    *flag = 1;
  }
  return 0;
}

void FireInitWindowTrigger() { PLGeneralAppCallback("InitWindowTrigger"); }

}  // namespace pl
