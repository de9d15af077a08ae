/*
 * Passes message offers, dialog offers and callback pushes on to a host table kept as one global
 * copy. QELSetPLDialogHost fills or clears that copy and the other functions look at it on each
 * call, so a missing table or entry gives the answer for no host. Only the dialog offer guards
 * itself against being entered again while its trigger runs.
 */
#include "core/dialogs/pl_dialog_hooks.h"

#include <cstring>
#include <string>

namespace {

QELPLDialogHost g_host{};
bool g_installed = false;
// A dialog that a PL routine took over is being set up: the trigger is not
// offered again for the dialogs it opens meanwhile.
int g_subclass_setup = 0;

}  // namespace

void QELSetPLDialogHost(const QELPLDialogHost* host) {
  if (host == nullptr) {
    g_host = QELPLDialogHost{};
    g_installed = false;
  } else {
    g_host = *host;
    g_installed = true;
  }
}

int32_t OfferMessageToTrigger(int32_t button_code, int32_t string_id, const char* text1,
                              const char* text2, int32_t* answer) {
  if (!g_installed || g_host.message_trigger == nullptr) return 0;
  // A null text leaves its side empty: "Save?" and null give "Save?|", and the bar is there even
  // when both are null.
  std::string joined;
  if (text1 != nullptr) joined.append(text1, strnlen(text1, 255));
  joined += '|';
  if (text2 != nullptr) joined.append(text2, strnlen(text2, 255));
  int32_t result = g_host.message_trigger(string_id, joined.c_str(), button_code);
  if (result <= 0) return 0;
  if (answer != nullptr) *answer = result;
  return 1;
}

HINSTANCE OfferDialogToSubclassTrigger(int32_t template_id, int32_t* out) {
  // Cleared first, so *out is 0 on each path where no routine took the dialog and no negative code
  // came back.
  if (out != nullptr) *out = 0;
  if (!g_installed || g_host.dialog_trigger == nullptr || g_subclass_setup != 0) return 0;
  int32_t taken = 0;
  ++g_subclass_setup;
  HINSTANCE module = g_host.dialog_trigger(template_id, &taken);
  --g_subclass_setup;
  if (taken < 0) {
    if (out != nullptr) *out = taken;
    return 0;
  }
  if (taken == 0) return 0;
  if (out != nullptr) *out = 1;
  return module;
}

QELEventProc PushPLDialogContext(QELEventProc callback) {
  if (!g_installed || g_host.push_context == nullptr) return nullptr;
  return g_host.push_context(callback);
}

void PopPLDialogContext() {
  if (g_installed && g_host.pop_context != nullptr) g_host.pop_context();
}
