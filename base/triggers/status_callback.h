// The data-source layer's status reports, offered to PL first
// ("StatusCallbackTrigger"), then to the callback the layer had before.
#pragma once

#include <cstdint>

typedef int32_t (*BaseStatusProc)(int32_t type, int32_t data, int32_t extra);

int32_t StatusCallbackProc(int32_t type, int32_t data, int32_t extra);
int32_t HostErrorStatusProc(int32_t type, int32_t data, int32_t extra);
int32_t DefaultStatusAnswer(int32_t type, int32_t data, int32_t extra);

// The callback that answers after PL (the one the layer had before PL was
// put in front of it); null lets the layer's base callback answer.
void SetChainedStatusCallback(BaseStatusProc callback);
BaseStatusProc GetChainedStatusCallback();
