// PackedCT bytes from outside: the OLE object field header, its name
// lengths and the OLE 1 stream inside are checked against the bytes.
#include "controls/qelbox/packed_ct.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  packedct::Read(data, size, &out);
  // The same bytes behind a field header, so the OLE 1 reader sees them.
  std::vector<uint8_t> field(20, 0);
  field[0] = 0x15;
  field[1] = 0x1C;
  field.insert(field.end(), data, data + size);
  packedct::Read(field.data(), field.size(), &out);
  return 0;
}
