// The element table of packed queries, read from the program's resource so
// that the order in which elements are written stays data.
#include "base/query/query_stream.h"

#include "core/files/resource_data.h"

std::vector<std::pair<int32_t, int32_t>> LoadQueryCodeTable() {
  std::vector<std::pair<int32_t, int32_t>> table;
  HGLOBAL handle = QELLoadUserData(kQueryCodeTable);
  if (!handle) return table;
  const uint8_t* bytes = static_cast<const uint8_t*>(QELLockResource(handle));
  // The table ends at (-1, -1); a bound keeps a damaged resource finite.
  for (int32_t i = 0; bytes && i < 64; ++i) {
    int16_t code = static_cast<int16_t>(bytes[4 * i] | (bytes[4 * i + 1] << 8));
    int16_t kind = static_cast<int16_t>(bytes[4 * i + 2] | (bytes[4 * i + 3] << 8));
    if (code == -1 && kind == -1) break;
    table.emplace_back(code, kind);
  }
  QELUnlockResource(handle);
  QELFreeResource(handle);
  return table;
}
