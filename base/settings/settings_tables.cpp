/*
 * Reads the settings tables out of RCDATA resources and checks their shape before handing out
 * values. A symbol table stays loaded as long as its object lives and is reached by row, while the
 * divisions list and the font steps are loaded, read and freed within one call. A table that is
 * missing or malformed looks empty to the callers: no rows, no match or no steps. The divisions
 * list comes from a module of its own, the other tables from the program's resource module.
 */
#include "base/settings/settings_tables.h"

#include "base/settings/settings_strings.h"
#include "core/files/resource_data.h"
#include "core/files/resource_strings.h"
#include "platform/byte_order.h"
#include "platform/platform.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kRowBytes = 22;
constexpr int32_t kSymbolBytes = 20;
constexpr char kSettingsModule[] = "basesettings";

// The module of the tables whose ids the program's resources use for
// something else; it stays loaded for the program's life.
HMODULE OwnModule() {
  // The static is set on the first call only, so a load that failed is not tried again and the
  // null module leaves Loaded empty.
  static HMODULE module = LoadLibraryA(kSettingsModule);
  return module;
}

// A loaded resource and its bytes, freed when it goes out of use.
struct Loaded {
  HGLOBAL handle = 0;
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  explicit Loaded(int32_t id, HMODULE module = QELGetResourceModule()) {
    if (module == 0) return;
    handle = QELExternalLoadExternalData2(RT_RCDATA, id, module, &size);
    bytes = static_cast<const uint8_t*>(QELLockResource(handle));
    // With the size forced to 0, a length check alone is enough to keep callers off a null
    // pointer.
    if (bytes == nullptr) size = 0;
  }
  ~Loaded() {
    if (handle == 0) return;
    QELUnlockResource(handle);
    QELFreeResource(handle);
  }
  // A copy would free the same resource a second time.
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
};

}  // namespace

SettingsSymbolTable::SettingsSymbolTable(int32_t id, int32_t rows) {
  uint32_t size = 0;
  resource_ = QELExternalLoadExternalData2(RT_RCDATA, id, QELGetResourceModule(), &size);
  const auto* bytes = static_cast<const uint8_t*>(QELLockResource(resource_));
  // The size must match exactly: 36 rows need 792 bytes. On this and the later returns rows_ stays
  // null, but the resource is still held and the destructor frees it.
  if (bytes == nullptr || rows < 1 || size != static_cast<uint32_t>(rows * kRowBytes)) return;
  // Every row but the last has a symbol; the last is the end row. The
  // lookups stop at the first empty symbol, so nothing reads past it.
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* row = bytes + r * kRowBytes;
    bool last = r == rows - 1;
    if ((row[2] == 0) != last) return;
    // One of the 20 bytes must be zero, so a symbol has at most 19 characters and a string read of
    // it ends inside its row.
    if (std::memchr(row + 2, 0, kSymbolBytes) == nullptr) return;
    if (last && voka::GetLE16s(row) != -1) return;
  }
  rows_ = bytes;
  count_ = rows;
}

SettingsSymbolTable::~SettingsSymbolTable() {
  if (resource_ == 0) return;
  QELUnlockResource(resource_);
  QELFreeResource(resource_);
}

int32_t SettingsSymbolTable::IdAt(int32_t row) const {
  // The -1 for a row out of range is also the id of the end row, so the two cannot be told apart
  // by the result.
  if (rows_ == nullptr || row < 0 || row >= count_) return -1;
  return voka::GetLE16s(rows_ + row * kRowBytes);
}

void SettingsSymbolTable::SymbolAt(int32_t row, char out[21]) const {
  out[0] = 0;
  if (rows_ == nullptr || row < 0 || row >= count_) return;
  std::memcpy(out, rows_ + row * kRowBytes + 2, kSymbolBytes);
  out[kSymbolBytes] = 0;
}

int IsDivisionsChoice(int32_t value) {
  Loaded table(kTableDivisions, OwnModule());
  if (table.bytes == nullptr) return 0;
  // Built with the resource's size, since the bytes need not end in a zero.
  std::string list(reinterpret_cast<const char*>(table.bytes), table.size);
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(start, end - start);
    // At most nine digits keep std::stol within a 32-bit long, and the digit test keeps it from
    // throwing; it also means a negative value matches nothing.
    if (!entry.empty() && entry.size() < 10 && entry.find_first_not_of("0123456789") == std::string::npos &&
        std::stol(entry) == value)
      return 1;
    start = end + 1;
  }
  return 0;
}

int32_t LoadMolFontSteps(int16_t* steps, int32_t capacity) {
  Loaded count(kTableMolFontStepCount);
  Loaded table(kTableMolFontSteps);
  if (count.size < 2 || steps == nullptr) return 0;
  int32_t n = voka::GetLE16s(count.bytes);
  // Checked before the cut to capacity, so a table shorter than its count is refused even if the
  // caller wants few steps. A count of 5 needs 10 bytes; a missing table has size 0 and fails
  // here.
  if (n <= 0 || static_cast<uint32_t>(n) * 2 > table.size) return 0;
  if (n > capacity) n = capacity;
  for (int32_t i = 0; i < n; ++i) steps[i] = voka::GetLE16s(table.bytes + 2 * i);
  return n;
}
