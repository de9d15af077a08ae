// The GUI test agent as the framework sees it: the module "assist.dll",
// loaded at start-up only when the test harness has switched the agent on,
// its 23 entry points looked up by name, and the agent-active flag.
#pragma once

#include "platform/platform.h"

#include <cstdint>

constexpr int kQELAgentEntryCount = 23;

// The entry point names in their fixed order.
extern const char* const kQELAgentEntryNames[kQELAgentEntryCount];

// Loads the agent module when the harness switched the agent on and looks
// up the entry points; 1 when loaded.
int qelLoadTestAgent();
// Unloads it and forgets the entry points.
void qelUnloadTestAgent();
HMODULE qelTestAgentModule();
// Entry point i, null when missing or the module is not loaded.
FARPROC qelTestAgentEntry(int index);
int qelTestAgentActive();
void qelSetTestAgentActive(int active);

// Calls "QAP_InitializeV" and "QAP_Terminate" through the looked-up entry
// points; 0 when the entry is missing.
int qelTestAgentInitialize(int32_t version);
void qelTestAgentTerminate(int32_t exit_code);
