// Argument errors and by-reference strings of the host intrinsics.
#include "pl/host/intrinsic_args.h"

#include "pl/core/pl_buffers.h"
#include "pl/core/pl_errors.h"

#include <cstring>

namespace pl {
namespace {
int g_lastArgError = -1;
}  // namespace

void PLArgError(int index) {
  g_lastArgError = index;
  ErrDiagMesWithType(index);
}

int PLLastArgErrorForTest() { return g_lastArgError; }
void PLClearArgErrorForTest() { g_lastArgError = -1; }

const uint8_t* PLBufferBytes(int32_t id, int32_t size, int32_t* length) {
  uint32_t total = 0;
  const uint8_t* bytes = PLGetPtrFromBufID(id, &total);
  if (bytes == nullptr) return nullptr;
  *length = size <= 0 || static_cast<uint32_t>(size) >= total ? static_cast<int32_t>(total) : size;
  return bytes;
}

void HostArgs::SetStrRef(int i, const std::string& text) const {
  char* out = StrRef(i);
  if (out == nullptr) return;
  // Without room for the terminator nothing is written: the buffer may
  // hold no byte at all.
  int32_t capacity = i > 0 ? Int(i - 1) : 1;
  if (capacity < 1) return;
  size_t n = text.size() < static_cast<size_t>(capacity - 1) ? text.size() : static_cast<size_t>(capacity - 1);
  memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace pl
