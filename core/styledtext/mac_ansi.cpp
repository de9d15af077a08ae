// The Macintosh character table: "macansi.dat" of the program directory
// when present, otherwise the program's resource "MACANSI" 7000. The first
// 256 bytes map Mac OS Roman to the ANSI code page, the second 256 back.
#include "core/files/binary_files.h"
#include "core/files/file_ops.h"
#include "core/files/resource_data.h"
#include "core/locale/country.h"
#include "core/styledtext/edit_text_rtf.h"

#include <array>

namespace {

constexpr int32_t kProgramDirectory = 90;
constexpr int32_t kTableBytes = 512;

struct MacTable {
  bool tried = false;
  bool ok = false;
  std::array<uint8_t, kTableBytes> bytes{};
};

MacTable g_table;

bool LoadFromFile() {
  if (!QELFileExists("macansi.dat", kProgramDirectory)) return false;
  int32_t file = QELOpenBinaryFile("macansi.dat", 0, 0, kProgramDirectory);
  if (file < 0) return false;
  bool ok = QELRead(file, g_table.bytes.data(), kTableBytes) == kTableBytes;
  QELCloseBinaryFile(file);
  return ok;
}

bool LoadFromResource() {
  HGLOBAL resource = QELLoadCustomResource("MACANSI", 7000, 0);
  if (resource == 0) return false;
  const auto* b = static_cast<const uint8_t*>(QELLockResource(resource));
  bool ok = b != nullptr;
  if (ok) {
    for (int32_t i = 0; i < kTableBytes; ++i) g_table.bytes[size_t(i)] = b[i];
    QELUnlockResource(resource);
  }
  QELFreeResource(resource);
  return ok;
}

}  // namespace

int32_t QELMacToAnsi(int32_t code, int32_t direction) {
  if (QELGetCountry() == 81 || code < 0 || code > 255) return code;
  if (!g_table.tried) {
    g_table.tried = true;
    g_table.ok = LoadFromFile() || LoadFromResource();
  }
  if (!g_table.ok) return code;
  return g_table.bytes[size_t((direction == 1 ? 256 : 0) + code)];
}

void qelResetMacTable() { g_table = MacTable{}; }
