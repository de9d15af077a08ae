// RCDATA and custom resources of the program and of other modules. Users
// lock, read, unlock and free, in that order.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// Loads RCDATA id of the program; the handle, 0 when missing. Recorded
// with the handle tracker as a resource.
HGLOBAL QELLoadUserData(int32_t id);
// Loads and locks RCDATA id of the program for reading as a table: its
// bytes, or null with *handle 0 when it is missing or cannot be locked.
const uint8_t* QELLoadLockedUserData(int32_t id, HGLOBAL* handle);
// Unlocks and frees what QELLoadLockedUserData gave; *handle becomes 0.
void QELFreeLockedUserData(HGLOBAL* handle);
// handle when non-zero; else loads the resource of that type and id.
HGLOBAL QELLoadCustomResource(LPCSTR type, int32_t id, HGLOBAL handle);
const void* QELLockResource(HGLOBAL handle);
void QELUnlockResource(HGLOBAL handle);
void QELFreeResource(HGLOBAL handle);
HGLOBAL QELLoadModuleResource(LPCSTR type, int32_t id, HMODULE module);
// The same, with the resource's size in bytes (0 when missing).
HGLOBAL QELExternalLoadExternalData2(LPCSTR type, int32_t id, HMODULE module, uint32_t* size);
// Loads a resource found in the program module.
HGLOBAL QELLoadResourceHandle(HRSRC resource);
