// Status reports of the data-source layer, offered to PL first. Password
// prompts never reach a PL routine: no program may read or answer a
// request for credentials.
#include "base/triggers/status_callback.h"

#include "base/triggers/named_triggers.h"
#include "core/framework/input_and_timers.h"
#include "pl/core/program_table.h"
#include "pl/host/object_handles.h"
#include "pl/host/pl_status_callback.h"
#include "pl/host/trigger_state.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/query/q_language.h"

#include <cstdio>
#include <string>

namespace {

constexpr size_t kStatusTextMax = 255;
constexpr size_t kHostErrorTextMax = 32000;

// Null means that the base callback of the data-source layer answers; see AnswerAfterPL.
BaseStatusProc g_chained = nullptr;

std::string LoadText(int32_t id) {
  char text[400] = "";
  LoadStringA(0, static_cast<UINT>(id), text, sizeof text);
  return text;
}

// Puts the argument in by string operations and not through printf, so percent signs in the
// argument are not read as conversions. "Read %s, 5%%" with "12" gives "Read 12, 5%". Only the
// first %s is replaced, and a text without one is returned as it is.
std::string Formatted(int32_t id, const std::string& argument) {
  std::string format = LoadText(id);
  std::string out;
  size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  out = format.substr(0, at) + argument + format.substr(at + 2);
  // "%%" stands for a percent sign.
  for (size_t p = out.find("%%"); p != std::string::npos; p = out.find("%%", p + 1)) out.erase(p, 1);
  return out;
}

std::string StatusText() { return DSStatusText(); }

bool IsPasswordPrompt(int32_t type) { return type == 10 || type == 11; }

// The integer and text a status type hands to the trigger.
void TriggerValuesOf(int32_t type, int32_t data, int32_t extra, int32_t* integer, std::string* text,
                     bool* hasText) {
  *integer = 0;
  *hasText = true;
  // An empty text and no text are different answers: types 8, 45 and 47 drop an empty status text,
  // while types such as 12 and 16 pass it on as an empty string. Types without a case hand over
  // just the data number.
  switch (type) {
    case 1: case 3: *text = LoadText(5400 + type); break;
    case 2: *text = Formatted(5402, StatusText().substr(0, 30)); break;
    case 7: {
      Sketch* sketch = DSGetDupSketch();
      *integer = sketch != nullptr ? pl::PLSketchID(sketch) : 0;
      *hasText = false;
      break;
    }
    case 8: case 45:
      *text = StatusText();
      *hasText = !text->empty();
      break;
    case 9: case 19: case 20: case 22: case 30: case 32: case 36: case 37: *hasText = false; break;
    case 12: case 16: case 21: case 26: case 29: *text = StatusText(); break;
    case 13: *integer = data; *text = Formatted(5225, std::to_string(data)); break;
    // Types 14 and 23 read the same run of strings from 5301 on. Type 14 asks the query language
    // for the error number, type 23 receives it in data.
    case 14: *text = LoadText(5301 + QGetError(nullptr, 0)); break;
    case 15: *text = Formatted(5096, StatusText()); break;
    case 23: *text = LoadText(5301 + data); break;
    case 24: {
      char path[260] = "";
      DSGetPathName(path, sizeof path, data);
      *integer = data;
      *text = Formatted(5222, path);
      break;
    }
    case 27: {
      char name[64] = "";
      DSGetFieldName(name, data);
      *integer = data;
      *text = Formatted(5234, name);
      break;
    }
    case 35: *integer = data; *text = std::to_string(extra); break;
    case 47:
      *text = StatusText();
      *hasText = !text->empty();
      break;
    default: *integer = data; *hasText = false; break;
  }
  if (text->size() > kStatusTextMax) text->resize(kStatusTextMax);
}

int32_t AnswerAfterPL(int32_t type, int32_t data, int32_t extra) {
  if (g_chained != nullptr) return g_chained(type, data, extra);
  return DSGetBaseStatusCallback(type, data, extra);
}

// Builds "kind: text (detail)" and a line end. The colon or the brackets are left out when their
// part is empty.
std::string FormatHostError(int32_t number) {
  char text[256] = "", kind[64] = "", detail[128] = "";
  int32_t severity = 0;
  DSGetHostError(number, text, kind, &severity, detail);
  std::string line = std::string(kind) + (kind[0] != '\0' ? ": " : "") + text;
  if (detail[0] != '\0') line += std::string(" (") + detail + ")";
  return line + "\n";
}

}  // namespace

// Errors are numbered from 1. The text is cut exactly at the limit: with a limit of 10, two lines
// of 6 characters give 6 + 4 characters.
std::string JoinHostErrors(int32_t count, std::string (*formatted)(int32_t number), size_t limit) {
  std::string joined;
  for (int32_t i = 1; i <= count && joined.size() < limit; ++i) {
    std::string one = formatted(i);
    joined.append(one, 0, limit - joined.size());
  }
  return joined;
}

void SetChainedStatusCallback(BaseStatusProc callback) { g_chained = callback; }
BaseStatusProc GetChainedStatusCallback() { return g_chained; }

int32_t StatusCallbackProc(int32_t type, int32_t data, int32_t extra) {
  if (type == 17) return HostErrorStatusProc(type, data, extra);
  // This test stands before the values are built, so the prompt's data never gets into the trigger
  // values.
  if (IsPasswordPrompt(type)) return AnswerAfterPL(type, data, extra);
  int32_t integer = 0;
  std::string text;
  bool hasText = false;
  TriggerValuesOf(type, data, extra, &integer, &text, &hasText);
  // The length counts the terminator. The values point at the local text, so they are cleared
  // again before this function returns.
  pl::PLSetTriggerValues(integer, hasText ? text.data() : nullptr,
                         hasText ? static_cast<int32_t>(text.size()) + 1 : 0, false);
  pl::SetInStatusCallback(1, type);
  int32_t result = FireGeneralTrigger("StatusCallbackTrigger", type, data);
  pl::SetInStatusCallback(0, 0);
  pl::PLSetTriggerValues(0, nullptr, 0, false);
  // While parse errors are ignored, an unanswered type 14 gets the default answer, which is 0.
  // Otherwise 1 answers 1, 3 asks for the default answer, another nonzero result answers 0, and 0
  // passes the report on to the chained or base callback.
  if (pl::GetIgnoreParseErrors() && type == 14 && result == 0) result = 3;
  if (result == 1) return 1;
  if (result == 3) return DefaultStatusAnswer(type, data, extra);
  if (result != 0) return 0;
  return AnswerAfterPL(type, data, extra);
}

int32_t HostErrorStatusProc(int32_t type, int32_t data, int32_t extra) {
  int slot = -1, index = -1;
  pl::GetProcID("HostErrorTrigger", &slot, &index);
  // The slot keeps its -1 when no loaded program defines the routine, and the error texts are then
  // not collected at all.
  if (slot < 0) return DefaultStatusAnswer(type, data, extra);
  int32_t count = DSGetHostErrorCount();
  std::string text = JoinHostErrors(count, FormatHostError, kHostErrorTextMax);
  pl::SetInStatusCallback(1, type);
  int32_t result = HostErrorTriggerCall(text.c_str(), count);
  pl::SetInStatusCallback(0, 0);
  // A nonzero answer settles the matter and the errors are flushed. With 0 they are kept, so that
  // the base callback can still report them.
  if (result != 0) {
    DSFlushHostErrors();
    return result == 1 ? 1 : 0;
  }
  return DSGetBaseStatusCallback(type, data, extra);
}

int32_t DefaultStatusAnswer(int32_t type, int32_t data, int32_t extra) {
  switch (type) {
    case 4: case 5: case 6: case 35:
      // For these progress types the base callback is told type 22 in place of the original one,
      // and the answer depends on the user: 0 after an interrupt, 1 to carry on.
      DSGetBaseStatusCallback(22, 0, 0);
      return QELUserInterrupt() ? 0 : 1;
    // Answered without calling the base callback.
    case 14: case 16: return 0;
    default: return DSGetBaseStatusCallback(type, data, extra);
  }
}
