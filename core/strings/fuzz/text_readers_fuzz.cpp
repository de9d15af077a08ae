// The text form of sketch files is read line by line and number by number:
// any bytes must read without running past a buffer.
#include "core/files/text_files.h"
#include "core/strings/number_readers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> copy(data, data + size);
  FILE* file = fmemopen(copy.data(), copy.size(), "r");
  if (file == nullptr) return 0;
  int32_t whole = 0;
  int16_t small = 0;
  double real = 0;
  char line[8];
  for (int round = 0; round < 64 && !std::feof(file); ++round) {
    switch (data[round % size] % 5) {
      case 0: QELReadInt(file, &whole); break;
      case 1: QELReadShort(file, &small); break;
      case 2: QELReadReal(file, &real); break;
      case 3: QELReadHex(file, &whole); break;
      default: QELGetLine(file, line, sizeof line); break;
    }
  }
  std::fclose(file);
  return 0;
}
