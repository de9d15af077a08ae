// PL programs in DDE: server topics and items answered by the trigger
// "DDEServerTrigger", client conversations whose link data and ends reach
// "DDEClientTrigger", and execute commands the program's own table does not
// know, which PL serves or hands to "DDEExecuteTrigger". Group 6000 of the
// intrinsics.
#pragma once

#include "pl/core/pl_types.h"
#include "platform/platform.h"

#include <cstdint>

namespace pl {

// Lends the DDE engine the PL state's set-up, release and execute hook.
void PLInstallDDEHooks();

// The engine's calls.
int HandlePLDDEExecute(const char* topic, const char* command);
HGLOBAL PLDDEItemCallback(int32_t event, HGLOBAL data, int32_t formatKind, int32_t topicValue,
                          int32_t itemValue, int32_t* size);
int PLDDEClientCallback(int32_t event, const char* service, const char* topic, const char* item,
                        int32_t formatKind, HGLOBAL data);

void PLDispatchGroup6000(XILArgs* record, int localNumber);

}  // namespace pl
