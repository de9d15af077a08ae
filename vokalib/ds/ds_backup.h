// A copy of the current local database's file, taken while it is open.
#pragma once

#include <cstdint>

// Copies the current database's file to `target` through the engine's
// online backup, so the copy is whole while the database stays open and
// its log unmerged. A remote database has no file of its own to copy:
// refused. 1 ok, else 0 with the layer's error set.
int32_t DSCopyDatabaseFile(const char* target);
