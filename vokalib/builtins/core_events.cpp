// Status reports of the data-source layer as events to the automation client.
#include "vokalib/builtins/core_events.h"

#include "pl/automation/automation_server.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/status_codes.h"

#include <cstring>

namespace vokalib_builtins {
namespace {

constexpr int32_t kEventBusy = 998;
// The atom-by-atom matcher past its time limit: answer 0 stops the match.
constexpr int32_t kStatusLongSearch = 20;

const CoreEventSender kServerSender = {&automation::InvokeClientCallback, &automation::InvokeClientEvent};
const CoreEventSender* g_sender = &kServerSender;

// What the layer takes when nobody answers: go on with progress, imports
// and the opening of a remote view, keep waiting while busy, keep loading a
// value of the wrong type, let a long structure match go on (the user can
// still interrupt it); no answer (0) to a question.
int32_t UnansweredDefault(int32_t status) {
  switch (status) {
    case kStatusOpeningHview:
    case kStatusProgress:
    case kStatusRecordNumber:
    case kStatusLongSearch:
    case kStatusTypeMismatch: return 1;
    default: return 0;
  }
}

void Wipe(char* text, size_t size) {
  volatile char* p = text;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

}  // namespace

void SetCoreEventSenderForTest(const CoreEventSender* sender) {
  g_sender = sender != nullptr ? sender : &kServerSender;
}

int32_t CoreEventCode(int32_t status, bool* longForm) {
  *longForm = false;
  switch (status) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 15: case 17: case 34: case 35: case 41: case 42:
      return status;
    case kStatusBusy: return kEventBusy;
    case 10: case 11: case 12: case 16: case 19: case 21: case 47:
      *longForm = true;
      return status;
    default: return 0;
  }
}

int32_t CoreStatusCallback(int32_t code, int32_t value, int32_t third) {
  bool longForm = false;
  int32_t event = CoreEventCode(code, &longForm);
  int32_t fallback = UnansweredDefault(code);
  if (event == 0) return fallback;
  // The answer starts as the layer's own default, so a report that reaches
  // no client (or one whose sink leaves it) keeps it.
  int32_t answer = code == kStatusBusy ? 1 : fallback;
  if (!longForm) {
    // The three steps of a remote open go out as the stages of the client's
    // progress window (0 connecting, 1 opening the Hview, 2 reading its
    // fields); their values are the layer's own.
    if (code >= kStatusConnecting && code <= kStatusConnected) {
      value = code - kStatusConnecting;
      third = 0;
    }
    g_sender->shortEvent(event, value, third, &answer);
    // The busy event's answer 0 asks to stop; the layer's busy answer 1
    // stops waiting.
    if (code == kStatusBusy) return answer == 0 ? 1 : 0;
    return answer;
  }
  char buffers[6][automation::kTextLimit] = {};
  char* texts[6] = {buffers[0], buffers[1], buffers[2], buffers[3], buffers[4], buffers[5]};
  const char* status = DSStatusText();
  strncpy(buffers[0], status != nullptr ? status : "", automation::kTextLimit - 1);
  g_sender->longEvent(event, texts, &answer);
  // The client's text (a password, a prompt's answer) goes to the layer
  // only with an answer of 1, and leaves no copy here.
  if (answer == 1 && (code == 10 || code == 11 || code == 12 || code == 21 || code == 47))
    DSSetUserResponse(buffers[1]);
  for (auto& b : buffers) Wipe(b, sizeof b);
  return answer;
}

void TellClientWhyCallFailed(const char* fallback) {
  char buffers[6][automation::kTextLimit] = {};
  char* texts[6] = {buffers[0], buffers[1], buffers[2], buffers[3], buffers[4], buffers[5]};
  if (DSPeekErrorText(buffers[0], automation::kTextLimit) == 0)
    strncpy(buffers[0], fallback != nullptr ? fallback : "", automation::kTextLimit - 1);
  if (buffers[0][0] == '\0') return;
  int32_t answer = 0;
  g_sender->longEvent(kStatusText, texts, &answer);
}

}  // namespace vokalib_builtins
