// Embedded data blocks are searched for in any byte stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "converter/store/embedded_data.h"
#include "converter/store/file_buffer.h"

// Searches a copy of the input twice, first without a target and then with a 4096-byte one. The
// vectors are declared before the buffers and outlive them, since memory buffers do not own their
// blocks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x10000) return 0;
  std::vector<uint8_t> copy(data, data + size);
  std::vector<uint8_t> out(4096);
  FileBuffer* b = HbRegisterMemBuffer(copy.data(), static_cast<uint32_t>(copy.size()));
  FileBuffer* t = HbRegisterMemBuffer(out.data(), static_cast<uint32_t>(out.size()));
  if (b && t) {
    EmbedFind(b, "QVX", 1, nullptr);
    EmbedFind(b, "QVX", 2, t);
  }
  if (t) HbUnregister(t);
  if (b) HbUnregister(b);
  return 0;
}
