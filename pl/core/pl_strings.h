// The string-table texts the interpreter reports by id (load and run-time
// errors, extension patterns). Looked up through one function so that the
// program's resource string table can take over without touching callers.
#pragma once

#include <cstddef>

namespace pl {

// Copies the text of id (at most size-1 characters, always terminated);
// answers its length, 0 when the table has no such string.
int PLLoadString(int id, char* buffer, size_t size);

}  // namespace pl
