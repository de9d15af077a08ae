// String-table texts by id, from the program's string table (the
// interpreter's messages are in res/pl_core.rc, the file patterns in the
// core services' table).
#include "pl/core/pl_strings.h"

#include "platform/resources.h"

namespace pl {

int PLLoadString(int id, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  if (id < 0) return 0;
  int n = LoadStringA(0, static_cast<UINT>(id), buffer, static_cast<int>(size));
  if (n <= 0) buffer[0] = '\0';
  return n < 0 ? 0 : n;
}

}  // namespace pl
