// Stored string tables arrive from database files: any bytes must convert
// into a table or answer 0, and a table that converts must pack and convert
// back to the same strings.
#include "core/memory/mem_convert.h"
#include "core/memory/small_alloc.h"
#include "core/stables/string_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  QELGlobalHandle block = qelBufferToGlobalHandle(data, static_cast<int32_t>(size));
  QELSTable table = QELConvertSTable(block);
  if (table == 0) return 0;
  int32_t packed_size = 0;
  void* packed = QELPackSTableToBuf(table, &packed_size);
  if (packed != nullptr) {
    QELSTable again = QELConvertSTable(qelBufferToGlobalHandle(packed, packed_size));
    if (again == 0 || QELGetSTableSlots(again) != QELGetSTableSlots(table)) std::abort();
    for (int32_t slot = 1; slot <= QELGetSTableSlots(table); ++slot) {
      char a[256];
      char b[256];
      QELGetSTableString(table, slot, a, 255);
      QELGetSTableString(again, slot, b, 255);
      if (std::strcmp(a, b) != 0) std::abort();
    }
    QELFreeSTable(again);
    qelfree(packed);
  }
  QELFreeSTable(table);
  return 0;
}
