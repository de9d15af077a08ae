// The PL layer's status callback and its state.
#include "pl/host/pl_status_callback.h"

#include <string>

namespace pl {
namespace {

PLStatusProc g_proc = nullptr;
int32_t g_inStatus = 0;
int32_t g_ignoreParseErrors = 0;
// Built on first use, so the string exists however early a caller reaches it.
std::string& StatusTriggerText() {
  static std::string text;
  return text;
}

// g_proc is read at each call, so a procedure registered after this callback was handed out still
// gets the reports.
int32_t PLStatusCallback(int32_t type, int32_t data, int32_t extra) {
  return g_proc != nullptr ? g_proc(type, data, extra) : 0;
}

}  // namespace

void SetPLStatusCallback(PLStatusProc proc) { g_proc = proc; }
PLStatusProc GetPLStatusCallback() { return PLStatusCallback; }

// Switching off stores 0 whatever the type: (1, 7) keeps 7, (0, 7) keeps 0. Calls do not nest.
void SetInStatusCallback(int32_t on, int32_t type) { g_inStatus = on != 0 ? type : 0; }
int32_t GetInStatusCallbackForTest() { return g_inStatus; }

void SetIgnoreParseErrorsForTest(int32_t on) { g_ignoreParseErrors = on != 0 ? 1 : 0; }
int32_t GetIgnoreParseErrors() { return g_ignoreParseErrors; }

void SetStatusTriggerStrByStatusId(const char* text) { StatusTriggerText() = text != nullptr ? text : ""; }
// The pointer holds only until the text is next set.
const char* GetStatusTriggerStrForTest() { return StatusTriggerText().c_str(); }

}  // namespace pl
