// Fuzz target of the saved query reader: the input is read as a stored
// query object. Seeds are in corpus/unpack_query.
#include "base/query/query_record.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  FreeQueryRecord(UnpackQueryRecord(data, static_cast<int32_t>(size), 0));
  return 0;
}
