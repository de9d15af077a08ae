// What the dialogs and message boxes ask of the procedure-language host:
// the triggers through which a PL program may answer a message or take a
// dialog over, and the PL dialog contexts. The host installs its functions
// through one table; without it (or with an entry left null) there is no
// trigger: every message and dialog goes to the user.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

struct QELPLDialogHost {
  // Runs "AppMessageDialogTrigger"(string id, joined text, button code);
  // the routine's result, 0 or less when it did not answer.
  int32_t (*message_trigger)(int32_t string_id, const char* joined_text, int32_t button_code);
  // Runs "SubclassAppDialogTrigger"(template id). *taken is set to 1 when a
  // PL routine takes the dialog; the result is then the module to load the
  // template from (0: the program's own). A negative trigger result comes
  // back in *taken with the result 0.
  HINSTANCE (*dialog_trigger)(int32_t template_id, int32_t* taken);
  // Opens a PL dialog context that forwards to the given callback; the
  // callback to use for the dialog instead, 0 when no context is free.
  QELEventProc (*push_context)(QELEventProc callback);
  void (*pop_context)();
};

// Installs the host's table (copied); null removes it.
void QELSetPLDialogHost(const QELPLDialogHost* host);

// Offers a message box to the PL trigger: button code 0 (OK), 3
// (Yes/No/Cancel) or 4 (Yes/No), the string id and the two texts, joined
// with "|" (each cut to 255 characters). 1 with *answer set when a PL
// program answered with a value above 0; else 0.
int32_t OfferMessageToTrigger(int32_t button_code, int32_t string_id, const char* text1,
                              const char* text2, int32_t* answer);
// Offers a modal dialog to the PL trigger; see QELPLDialogHost.
HINSTANCE OfferDialogToSubclassTrigger(int32_t template_id, int32_t* out);
QELEventProc PushPLDialogContext(QELEventProc callback);
void PopPLDialogContext();
