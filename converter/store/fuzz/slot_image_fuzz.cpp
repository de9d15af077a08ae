// Slot images from outside (clipboard pictures, FY_QVX files): any bytes
// must load or be refused without reading past them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "converter/store/file_buffer.h"
#include "converter/store/mol_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x10000) return 0;
  std::vector<uint8_t> copy(data, data + size);
  for (int16_t layout : {1, 512}) {
    FileBuffer* b = HbRegisterMemBuffer(copy.data(), static_cast<uint32_t>(copy.size()));
    if (!b) return 0;
    QvxLoadSlot(b, 1, layout);
    HbUnregister(b);
  }
  QvxMemFree(1);
  return 0;
}
