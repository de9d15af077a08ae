// OLE objects arrive in sketch files: any bytes must give an object or 0,
// and an object must measure and write itself back without harm.
#include "core/ole/ole1_client.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  QELGlobalHandle object = LoadOle1Object(data, static_cast<int32_t>(size));
  if (object == 0) return 0;
  int32_t n = GetOle1ObjectSize(object);
  std::vector<uint8_t> back(static_cast<size_t>(n > 0 ? n : 1));
  SaveOle1Object(object, back.data(), n);
  QELGlobalHandle copy = CloneOle1Object(object);
  DeleteOle1Object(copy);
  DeleteOle1Object(object);
  return 0;
}
