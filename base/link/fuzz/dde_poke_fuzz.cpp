// Bytes poked into a structure box: the first byte picks the format
// (native sketch or connection table), the rest is the poked block, read
// by the same checked readers a poke goes through.
#include "base/forms/sketch_handles.h"
#include "base/link/dde_sketches.h"
#include "platform/platform.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  int32_t format = (data[0] & 1) ? 3 : 2;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size - 1 == 0 ? 1 : size - 1);
  if (block == 0) return 0;
  if (size > 1) std::memcpy(GlobalLock(block), data + 1, size - 1);
  GlobalUnlock(block);
  QELGlobalHandle sketch = ReadPokedStructure(block, static_cast<int32_t>(size - 1), format);
  GlobalFree(block);
  if (sketch != 0) {
    int32_t length = 0;
    HGLOBAL back = StructureToDDEBlock(sketch, 3, 0, &length);
    if (back != 0) GlobalFree(back);
    DeleteSketchHandle(sketch);
  }
  return 0;
}
