// Strings of the program's string tables (and of other modules').
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// The module that holds the program's resources.
HMODULE QELGetResourceModule();
// Copies string id (at most size - 1 characters and a NUL); the count, 0
// when the string is missing.
int32_t QELLoadString(int32_t id, char* buffer, int32_t size);
int32_t QELExternalLoadString(int32_t id, char* buffer, int32_t size, HMODULE module);
