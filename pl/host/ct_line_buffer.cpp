/*
 * Gives the sketch code four functions that select, release, read and write PL files, turning bool
 * results into int flags. A file counts as selected only if it has a buffer; the table is static,
 * so its address stays valid.
 */
#include "pl/host/ct_line_buffer.h"

#include "pl/core/pl_files.h"
#include "sketch/seams/pl_line_buffer_seam.h"

namespace {

int Select(int32_t objectId) {
  pl::SelectPLFile(objectId);
  uint32_t capacity = 0;
  return pl::GetPLFileBufferPtr(objectId, &capacity) != nullptr ? 1 : 0;
}

void Release() { pl::EndPLFileIO(); }

int ReadLine(char* buffer, size_t size, int* endOfLine) {
  bool eol = false;
  bool ok = pl::ReadPLFileLine(buffer, size, &eol);
  *endOfLine = eol ? 1 : 0;
  return ok ? 1 : 0;
}

int32_t WriteLine(const char* text, int lineEnd) { return pl::WritePLFileLine(text, lineEnd != 0); }

}  // namespace

void InstallPLLineBuffer() {
  static const PLLineBufferOps kOps = {Select, Release, ReadLine, WriteLine};
  SetPLLineBufferOps(&kOps);
}
