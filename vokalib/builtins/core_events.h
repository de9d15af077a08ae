// The data-source layer's status reports as events to the automation
// client: in the core library (no windows of its own) the layer's callback
// hands each report the clients know to the client's callback interface,
// the short form (code, two values, an answer) or the long form (code, six
// texts, an answer), and takes the client's answer back. A report the
// clients do not know, or one that reaches no client (events switched off,
// no callback, no automation call running), gets the answer the layer would
// take without a callback.
#pragma once

#include <cstdint>

namespace vokalib_builtins {

// How events leave the core; the automation server's by default. Each
// returns the client's result and leaves *answer as it was when no client
// answered.
struct CoreEventSender {
  int32_t (*shortEvent)(int32_t code, int32_t value1, int32_t value2, int32_t* answer);
  int32_t (*longEvent)(int32_t code, char* texts[6], int32_t* answer);
};
void SetCoreEventSenderForTest(const CoreEventSender* sender);  // null: the server's

// The event code a status report goes out as, and whether in the long
// form; 0 when the report is no event.
int32_t CoreEventCode(int32_t status, bool* longForm);

// Tells the client why a call it made failed: the layer's pending error
// text, else `fallback`, goes out as a status text for the user (the long
// form's code 16), which a control hands its container with the event it
// fires for status texts. The error stays pending.
void TellClientWhyCallFailed(const char* fallback);

// The layer's status callback of the core library (DSInit).
int32_t CoreStatusCallback(int32_t code, int32_t value, int32_t third);

}  // namespace vokalib_builtins
