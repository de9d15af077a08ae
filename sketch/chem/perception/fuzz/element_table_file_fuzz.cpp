// The element-table override "ptable.dat", a text file that users edit:
// any text changes the table or leaves it, and every symbol stays a
// terminated text of at most three characters.
#include "sketch/molfile/element_table_file.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x10000) return 0;
  FILE* f = tmpfile();
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::rewind(f);
  std::vector<ElementRec> table(kElementTableEntries);
  ReadElementTableLines(table.data(), f);
  std::fclose(f);
  for (const ElementRec& e : table) {
    if (e.symbol[3] != 0) __builtin_trap();
  }
  return 0;
}
