// The program's scriptable methods for the GUI test agent.
#pragma once

#include <cstdint>

// Starts the agent and registers the methods of the popup lists, spin
// fields, tabbed dialogs, sketch windows and button-bar buttons; 1 when
// the agent accepted.
int RegisterTestAgentMethods();

// Forwarders through which an extension library returns values to the
// agent.
extern "C" {
void qelpfnQAP_ReturnListOpen(int32_t a);
void qelpfnQAP_ReturnListClose(int32_t a);
void qelpfnQAP_ReturnInteger(int32_t a, int32_t b);
}
