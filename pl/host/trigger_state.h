// The record through which a running trigger routine reads the event's
// values and may hand a string back, and the menu command being handled.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pl {

void PLSetTriggerValues(int32_t integer, char* buffer, int32_t length, bool canUpdate);
void PLSetTriggerEvent(int32_t event);
int32_t PLGetTriggerEvent();
int32_t PLGetTriggerInteger();
// The string buffer (owned by the firing code) and, when asked, its length.
char* PLGetTriggerStrBufPtr(int32_t* length);
int PLCanUpdateTriggerStrBufPtr();
// Replaces the string with a new block of length bytes; 1 when done.
int PLUpdateTriggerStrBufPtr(const char* bytes, int32_t length);
int PLHasTriggerStrBufferBeenModified();
// The buffer after the routine may have replaced it (the firing code frees it).
char* PLTakeTriggerStrBuffer();

void PLSetCurrentMenuCommand(int32_t command);
int32_t PLGetCurrentMenuCommand();

}  // namespace pl
