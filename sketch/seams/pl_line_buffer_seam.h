// Installed by the PL host (InstallPLLineBuffer) when the drawing program starts.
// What the connection-table line medium needs of the procedure language:
// selecting the string buffer (or file) of a PL object as the place lines
// go to and come from, and its line reading and writing. The sketch code
// lies below the PL code, so the PL host fills these in
// (InstallPLLineBuffer); until it does, PL buffer mode reads and writes
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>

struct PLLineBufferOps {
  // Selects the object's buffer; 1 when it has one.
  int (*select)(int32_t objectId);
  // Writes the buffer's length back into the object and deselects it.
  void (*release)();
  // One line up to CR, LF (CR LF together), a NUL or size - 1 characters;
  // endOfLine tells whether a line end was consumed. 0 at the buffer's end.
  int (*readLine)(char* buffer, size_t size, int* endOfLine);
  // Appends the text, cut to the room left, and a line feed when asked and
  // room is left; the count of characters stored.
  int32_t (*writeLine)(const char* text, int lineEnd);
};

// Null takes the operations away.
void SetPLLineBufferOps(const PLLineBufferOps* ops);
const PLLineBufferOps* GetPLLineBufferOps();
