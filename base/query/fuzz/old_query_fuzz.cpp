// Fuzz target of the old-layout query reader: the input is read as a query
// object of an earlier version. Seeds are in corpus/old_query.
#include "base/query/query_save.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  FreeQueryRecord(ReadOldQuery(data, static_cast<int32_t>(size)));
  return 0;
}
