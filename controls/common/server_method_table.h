// The core's methods by name, as the client knows them: for each its
// number, result code and argument codes as the core's type library types
// it, or untyped when the core does not carry it. Written from
// server_method_table.inc; calls by name go through CallServerMethodForTest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace voka_controls {

struct ServerMethodRow {
  const char* name;
  int32_t number;   // the DISPID BaseType gives it; 0 untyped
  int result;       // kRes... code
  int count;        // arguments; -1 untyped
  const char* codes;  // one kArg... code a byte
};

const ServerMethodRow* ServerMethodRows(size_t* count);
// The row of a name (case ignored), or null.
const ServerMethodRow* FindServerMethod(const char* name);
// The module-wide DISPID cache slot of a row, shared by its typed wrapper
// and calls by name.
int* ServerMethodSlot(size_t index);

}  // namespace voka_controls
