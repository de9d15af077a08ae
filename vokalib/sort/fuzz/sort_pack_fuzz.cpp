// Any bytes as a stored sort: the packed reader refuses them or gives
// instructions that pack back into the same bytes.
#include "vokalib/sort/sort_object.h"
#include "vokalib/sort/srt_layer.h"

#include "core/memory/small_alloc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SortContents contents;
  std::string why;
  if (!UnpackSort(data, size, &contents, &why)) return 0;
  QELGlobalHandle sort = MakeSortObject(contents);
  if (!sort) return 0;
  int32_t packedSize = 0;
  void* packed = SrtPackSort(sort, &packedSize);
  if (!packed || static_cast<size_t>(packedSize) != size || std::memcmp(packed, data, size) != 0) std::abort();
  qelfree(packed);
  SrtDeleteObj(sort);
  return 0;
}
