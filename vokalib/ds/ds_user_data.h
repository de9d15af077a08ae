// User-data entries kept with a database: an add-in keeps, for example,
// the last table it wrote from the database here. Each entry has a type, a
// name (at most 255 characters), a description (at most 255) and its data;
// entries are numbered from 0 in the order they were made.
#pragma once

#include "vokalib/ds/ds_types.h"

constexpr int32_t kDSUserDataObject = -20;  // the object type that holds one entry
constexpr int32_t kDSUserDataNameMax = 255;

int32_t DSUserDataCount();  // entries of the current database; -1 without one
// An entry's byte size, type and name (cut to nameSize - 1 bytes); 0 when
// there is no such entry.
int32_t DSGetUserDataInfo(int32_t index, int32_t* size, int32_t* type, int32_t nameSize, char* name);
// The entry's data in the library's own copy, valid until the next
// user-data call; *size its byte size. Null when there is no such entry.
const char* DSGetUserData(int32_t index, int32_t* size);
int32_t DSFindUserData(int32_t type, const char* name);  // the entry's index, -1 none
// Stores a new entry: the data are the first `size` bytes of `data`, up to
// a NUL, kept with a NUL after them (so a text reads back whole through a
// buffer of the reported size). 1 ok, 0 with an error pending.
int32_t DSAddUserData(int32_t type, const char* name, int32_t reserved, const char* data, int32_t size,
                      const char* description);
// New type, data and description for an entry; its name and index stay.
int32_t DSReplaceUserData(int32_t index, int32_t type, const char* data, int32_t size, const char* description);
void DSDeleteUserData(int32_t index);  // later entries move up one
